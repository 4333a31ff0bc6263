#pragma once
// The text of "Key.conf": 21 values, one per line with CR LF, in the code page of the codec —
// for each of the ten places its name and its time, then the question count.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "keyconf/ranking.h"
#include "keyconf/text_codec.h"

namespace yubimaru {

inline constexpr int settingsValueCount = 2 * Ranking::placeCount + 1;

// The longest run time the file keeps (about 31 years); longer ones are stored as this.
inline constexpr double maxStoredTime = 1e9;

struct SettingsData {
    Ranking::Places places{};
    std::int16_t count = 0;
};

// Reads the 21 values field by field. A field starts after any blanks and tabs and ends at
// a comma or the end of its line (CR LF, LF or CR); a field that starts with a double quote
// runs to the next double quote on its line. Names are decoded; times and the count are
// decimal numbers in print form (" 12.3 ") or plain ("12.3"); an empty number field is 0.
// NaN and negative times become 0, an empty place, times above `maxStoredTime` are clipped; counts are clipped to 16
// bits. An error says what made the text unreadable, without the file's name.
Expected<SettingsData> parseSettings(std::string_view bytes, const TextCodec& codec);

// Writes the 21 lines so that they always read back as 21 values: times and the count in
// print form with one trailing blank, names as `storedName` gives them back, and a
// name holding a comma or starting with a blank written inside double quotes (so the reader
// keeps the comma and the blanks). Every other name is written as it is.
std::string formatSettings(const Ranking::Places& places, std::int16_t count, const TextCodec& codec);

// The name exactly as the file gives it back: a double quote becomes the full-width "＂"
// (U+FF02, which code page 932 holds) because no quoted field can contain one, control
// characters (CR, LF, tab, ...) become blanks, and a character the code page lacks becomes
// the "?" that is stored.
std::string storedName(std::string_view name, const TextCodec& codec);

}  // namespace yubimaru
