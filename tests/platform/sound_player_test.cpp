// PulseSoundPlayer against a real PulseAudio server with a null sink (run through
// tests/support/with_pulseaudio.sh): what reaches the sink, how long the caller is held, and what
// happens without a server or with a hung one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/pulse_sound_player.h"
#include "platform/sox_files.h"
#include "support/sound_test_support.h"

namespace yubimaru {
namespace {

using namespace std::chrono_literals;
using test::Clock;
using test::millisecondsSince;
using test::SinkRecorder;
using test::ToneShape;

constexpr float silence = 0.02f;  // the sink plays exact zeros between sounds

// This process's resident memory, as the kernel counts it.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long total = 0;
    long resident = 0;
    statm >> total >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

class SoundPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER")) {
            GTEST_SKIP() << "needs the private server of tests/support/with_pulseaudio.sh";
        }
    }

    std::string tone(const std::string& name, const ToneShape& shape) {
        const auto path = folder_ / name;
        test::writeToneWav(path, shape);
        return path.string();
    }

    test::TempFolder folder_;
};

TEST_F(SoundPlayerTest, WaitedSoundHoldsTheCallerUntilItHasBeenPlayedWhole) {
    // One player through several formats: a kept stream must follow each file's rate and
    // channels, or the sound comes out at the wrong speed.
    struct Case {
        const char* name;
        ToneShape shape;
    };
    const Case cases[] = {
        {"pcm16_44100_mono.wav", {44100, 1, 0, 0.3, 0.5, 440}},
        {"pcm16_22050_mono.wav", {22050, 1, 0, 0.3, 0.5, 440}},
        {"pcm24_48000_stereo.wav", {48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0.3, 0.5, 440}},
        {"float_44100_mono.wav", {44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.3, 0.5, 440}},
    };
    PulseSoundPlayer player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = tone(c.name, c.shape);
        SinkRecorder recorder;
        std::this_thread::sleep_for(50ms);

        const auto start = Clock::now();
        player.play(path, true);
        const double held = millisecondsSince(start);
        std::this_thread::sleep_for(150ms);
        const auto blocks = recorder.stop();

        EXPECT_GE(held, 290) << "returned before the sound had been played";
        EXPECT_LE(held, 600) << "held the caller well past the sound's end";
        const auto audible = test::durationWithin(blocks, silence, 2.0f);
        EXPECT_GE(audible, 270ms) << "the sound was cut short";
        EXPECT_LE(audible, 330ms) << "the sound played too long, or at the wrong rate";
    }
}

TEST_F(SoundPlayerTest, NotWaitedSoundReturnsAtOnceAndPlaysToItsEnd) {
    const auto path = tone("long.wav", {44100, 1, 0, 1.0, 0.5, 440});
    PulseSoundPlayer player;
    SinkRecorder recorder;
    std::this_thread::sleep_for(50ms);

    const auto start = Clock::now();
    player.play(path, false);
    EXPECT_LT(millisecondsSince(start), 50);
    std::this_thread::sleep_for(1300ms);

    const auto audible = test::durationWithin(recorder.stop(), silence, 2.0f);
    EXPECT_GE(audible, 970ms);
    EXPECT_LE(audible, 1030ms);
}

TEST_F(SoundPlayerTest, NewSoundReplacesTheOneStillPlaying) {
    // The two tones differ in loudness, so the recording tells which one is playing.
    const auto first = tone("first.wav", {44100, 1, 0, 2.0, 0.2, 440});
    const auto second = tone("second.wav", {44100, 1, 0, 0.3, 0.8, 660});
    PulseSoundPlayer player;
    SinkRecorder recorder;
    std::this_thread::sleep_for(50ms);

    player.play(first, false);
    std::this_thread::sleep_for(300ms);
    player.play(second, true);
    std::this_thread::sleep_for(400ms);
    const auto blocks = recorder.stop();

    const auto firstLevel = test::durationWithin(blocks, 0.1f, 0.4f);
    EXPECT_GE(firstLevel, 100ms);
    EXPECT_LE(firstLevel, 400ms) << "the first sound was not stopped when the second came";
    const auto secondLevel = test::durationWithin(blocks, 0.6f, 2.0f);
    EXPECT_GE(secondLevel, 270ms);
    EXPECT_LE(secondLevel, 340ms);
    // Nothing of the first sound after the second began, beyond the block where they meet.
    const auto secondStart = test::firstAtLeast(blocks, 0.6f);
    const auto lateFirst = std::count_if(blocks.begin(), blocks.end(), [&](const test::RecordedBlock& b) {
        return b.arrived > secondStart && b.peak >= silence && b.peak < 0.4f;
    });
    EXPECT_LE(lateFirst, 2);
}

