#pragma once
// Conversion between the program's text (UTF-8 in memory) and the bytes of an 8-bit code page,
// as files written by the program hold them.

#include <string>
#include <string_view>

namespace yubimaru {

class TextCodec {
public:
    virtual ~TextCodec() = default;

    // UTF-8 text as code-page bytes. A character the code page cannot hold becomes one "?",
    // so the result never fails and never loses the characters around it.
    virtual std::string encode(std::string_view text) const = 0;
    // Code-page bytes as UTF-8 text. Bytes that form no character become U+FFFD.
    virtual std::string decode(std::string_view bytes) const = 0;
};

}  // namespace yubimaru
