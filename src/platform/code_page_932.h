#pragma once
// Code page 932, the Shift_JIS variant of Japanese Windows, through glibc's iconv.

#include "keyconf/text_codec.h"

namespace yubimaru {

// Uses iconv's "CP932" rather than "SHIFT_JIS": only CP932 maps U+FF5E "～" to 81 60, "①" to
// 87 40 and the other NEC and IBM extensions as Windows writes them, and it also takes the
// JIS-style forms (U+301C "〜", U+2212 "−", ...) to the bytes Windows would choose.
// Safe to use from several threads: every call opens its own converter.
class Cp932Codec final : public TextCodec {
public:
    // A character outside CP932 (an emoji, say) becomes one "?", as Windows writes it.
    std::string encode(std::string_view text) const override;
    // A byte outside CP932 becomes U+FFFD; so does a lead byte with a valid trail byte
    // whose pair is unassigned (one U+FFFD for the pair, so the trail is not read as a character).
    std::string decode(std::string_view bytes) const override;
};

}  // namespace yubimaru
