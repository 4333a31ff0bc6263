#include "practice/word_list_reader.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/posix_file_access.h"
#include "practice/kana_coverage.h"
#include "practice/kana_spelling.h"

namespace yubimaru {
namespace {

using namespace std::string_view_literals;

std::string shippedList() {
    std::ifstream in(YUBIMARU_DATA_DIR "/words.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WordListReader, TheShippedListCoversWhatTheQuestionsAsk) {
    const auto parsed = parseWordList(shippedList());
    ASSERT_TRUE(parsed.ok()) << parsed.failure().words();
    const WordList& words = parsed.value();
    EXPECT_GE(words.size(), 300u);

    std::vector<std::string> readings;
    for (const Word& word : words) readings.push_back(word.kana);
    // Every kana of the walk, the contracted sounds too, comes up in some word; so do っ and ん
    // before each kind of sound that changes how they are typed, and ー.
    EXPECT_EQ(testing::kanaNotCovered(readings, {"ー"}), std::vector<std::string>{});
    const auto count = [&](auto predicate) { return std::count_if(words.begin(), words.end(), predicate); };
    // Katakana words: their kana differ from the hiragana they are spelled as.
    EXPECT_GE(count([](const Word& w) {
                  std::string hiragana;
                  for (const std::string& c : hiraganaCharacters(w.kana)) hiragana += c;
                  return hiragana != w.kana;
              }),
              10);
    EXPECT_GE(count([](const Word& w) { return hiraganaCharacters(w.kana).size() >= 6; }), 5);
}

TEST(WordListReader, ReadsItsFormAndSaysWhereADamagedListIsWrong) {
    const struct {
        const char* name;
        std::string_view bytes;
        const char* error;  // empty: read as the two words below
    } cases[] = {
        {"ByteOrderMarkCrLfCommentsAndNoLastNewline", "\xEF\xBB\xBF# words\r\nあさ\t朝\r\n\r\nコーヒー\tコーヒー"sv,
         ""},
        {"NotUtf8", "あさ\t朝\n\xFF\xFE\tx\n"sv, "ことばの一覧の2行目が UTF-8 ではありません。"},
        {"OverlongForm", "あさ\t朝\nい\t\xE0\x80\xAF\n"sv, "ことばの一覧の2行目が UTF-8 ではありません。"},
        {"Surrogate", "い\t\xED\xA0\x80\n"sv, "ことばの一覧の1行目が UTF-8 ではありません。"},
        {"CutInACharacter", "あさ\t朝\nい\xE3\x81"sv, "ことばの一覧の2行目が UTF-8 ではありません。"},
        {"NoTab", "あさ 朝\n"sv, "ことばの一覧の1行目が「かな、タブ、書き方」の形ではありません。"},
        {"TwoTabs", "あさ\t朝\t朝\n"sv, "ことばの一覧の1行目が「かな、タブ、書き方」の形ではありません。"},
        {"NoKana", "\t朝\n"sv, "ことばの一覧の1行目に、かなか書き方がありません。"},
        {"NoWrittenForm", "# c\nあさ\t\r\n"sv, "ことばの一覧の2行目に、かなか書き方がありません。"},
        {"KanjiAsKana", "朝\t朝\n"sv, "ことばの一覧の1行目の「朝」は、ローマ字で打てるかなではありません。"},
        {"KanaNeverAsked", "ゐる\t居る\n"sv, "ことばの一覧の1行目の「ゐる」は、ローマ字で打てるかなではありません。"},
        {"LettersAsKana", "asa\t朝\n"sv, "ことばの一覧の1行目の「asa」は、ローマ字で打てるかなではありません。"},
        {"OnlyComments", "# nothing\n\n"sv, "ことばの一覧に、ことばが一つもありません。"},
        {"Empty", ""sv, "ことばの一覧に、ことばが一つもありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseWordList(c.bytes);
        if (std::string_view(c.error).empty()) {
            ASSERT_TRUE(parsed.ok()) << parsed.failure().words();
            EXPECT_EQ(parsed.value(), (WordList{{"あさ", "朝"}, {"コーヒー", "コーヒー"}}));
        } else {
            ASSERT_FALSE(parsed.ok());
            EXPECT_EQ(parsed.failure().words(), c.error);
        }
    }
}

// The list as the program reads it from the disk: the words, or one message that names the file
// and says why.
TEST(WordListReader, ReadsTheFileAndNamesItWhenItCannot) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "yubimaru-words-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const struct {
        const char* what;
        void (*prepare)(const fs::path& file);
        const char* error;  // empty: read as one word
    } cases[] = {
        {"a list", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "あさ\t朝\n"; }, ""},
        {"missing", [](const fs::path&) {}, "ことばの一覧「words.txt」を開けません（No such file or directory）。"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "ことばの一覧「words.txt」を"},
        {"damaged", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "あさ 朝\n"; },
         "「words.txt」を読み込めません。ことばの一覧の1行目が「かな、タブ、書き方」の形ではありません。"},
    };
    PosixFileAccess files;
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("words.txt");
        c.prepare("words.txt");
        const auto read = readWordList("words.txt", files);
        if (std::string_view(c.error).empty()) {
            ASSERT_TRUE(read.ok()) << read.failure().words();
            EXPECT_EQ(read.value(), (WordList{{"あさ", "朝"}}));
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_TRUE(read.failure().words().starts_with(c.error)) << read.failure().words();
        }
    }
    fs::current_path(previous);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace yubimaru
