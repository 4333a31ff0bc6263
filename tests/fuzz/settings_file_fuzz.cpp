// Feeds arbitrary bytes to the "Key.conf" reader and writer. Besides what the sanitizers
// catch, it checks that whatever the program holds is written as 21 lines that read back,
// and that a second round writes the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/number_format.h"
#include "keyconf/settings_format.h"
#include "platform/code_page_932.h"

namespace {

using namespace yubimaru;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "settings_file_fuzz: %s\n", what);
    std::abort();
}

bool hasTwentyOneCrLfLines(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++lines;
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            return false;
        }
    }
    return lines == settingsValueCount && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
}

// Writes what was read and reads it back; it must always succeed.
SettingsData writeAndRead(const SettingsData& data, const TextCodec& codec, std::string& written) {
    written = formatSettings(data.places, data.count, codec);
    if (!hasTwentyOneCrLfLines(written)) fail("the written file is not 21 CR LF lines");
    auto parsed = parseSettings(written, codec);
    if (!parsed.ok()) fail("a written file does not read back");
    if (parsed.value().count != data.count) fail("the question count changed on the way");
    return parsed.value();
}

// From any data the program holds, the file it writes must read back with every name in
// its stored form (the form the ranking window shows after OK), and a file written from
// what was read must be the same file.
void checkRoundTrips(const SettingsData& data, const TextCodec& codec) {
    std::string firstText;
    std::string secondText;
    const SettingsData second = writeAndRead(data, codec, firstText);
    for (std::size_t i = 0; i < data.places.size(); ++i) {
        if (second.places[i].name != storedName(data.places[i].name, codec)) fail("a name read back changed");
    }
    writeAndRead(second, codec, secondText);
    if (secondText != firstText) fail("a file written from a file the program wrote changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Cp932Codec codec;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as UTF-8 text: encoding never makes it longer, whatever it holds.
    if (codec.encode(bytes).size() > bytes.size()) fail("encoding made the text longer");

    // The bytes as a file on disk.
    auto parsed = parseSettings(bytes, codec);
    if (parsed.ok()) checkRoundTrips(parsed.value(), codec);

    // The bytes as what the windows hand over: a typed name, run times of any value (NaN,
    // infinite, negative) and the count box's text.
    SettingsData held;
    held.places[0].name = std::string(bytes);
    for (std::size_t i = 0; i < held.places.size() && 8 * (i + 1) <= size; ++i) {
        std::memcpy(&held.places[i].time, data + 8 * i, sizeof(double));
    }
    held.count = parseCount(bytes);
    checkRoundTrips(held, codec);
    return 0;
}
