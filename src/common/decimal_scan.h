#pragma once
// The one reader of decimal numbers in text, for the question count and for the numbers of
// "Key.conf": it finds where a number ends and reads its value, the same way for both.

#include <cstddef>
#include <string_view>

namespace yubimaru {

struct ScannedDecimal {
    double value = 0;
    std::size_t length = 0;  // characters the number takes; 0 when the text does not start with one
};

// Reads the longest start of `text` of the form [sign] digits [. digits] [(e|E) [sign] digits]
// with at least one digit before the exponent; an exponent without digits is not part of
// it. The value is the nearest double, whatever the locale. A number beyond the range of a
// double is ±infinity, one too small for it is 0: the decimal exponent of its first
// significant digit tells which, not the look of the text.
ScannedDecimal scanDecimal(std::string_view text);

}  // namespace yubimaru
