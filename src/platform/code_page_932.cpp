#include "platform/code_page_932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace yubimaru {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool inRange(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// How many bytes of `rest` make up the UTF-8 character iconv could not convert: its whole
// length when it is well formed (one "?" per character), else the single bad byte.
std::size_t utf8SequenceLength(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t length = 1;
    if (inRange(lead, 0xC2, 0xDF))
        length = 2;
    else if (inRange(lead, 0xE0, 0xEF))
        length = 3;
    else if (inRange(lead, 0xF0, 0xF4))
        length = 4;
    if (length > rest.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// How many bytes of `rest` make up the CP932 sequence iconv could not convert: a lead byte
// with a trail byte is skipped as a pair, anything else byte by byte.
std::size_t cp932SequenceLength(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    const bool isLead = inRange(lead, 0x81, 0x9F) || inRange(lead, 0xE0, 0xFC);
    if (!isLead || rest.size() < 2) return 1;
    const auto trail = static_cast<unsigned char>(rest[1]);
    const bool isTrail = inRange(trail, 0x40, 0x7E) || inRange(trail, 0x80, 0xFC);
    return isTrail ? 2 : 1;
}

// Converts the whole input; each sequence iconv rejects is skipped by `badLength` bytes and
// written as `replacement`. Without a converter every non-ASCII sequence counts as rejected.
std::string convert(const char* to, const char* from, std::string_view input, std::string_view replacement,
                    std::size_t (*badLength)(std::string_view)) {
    // ASCII reads the same in both (CP932 keeps 5C and 7E as "\\" and "~"); most names and
    // every number are ASCII, so they skip the converter.
    if (std::all_of(input.begin(), input.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(input);
    }
    iconv_t converter = iconv_open(to, from);
    // iconv_open reports failure as (iconv_t)-1, an integer made a pointer by its interface.
    const bool haveConverter = converter != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

    std::string output;
    output.reserve(input.size());
    std::size_t position = 0;
    while (position < input.size()) {
        if (!haveConverter) {
            const auto c = static_cast<unsigned char>(input[position]);
            if (c < 0x80) {
                output.push_back(static_cast<char>(c));
                ++position;
            } else {
                output += replacement;
                position += badLength(input.substr(position));
            }
            continue;
        }
        // iconv takes a non-const input pointer but does not write through it.
        char* in = const_cast<char*>(input.data() + position);
        std::size_t inLeft = input.size() - position;
        char buffer[512];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        position = input.size() - inLeft;
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ (no such character) or EINVAL (cut off at the end).
        output += replacement;
        position += badLength(input.substr(position));
    }
    if (haveConverter) iconv_close(converter);
    return output;
}

}  // namespace

std::string Cp932Codec::encode(std::string_view text) const {
    return convert("CP932", "UTF-8", text, "?", utf8SequenceLength);
}

std::string Cp932Codec::decode(std::string_view bytes) const {
    return convert("UTF-8", "CP932", bytes, replacementCharacter, cp932SequenceLength);
}

}  // namespace yubimaru
