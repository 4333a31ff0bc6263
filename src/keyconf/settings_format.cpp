#include "keyconf/settings_format.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/decimal_scan.h"
#include "common/number_format.h"

namespace yubimaru {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A time the file can hold and read back: NaN and times below 0 (a clock fault; the ranking
// only knows positive times) become 0, an empty place; times above `maxStoredTime` are clipped.
double storableTime(double time) {
    if (std::isnan(time) || time < 0) return 0;
    return std::min(time, maxStoredTime);
}

// A name that keeps its line: no double quote, no control character.
std::string storableName(std::string_view name) {
    std::string result;
    result.reserve(name.size());
    for (char c : name) {
        if (c == '"')
            result += "\xEF\xBC\x82";  // U+FF02 FULLWIDTH QUOTATION MARK
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            result += ' ';
        else
            result += c;
    }
    return result;
}

struct Field {
    std::string_view text;
    int line = 0;  // 1-based line on which the field starts
};

// Splits the file's bytes into fields. The separators are ASCII bytes that never occur
// inside a code page 932 character, so the bytes can be split before they are decoded.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    // The next field, or nothing when only blanks are left.
    std::optional<Field> next() {
        while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
        if (pos_ == bytes_.size()) return std::nullopt;

        Field field{{}, line_};
        if (bytes_[pos_] == '"') {
            // A quoted field stops at its line's end too, so an unclosed quote (as an older
            // writer left for a name typed with a leading quote) costs one field, not the file.
            ++pos_;
            field.text = takeWhile([](char c) { return c != '"' && !isLineEnd(c); });
            if (pos_ < bytes_.size() && bytes_[pos_] == '"') ++pos_;
            takeWhile([](char c) { return c != ',' && !isLineEnd(c); });  // dropped
        } else {
            field.text = takeWhile([](char c) { return c != ',' && !isLineEnd(c); });
        }
        skipSeparator();
        return field;
    }

private:
    template <typename Predicate>
    std::string_view takeWhile(Predicate keep) {
        const std::size_t start = pos_;
        while (pos_ < bytes_.size() && keep(bytes_[pos_])) ++pos_;
        return bytes_.substr(start, pos_ - start);
    }

    // Steps over the comma or the line end (CR LF, LF or CR) that ended a field.
    void skipSeparator() {
        if (pos_ == bytes_.size()) return;
        const char c = bytes_[pos_++];
        if (c == ',') return;
        if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        ++line_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// A decimal number filling the whole field: [sign] digits [. digits] [E [sign] digits],
// blanks and tabs after it. An empty field is 0. Out-of-range values become ±infinity or 0.
std::optional<double> readDecimal(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0.0;
    const ScannedDecimal number = scanDecimal(text);
    if (number.length != text.size()) return std::nullopt;
    return number.value;
}

std::string valueName(int index) {
    if (index == settingsValueCount - 1) return "問題数";
    return std::to_string(index / 2 + 1) + (index % 2 == 0 ? " 位の名前" : " 位のタイム");
}

// A field as the message shows it: decoded, shortened, control characters made visible.
std::string shownText(std::string_view bytes, const TextCodec& codec) {
    constexpr std::size_t shownBytes = 24;
    std::string text = codec.decode(bytes.substr(0, shownBytes));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return bytes.size() > shownBytes ? text + "…" : text;
}

void appendLine(std::string& text, std::string_view line) {
    text += line;
    text += "\r\n";
}

// The reader skips blanks before a field and ends a plain field at a comma; a quoted field
// keeps both. A name cannot hold a double quote (`storableName`), so its quotes always close.
std::string nameField(const std::string& name, const TextCodec& codec) {
    const std::string bytes = codec.encode(storableName(name));
    const bool needsQuotes = bytes.find(',') != std::string::npos || (!bytes.empty() && isBlank(bytes.front()));
    return needsQuotes ? '"' + bytes + '"' : bytes;
}

std::string numberField(double value) { return numberText(value) + " "; }

}  // namespace

std::string storedName(std::string_view name, const TextCodec& codec) {
    return codec.decode(codec.encode(storableName(name)));
}

Expected<SettingsData> parseSettings(std::string_view bytes, const TextCodec& codec) {
    FieldReader reader(bytes);
    SettingsData data;
    for (int index = 0; index < settingsValueCount; ++index) {
        const std::optional<Field> field = reader.next();
        if (!field) {
            return Failure("値が " + std::to_string(index) + " 個しかありません（" +
                           std::to_string(settingsValueCount) + " 個必要です）。");
        }
        const bool isName = index % 2 == 0 && index < settingsValueCount - 1;
        if (isName) {
            data.places[index / 2].name = codec.decode(field->text);
            continue;
        }
        const std::optional<double> number = readDecimal(field->text);
        if (!number) {
            return Failure(std::to_string(field->line) + " 行目の" + valueName(index) + "「" +
                           shownText(field->text, codec) + "」が数値ではありません。");
        }
        if (index == settingsValueCount - 1) {
            data.count = parseCount(field->text);  // rounds halves to even and clips to 16 bits
        } else {
            data.places[index / 2].time = storableTime(*number);
        }
    }
    return data;
}

std::string formatSettings(const Ranking::Places& places, std::int16_t count, const TextCodec& codec) {
    std::string text;
    for (const RankEntry& entry : places) {
        appendLine(text, nameField(entry.name, codec));
        appendLine(text, numberField(storableTime(entry.time)));
    }
    appendLine(text, numberField(count));
    return text;
}

}  // namespace yubimaru
