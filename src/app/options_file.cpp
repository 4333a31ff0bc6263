#include "app/options_file.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "practice/run_figures.h"

namespace yubimaru {
namespace {

// Far above the few bytes the file holds; a larger file is not this program's.
constexpr std::size_t maxFileSize = std::size_t{64} * 1024;

// The names before "=".
constexpr std::string_view kindKey = "kind";
constexpr std::string_view readingKey = "reading";
constexpr std::string_view romajiKey = "romaji";
constexpr std::string_view examKey = "exam";
constexpr std::string_view examMinutesKey = "examMinutes";
constexpr std::string_view sentencesKey = "sentences";

constexpr std::string_view yes = "yes";
constexpr std::string_view no = "no";
constexpr std::string_view bundled = "bundled";
constexpr std::string_view own = "own";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Where the first line of `bytes` naming `key` starts and ends (without its line end); npos when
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

// The value on `key`'s line; none without one.
std::optional<std::string_view> valueOf(std::string_view bytes, std::string_view key) {
    const LinePlace place = lineOf(bytes, key);
    if (place.start == std::string_view::npos) return std::nullopt;
    const std::string_view line = bytes.substr(place.start, place.end - place.start);
    return trimmed(line.substr(line.find('=') + 1));
}

QuestionKind kindIn(std::string_view bytes) {
    const auto value = valueOf(bytes, kindKey);
    for (const QuestionKindRow& known : questionKinds) {
        if (value == known.optionsWord) return known.kind;
    }
    return QuestionKind::Keys;
}

bool switchIn(std::string_view bytes, std::string_view key, bool otherwise) {
    const auto value = valueOf(bytes, key);
    if (value == yes) return true;
    if (value == no) return false;
    return otherwise;
}

int examMinutesIn(std::string_view bytes, int otherwise) {
    const std::string_view value = valueOf(bytes, examMinutesKey).value_or("");
    int minutes = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), minutes);
    const bool offered = std::find(examMinutes.begin(), examMinutes.end(), minutes) != examMinutes.end();
    return error == std::errc{} && end == value.data() + value.size() && offered ? minutes : otherwise;
}

// The learner's own sentences only when the file says so: a file of an older version asks the
// bundled ones.
SentenceSource sentencesIn(std::string_view bytes) {
    return valueOf(bytes, sentencesKey) == own ? SentenceSource::Own : SentenceSource::Bundled;
}

StripOptions stripOptionsIn(std::string_view bytes) {
    const StripOptions first;
    return {switchIn(bytes, readingKey, first.readingShown), switchIn(bytes, romajiKey, first.romajiShown),
            switchIn(bytes, examKey, first.exam), examMinutesIn(bytes, first.examMinutes), sentencesIn(bytes)};
}

// `bytes` with `key`'s line saying `value`, added at the end when there was none; an empty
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

std::string_view switchWord(bool on) { return on ? yes : no; }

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
    strip_ = writable_ ? stripOptionsIn(bytes_) : StripOptions{};
    return kind_;
}

Status OptionsFile::remember(QuestionKind kind) {
    if (!writable_ || kind == kind_) return {};
    if (Status written = write(withValue(bytes_, kindKey, kindRow(kind).optionsWord)); !written.ok()) return written;
    kind_ = kind;
    return {};
}

Status OptionsFile::remember(const StripOptions& options) {
    if (!writable_ || options == strip_) return {};
    std::string bytes = withValue(bytes_, readingKey, switchWord(options.readingShown));
    bytes = withValue(bytes, romajiKey, switchWord(options.romajiShown));
    bytes = withValue(bytes, examKey, switchWord(options.exam));
    bytes = withValue(bytes, examMinutesKey, std::to_string(options.examMinutes));
    bytes = withValue(bytes, sentencesKey, options.sentences == SentenceSource::Own ? own : bundled);
    if (Status written = write(std::move(bytes)); !written.ok()) return written;
    strip_ = options;
    return {};
}

std::string OptionsFile::value(std::string_view key) const { return std::string(valueOf(bytes_, key).value_or("")); }

Status OptionsFile::set(std::string_view key, std::string_view value) {
    if (!writable_ || valueOf(bytes_, key).value_or("") == value) return {};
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
