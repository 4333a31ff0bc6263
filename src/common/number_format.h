#pragma once
// Number texts shared by the drill, the records and the windows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yubimaru {

// A number in print form: a blank for the plus sign (or "-"), at most 15 significant
// digits, no trailing zeros after the point and no "0" before it: 1 -> " 1", 0.5 -> " .5".
std::string numberText(double value);

// A value with a fixed number of decimals, as the pictures "####0.0", "####0.00" and
// "###0.00" ask: at least one digit before the point, no grouping, as many decimals as the
// picture has after its point, halves rounded away from zero. The rounding works on the
// decimal value a person would read (15 significant digits for a double, 7 for a float),
// so 0.05 gives "0.1" although the nearest double lies just below 0.05.
std::string formatNumber(double value, std::string_view picture);
std::string formatNumber(float value, std::string_view picture);

// The value as formatNumber rounds it to `decimals` decimals, in units of the last decimal:
// the value formatNumber(0.925, "###0.00") prints as "0.93" gives 93. Nothing for a value
// that is not finite or does not fit.
std::optional<std::int64_t> roundedUnits(double value, int decimals);
std::optional<std::int64_t> roundedUnits(float value, int decimals);

// The question count typed into the count box. Blanks, tabs and line feeds are ignored
// wherever they stand; then a sign, digits, a decimal part and an exponent are read up to
// the first other character. Rounded halves-to-even and clipped to -32768..32767.
std::int16_t parseCount(std::string_view text);

// `text` with each full-width digit (０ to ９, what a Japanese input method types) turned into
// its ASCII digit; every other character is kept.
std::string withAsciiDigits(std::string_view text);

}  // namespace yubimaru
