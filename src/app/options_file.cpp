#include "app/options_file.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace yubimaru {
namespace {

// Far above the few bytes the file holds; a larger file is not this program's.
constexpr std::size_t maxFileSize = std::size_t{64} * 1024;

// The name before "=" on the kind's line.
constexpr std::string_view kindKey = "kind";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Where the first `key=` line of `bytes` starts and ends (without its line end); npos when
// there is none.
struct LinePlace {
    std::size_t start = std::string_view::npos;
    std::size_t end = std::string_view::npos;
};

LinePlace lineOf(std::string_view bytes, std::string_view key) {
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t newline = bytes.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? bytes.size() : newline;
        const std::string_view line = bytes.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && trimmed(line.substr(0, equals)) == key) return {start, end};
        start = end + 1;
    }
    return {};
}

// The value on the first `key=` line, without the blanks around it; empty when there is none.
std::string_view valueIn(std::string_view bytes, std::string_view key) {
    const LinePlace place = lineOf(bytes, key);
    if (place.start == std::string_view::npos) return {};
    const std::string_view line = bytes.substr(place.start, place.end - place.start);
    return trimmed(line.substr(line.find('=') + 1));
}

QuestionKind kindIn(std::string_view bytes) {
    const std::string_view value = valueIn(bytes, kindKey);
    for (const QuestionKindRow& known : questionKinds) {
        if (known.optionsWord == value) return known.kind;
    }
    return QuestionKind::Keys;
}

// `bytes` with its `key` line saying `value`, added at the end when there was none; an empty
// value takes the line out.
std::string withValue(std::string_view bytes, std::string_view key, std::string_view value) {
    const std::string line = std::string(key) + "=" + std::string(value);
    const LinePlace place = lineOf(bytes, key);
    if (place.start == std::string_view::npos) {
        std::string text(bytes);
        if (value.empty()) return text;
        if (!text.empty() && !text.ends_with('\n')) text += '\n';
        return text + line + "\n";
    }
    if (value.empty()) {
        return std::string(bytes.substr(0, place.start)) +
               std::string(bytes.substr(std::min(place.end + 1, bytes.size())));
    }
    const bool crlf = place.end > place.start && bytes[place.end - 1] == '\r';
    return std::string(bytes.substr(0, place.start)) + line + (crlf ? "\r" : "") + std::string(bytes.substr(place.end));
}

}  // namespace

OptionsFile::OptionsFile(std::filesystem::path file, const FileAccess& files) : file_(std::move(file)), files_(files) {}

QuestionKind OptionsFile::load() {
    auto read = files_.readSmallFile(file_, maxFileSize);
    if (read.ok()) {
        bytes_ = std::move(read.value().bytes);
        writable_ = true;
    } else {
        bytes_.clear();
        // Missing, it may be made; there but unreadable, it is left to whoever can read it.
        writable_ = !files_.stamp(file_).has_value();
    }
    kind_ = writable_ ? kindIn(bytes_) : QuestionKind::Keys;
    return kind_;
}

Status OptionsFile::remember(QuestionKind kind) {
    if (!writable_ || kind == kind_) return {};
    if (Status written = write(withValue(bytes_, kindKey, kindRow(kind).optionsWord)); !written.ok()) return written;
    kind_ = kind;
    return {};
}

std::string OptionsFile::value(std::string_view key) const { return std::string(valueIn(bytes_, key)); }

Status OptionsFile::set(std::string_view key, std::string_view value) {
    if (!writable_ || valueIn(bytes_, key) == value) return {};
    return write(withValue(bytes_, key, value));
}

Status OptionsFile::write(std::string bytes) {
    auto written = files_.replaceUnlessLink(file_, bytes);
    if (!written.ok())
        return written.failure().reworded("「" + file_.string() + "」を保存できません。" + written.failure().words());
    bytes_ = std::move(bytes);
    return {};
}

}  // namespace yubimaru
