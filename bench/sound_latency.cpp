// How soon a sound is heard and how long a waited sound holds the caller, measured against the
// null sink of a private PulseAudio server:
//
//   tests/support/with_pulseaudio.sh build/<preset>/bench/sound_latency
//
// "heard" is when the first loud block of the sink's monitor reaches a recorder, so it includes
// up to one recorder block (5 ms) and the monitor's own latency: an upper bound.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pulse_sound_player.h"
#include "support/sound_test_support.h"

namespace {

using namespace std::chrono_literals;
using yubimaru::PulseSoundPlayer;
using yubimaru::test::Clock;
using yubimaru::test::SinkRecorder;

constexpr int rounds = 11;
constexpr float audible = 0.02f;

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    void print(const char* what) {
        if (values.empty()) return;
        std::sort(values.begin(), values.end());
        std::printf("%-46s median %7.1f ms   min %7.1f   max %7.1f   (n=%zu)\n", what, values[values.size() / 2],
                    values.front(), values.back(), values.size());
    }
};

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Plays once while recording; returns {call to first heard, time the caller was held}.
std::pair<double, double> measure(PulseSoundPlayer& player, const std::string& path, bool wait) {
    SinkRecorder recorder;
    std::this_thread::sleep_for(50ms);
    const auto start = Clock::now();
    player.play(path, wait);
    const auto returned = Clock::now();
    std::this_thread::sleep_for(wait ? 150ms : 1600ms);  // past the end of the sound
    const auto heard = yubimaru::test::firstAtLeast(recorder.stop(), audible);
    return {heard == Clock::time_point::max() ? -1 : msBetween(start, heard), msBetween(start, returned)};
}

}  // namespace

int main() {
    if (!std::getenv("PULSE_SERVER")) {
        std::fprintf(stderr, "run through tests/support/with_pulseaudio.sh, which starts a private server\n");
        return 1;
    }
    const std::string miss = std::string(YUBIMARU_DATA_DIR) + "/failed.wav";
    const std::string record = std::string(YUBIMARU_DATA_DIR) + "/newrecord.wav";

    Figures coldHeard, coldHeld, warmHeard, warmHeld, asyncHeard, asyncCall, missingCall, noServerCall;
    for (int i = 0; i < rounds; ++i) {
        PulseSoundPlayer fresh;  // first sound: connects and decodes
        auto [heard, held] = measure(fresh, miss, true);
        coldHeard.add(heard);
        coldHeld.add(held);
    }
    PulseSoundPlayer player;
    player.play(miss, true);
    for (int i = 0; i < rounds; ++i) {
        auto [heard, held] = measure(player, miss, true);
        warmHeard.add(heard);
        warmHeld.add(held);
        auto [asyncHeardMs, call] = measure(player, record, false);
        asyncHeard.add(asyncHeardMs);
        asyncCall.add(call);
    }
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        player.play("no-such-file.wav", true);
        missingCall.add(msBetween(start, Clock::now()));
    }
    {
        const yubimaru::test::ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/native");
        PulseSoundPlayer lonely;
        for (int i = 0; i < rounds; ++i) {
            const auto start = Clock::now();
            lonely.play(miss, true);
            noServerCall.add(msBetween(start, Clock::now()));
        }
    }

    std::printf("failed.wav is 220 ms long; figures over %d rounds\n", rounds);
    coldHeard.print("new player, waited failed.wav: heard after");
    coldHeld.print("new player, waited failed.wav: caller held");
    warmHeard.print("kept stream, waited failed.wav: heard after");
    warmHeld.print("kept stream, waited failed.wav: caller held");
    asyncHeard.print("kept stream, newrecord.wav not waited: heard");
    asyncCall.print("kept stream, newrecord.wav not waited: call");
    missingCall.print("missing file, waited: call");
    noServerCall.print("no server, waited failed.wav: call");
    return 0;
}
