// How long the sentence list takes to read from the disk and parse: the shipped sentences (or
// the list given) repeated to 1,000 sentences, written to a file, then read with the program's
// own file access and parsed many times over; the parse of the bytes alone beside it. Wall time
// and the thread's CPU time (which a busy machine inflates less), with the load average. Reading
// a list of 1,000 sentences must stay under 20 ms.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix_file_access.h"
#include "practice/sentence_list_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Milliseconds of wall time and of the thread's CPU time of each round.
struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;

    template <typename Work>
    void time(Work work) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMilliseconds();
        work();
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
};

double percentile(std::vector<double>& values, double share) {
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// The lines of `list` that hold a sentence, repeated until there are `count`.
std::string sentenceLines(const std::string& list, int count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = std::min(list.find('\n', start), list.size());
        const std::string line = list.substr(start, end - start);
        if (!line.empty() && line[0] != '#') lines.push_back(line);
        start = end + 1;
    }
    std::string bytes;
    for (int i = 0; i < count && !lines.empty(); ++i) bytes += lines[static_cast<std::size_t>(i) % lines.size()] + "\n";
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr int sentences = 1000;
    constexpr int rounds = 200;
    const fs::path source = argc > 1 ? fs::path(argv[1]) : fs::path(YUBIMARU_DATA_DIR "/sentences.txt");
    std::ifstream in(source, std::ios::binary);
    const std::string bytes =
        sentenceLines({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, sentences);

    std::string pattern = (fs::temp_directory_path() / "yubimaru-sentences-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path file = fs::path(pattern) / "sentences.txt";
    std::ofstream(file, std::ios::binary) << bytes;

    const yubimaru::PosixFileAccess files;
    Times reading;
    Times parsing;
    std::size_t read = 0;
    bool failed = false;
    for (int round = 0; round < rounds && !failed; ++round) {
        reading.time([&] {
            const auto list = yubimaru::readSentenceList(file, files);
            if (!list.ok()) std::fprintf(stderr, "%s\n", list.failure().words().c_str());
            failed = !list.ok();
            read = list.ok() ? list.value().size() : 0;
        });
        parsing.time([&] { failed = failed || !yubimaru::parseSentenceList(bytes).ok(); });
    }
    fs::remove_all(pattern);
    if (failed) return 1;

    double load[3] = {};
    getloadavg(load, 3);
    std::printf("%zu sentences, %zu bytes, %d rounds, load average %.1f\n", read, bytes.size(), rounds, load[0]);
    std::printf("%-16s %12s %12s %12s %12s\n", "", "median ms", "p99 ms", "CPU med ms", "CPU p99 ms");
    for (auto [what, times] : {std::pair{"read and parse", &reading}, std::pair{"parse alone", &parsing}}) {
        std::printf("%-16s %12.3f %12.3f %12.3f %12.3f\n", what, percentile(times->wall, 0.5),
                    percentile(times->wall, 0.99), percentile(times->cpu, 0.5), percentile(times->cpu, 0.99));
    }
    return 0;
}
