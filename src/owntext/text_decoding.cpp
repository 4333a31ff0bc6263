#include "owntext/text_decoding.h"

#include "owntext/code_points.h"

namespace yubimaru {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

std::string tooLarge() { return "文章が大きすぎます（1 MB まで読み込めます）。分けて読み込んでください。"; }

bool onlySpaces(std::string_view text) {
    const auto characters = charactersOf(text);
    if (!characters) return false;
    for (const Character& c : *characters) {
        if (c.value > U' ' && c.value != U'　' && c.value != 0x7F) return false;
    }
    return true;
}

}  // namespace

Expected<std::string> decodeText(std::string_view bytes, const TextCodec& cp932) {
    if (bytes.size() > largestText) return Failure(tooLarge());
    if (bytes.find('\0') != std::string_view::npos)
        return Failure("文章のテキストではありません（バイナリのファイルのようです）。");
    if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
    std::string text;
    if (charactersOf(bytes)) {
        text = std::string(bytes);
    } else {
        text = cp932.decode(bytes);
        if (text.find(replacementCharacter) != std::string::npos)
            return Failure("文字の形が読めません（UTF-8 でも Shift_JIS でもありません）。");
    }
    if (onlySpaces(text)) return Failure("文章がありません（空です）。");
    return text;
}

Expected<std::string> readTextFile(const std::filesystem::path& file, const FileAccess& files, const TextCodec& cp932) {
    const std::string name = "「" + file.filename().string() + "」は読み込めません：";
    const auto stamp = files.stamp(file);
    if (stamp && stamp->size > largestText) return Failure(name + tooLarge());
    const auto content = files.readSmallFile(file, largestText);
    if (!content.ok()) return Failure(name + content.failure().words());
    auto text = decodeText(content.value().bytes, cp932);
    if (!text.ok()) return Failure(name + text.failure().words());
    return text;
}

}  // namespace yubimaru