TEST_F(SoundPlayerTest, DestroyingThePlayerStopsItsSoundPromptly) {
    const auto path = tone("long.wav", {44100, 1, 0, 2.0, 0.5, 440});
    SinkRecorder recorder;
    std::this_thread::sleep_for(50ms);
    auto player = std::make_unique<PulseSoundPlayer>();
    player->play(path, false);
    std::this_thread::sleep_for(300ms);

    const auto start = Clock::now();
    player.reset();
    EXPECT_LT(millisecondsSince(start), 200);
    std::this_thread::sleep_for(300ms);

    const auto audible = test::durationWithin(recorder.stop(), silence, 2.0f);
    EXPECT_LE(audible, 450ms);
}

TEST_F(SoundPlayerTest, UnplayableFilesAreSilentAndCostTheCallerNothing) {
    const auto valid = tone("valid.wav", {});
    std::ifstream validFile(valid, std::ios::binary);
    const std::string validBytes{std::istreambuf_iterator<char>(validFile), {}};
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nullopt: no such file
    };
    const Case cases[] = {
        {"missing.wav", std::nullopt},
        {"empty.wav", std::string()},
        {"text.wav", std::string("this is not a sound\n")},
        {"cut_header.wav", validBytes.substr(0, 20)},
        {"noise.wav", std::string(4000, '\x5a')},
        {"folder.wav", std::nullopt},
    };
    std::filesystem::create_directory(folder_ / "folder.wav");
    PulseSoundPlayer player;
    SinkRecorder recorder;
    for (const Case& c : cases) {
        const auto path = folder_ / c.name;
        if (c.content) std::ofstream(path, std::ios::binary) << *c.content;
        for (const bool wait : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (wait ? " waited" : " not waited"));
            const auto start = Clock::now();
            player.play(path.string(), wait);
            // A waited call lasts as long as the worker takes to look at the file: a moment, but
            // one thread hand-over on a busy machine.
            EXPECT_LT(millisecondsSince(start), 100);
        }
    }
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(test::durationWithin(recorder.stop(), silence, 2.0f), 0ms);
}

TEST_F(SoundPlayerTest, SoundsPastTheLimitsAreSilentHoldTheCallerOnlyAMomentAndLeaveNoMemoryBehind) {
    using test::SoxFormat;
    struct Case {
        const char* name;
        test::SoxTone tone;
        double maxHeldMs;  // refused from the header at once, or once decoding passes a limit
    };
    const Case cases[] = {
        {"failed.wav", {44100, 2, 300, SoxFormat::Flac}, 500},
        {"ten_minutes.wav", {8000, 1, 600}, 500},
        {"streamed_minute.flac", {44100, 2, 60, SoxFormat::StreamedFlac}, 1500},
        {"eight_channels_streamed.flac", {96000, 8, 20, SoxFormat::StreamedFlac}, 1500},
    };
    for (const Case& c : cases) test::writeSoxTone(folder_ / c.name, c.tone);
    PulseSoundPlayer player;
    SinkRecorder recorder;
    std::this_thread::sleep_for(50ms);
    const double residentBefore = residentMegabytes();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = Clock::now();
        player.play((folder_ / c.name).string(), true);
        EXPECT_LT(millisecondsSince(start), c.maxHeldMs);
    }
    std::this_thread::sleep_for(200ms);

    EXPECT_EQ(test::durationWithin(recorder.stop(), silence, 2.0f), 0ms);
    EXPECT_LT(residentMegabytes() - residentBefore, 40) << "refused sounds left their samples in memory";
}

TEST_F(SoundPlayerTest, SoundJustUnderTheLengthLimitPlaysWhole) {
    const auto path = tone("nine_seconds.wav", {44100, 1, 0, 9.0, 0.5, 440});
    PulseSoundPlayer player;
    SinkRecorder recorder;
    std::this_thread::sleep_for(50ms);

    const auto start = Clock::now();
    player.play(path, true);
    const double held = millisecondsSince(start);
    std::this_thread::sleep_for(150ms);

    EXPECT_GE(held, 8900);
    EXPECT_LE(held, 9000 + 2000);
    EXPECT_GE(test::durationWithin(recorder.stop(), silence, 2.0f), 8800ms);
}

