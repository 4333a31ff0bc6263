#pragma once
// Sound files made by the sox command for the tests of long, large and streamed sounds: sox
// writes FLAC, and through a pipe it writes a FLAC whose header states no length, as a file
// cut from a stream has.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace yubimaru::test {

enum class SoxFormat {
    ByName,        // the format the file name's extension names (.wav, .flac)
    Flac,          // FLAC whatever the name
    StreamedFlac,  // FLAC written through a pipe: the header states no length
};

struct SoxTone {
    int rate = 44100;
    int channels = 1;
    double seconds = 1;
    SoxFormat format = SoxFormat::ByName;
};

// Writes a 16-bit sine tone at half scale.
inline void writeSoxTone(const std::filesystem::path& path, const SoxTone& tone) {
    const std::string shape = "-r " + std::to_string(tone.rate) + " -c " + std::to_string(tone.channels) + " -b 16";
    const std::string synth = " synth " + std::to_string(tone.seconds) + " sine 440 vol 0.5";
    const std::string quoted = "'" + path.string() + "'";
    std::string command;
    switch (tone.format) {
    case SoxFormat::ByName: command = "sox -n " + shape + " " + quoted + synth; break;
    case SoxFormat::Flac: command = "sox -n " + shape + " -t flac " + quoted + synth; break;
    case SoxFormat::StreamedFlac: command = "sox -n " + shape + " -t flac -" + synth + " | cat > " + quoted; break;
    }
    // The shell runs the pipe; sox warns of nothing worth seeing here.
    if (std::system((command + " 2>/dev/null").c_str()) != 0 || !std::filesystem::exists(path)) {
        throw std::runtime_error("sox could not make " + path.string());
    }
}

}  // namespace yubimaru::test