TEST_F(SoundPlayerTest, CallerDoesNotDecodeTheFile) {
    // 13 MiB of samples from a FLAC: decoding it takes a good part of a second.
    const auto path = folder_ / "eight_channels.flac";
    test::writeSoxTone(path, {48000, 8, 9});
    PulseSoundPlayer player;
    SinkRecorder recorder;
    std::this_thread::sleep_for(50ms);

    const auto start = Clock::now();
    player.play(path.string(), false);
    EXPECT_LT(millisecondsSince(start), 200) << "the caller's thread read the file";
    std::this_thread::sleep_for(2500ms);

    EXPECT_GE(test::durationWithin(recorder.stop(), silence, 2.0f), 1000ms) << "the sound did not play";
}

TEST(SoundPlayerWithoutServerTest, IsSilentAndReturnsAtOnce) {
    test::TempFolder folder;
    const auto path = (folder / "tone.wav").string();
    test::writeToneWav(path, {});
    const test::ScopedEnv noServer("PULSE_SERVER", "unix:" + (folder / "no-such-socket").string());
    PulseSoundPlayer player;
    for (int round = 0; round < 3; ++round) {
        for (const bool wait : {true, false}) {
            SCOPED_TRACE(wait ? "waited" : "not waited");
            const auto start = Clock::now();
            player.play(path, wait);
            EXPECT_LT(millisecondsSince(start), 100);
        }
    }
}

// Stops the private server for the life of the object: a hung sound server.
class StoppedServer {
public:
    explicit StoppedServer(pid_t pid) : pid_(pid) { kill(pid_, SIGSTOP); }
    ~StoppedServer() { resume(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;
    void resume() {
        if (pid_ > 0) kill(pid_, SIGCONT);
        pid_ = 0;
    }

private:
    pid_t pid_;
};

class HungServerTest : public SoundPlayerTest {
protected:
    void SetUp() override {
        SoundPlayerTest::SetUp();
        if (IsSkipped()) return;
        const char* pid = std::getenv("YUBIMARU_PULSE_PID");
        if (!pid) GTEST_SKIP() << "needs YUBIMARU_PULSE_PID from tests/support/with_pulseaudio.sh";
        serverPid_ = static_cast<pid_t>(std::atoi(pid));
    }

    pid_t serverPid_ = 0;
};

// Parameter: whether the player already holds an open stream when the server stops.
class HungServerPlayTest : public HungServerTest, public testing::WithParamInterface<bool> {};

TEST_P(HungServerPlayTest, WaitedSoundGivesUpAndPlayingResumesWithTheServer) {
    const bool connectedBefore = GetParam();
    const auto path = tone("tone.wav", {44100, 1, 0, 0.3, 0.5, 440});
    PulseSoundPlayer player;
    if (connectedBefore) player.play(path, true);

    StoppedServer stopped(serverPid_);
    auto start = Clock::now();
    player.play(path, true);
    EXPECT_LE(millisecondsSince(start), 300 + 2000 + 400) << "a hung server froze the caller";

    // Once given up, more sounds stay silent at once instead of each holding the caller again.
    start = Clock::now();
    player.play(path, true);
    EXPECT_LT(millisecondsSince(start), 50);

    stopped.resume();
    // The player plays again once the server answers: a waited sound holds the caller again.
    double held = 0;
    // Spelled out: cppcheck 2.10 stops on a duration literal that later takes part in a comparison.
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (held < 250 && Clock::now() < giveUp) {
        std::this_thread::sleep_for(100ms);
        start = Clock::now();
        player.play(path, true);
        held = millisecondsSince(start);
    }
    EXPECT_GE(held, 250) << "the player did not recover after the server came back";
}

INSTANTIATE_TEST_SUITE_P(ConnectedOrNot, HungServerPlayTest, testing::Bool());

TEST_F(HungServerTest, DestroyingThePlayerDoesNotWaitForAHungServer) {
    const auto path = tone("tone.wav", {44100, 1, 0, 2.0, 0.5, 440});
    auto player = std::make_unique<PulseSoundPlayer>();
    player->play(path, false);
    std::this_thread::sleep_for(200ms);

    StoppedServer stopped(serverPid_);
    std::this_thread::sleep_for(100ms);
    const auto start = Clock::now();
    player.reset();
    EXPECT_LT(millisecondsSince(start), 1500);
}

}  // namespace
}  // namespace yubimaru
