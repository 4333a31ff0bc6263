#include "practice/sentence_list_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix_file_access.h"
#include "practice/kana_coverage.h"
#include "practice/kana_spelling.h"
#include "ui/working_folder.h"

namespace yubimaru {
namespace {

using namespace std::string_view_literals;

// Characters as a reader counts them.
std::size_t characters(std::string_view text) { return hiraganaCharacters(text).size(); }

TEST(SentenceListReader, TheShippedListCoversWhatTheQuestionsAsk) {
    std::ifstream in(YUBIMARU_DATA_DIR "/sentences.txt", std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto parsed = parseSentenceList(shipped);
    ASSERT_TRUE(parsed.ok()) << parsed.failure().words();
    const SentenceList& sentences = parsed.value();
    EXPECT_GE(sentences.size(), 200u);

    std::vector<std::string> readings;
    for (const Sentence& sentence : sentences) {
        const std::size_t length = characters(sentence.written());
        EXPECT_TRUE(length >= 8 && length <= 40) << sentence.written() << ": " << length << " characters";
        readings.push_back(sentence.reading());
    }
    // Every kana of the walk, the contracted sounds too, comes up in some sentence; so do っ and
    // ん before each kind of sound that changes how they are typed, ー and the two stops.
    EXPECT_EQ(testing::kanaNotCovered(readings, {"ー", "、", "。"}), std::vector<std::string>{});
}

TEST(SentenceListReader, ReadsPartsPlainKanaAndPartsPassedOver) {
    const auto parsed = parseSentenceList(
        "\xEF\xBB\xBF# 文章の一覧\r\n"
        "\r\n"
        "「| 明日|あした は 晴れる|はれる でしょう。 」|\r\n"
        "# コメント\n"
        "\n"
        "コーヒー を 二杯|にはい 飲みました|のみました 。"sv);
    ASSERT_TRUE(parsed.ok()) << parsed.failure().words();
    EXPECT_EQ(
        parsed.value(),
        (SentenceList{
            {{{"「", ""},
              {"明日", "あした"},
              {"は", "は"},
              {"晴れる", "はれる"},
              {"でしょう。", "でしょう。"},
              {"」", ""}}},
            {{{"コーヒー", "コーヒー"}, {"を", "を"}, {"二杯", "にはい"}, {"飲みました", "のみました"}, {"。", "。"}}},
        }));
}

TEST(SentenceListReader, SaysWhichLineIsDamagedAndWhy) {
    const struct {
        const char* name;
        std::string_view bytes;
        const char* error;
    } cases[] = {
        {"NotUtf8", "雨|あめ です。\n\xFF\xFE です\n"sv, "文章の一覧の2行目が UTF-8 ではありません。"},
        {"NotUtf8InAReading", "# c\r\n\r\n雨|\xE3\x81 です\r\n"sv, "文章の一覧の3行目が UTF-8 ではありません。"},
        {"CutInACharacter", "雨|あめ です。\nです\xE3\x81"sv, "文章の一覧の2行目が UTF-8 ではありません。"},
        {"TwoSpaces", "雨|あめ  です。\n"sv,
         "文章の一覧の1行目に、中身のない部分があります（空白が二つ続くか、行の初めか終わりにあります）。"},
        {"SpaceAtTheStart", " 雨|あめ です。\n"sv,
         "文章の一覧の1行目に、中身のない部分があります（空白が二つ続くか、行の初めか終わりにあります）。"},
        {"SpaceAtTheEnd", "雨|あめ です。\n雨|あめ です。 \r\n"sv,
         "文章の一覧の2行目に、中身のない部分があります（空白が二つ続くか、行の初めか終わりにあります）。"},
        {"NothingBeforeTheBar", "|あめ です。\n"sv, "文章の一覧の1行目の「|あめ」は、「|」の前に書き方がありません。"},
        {"TwoBars", "雨|あめ|あめ です。\n"sv, "文章の一覧の1行目の「雨|あめ|あめ」に、「|」が二つ以上あります。"},
        {"LettersInAReading", "雨|ame です。\n"sv,
         "文章の一覧の1行目の「雨|ame」の読み「ame」は、ローマ字で打てるかなではありません。"},
        {"KanjiInAReading", "大雨|大あめ です。\n"sv,
         "文章の一覧の1行目の「大雨|大あめ」の読み「大あめ」は、ローマ字で打てるかなではありません。"},
        {"KanaNeverAskedInAReading", "居る|ゐる 。\n"sv,
         "文章の一覧の1行目の「居る|ゐる」の読み「ゐる」は、ローマ字で打てるかなではありません。"},
        {"WideSpaceBetweenParts", "雨|あめ　です。\n"sv,
         "文章の一覧の1行目の「雨|あめ　です。」の読み「あめ　です。」は、ローマ字で打てるかなではありません。"},
        {"KanjiWithoutAReading", "雨 です。\n"sv,
         "文章の一覧の1行目の「雨」は、ローマ字で打てるかなではありません（かなでない部分には、「|」の後に読みを付けま"
         "す）。"},
        {"LettersAsPlainKana", "です ok\n"sv,
         "文章の一覧の1行目の「ok」は、ローマ字で打てるかなではありません（かなでない部分には、「|」の後に読みを付けま"
         "す）。"},
        {"TabBetweenParts", "雨|あめ\tです。\n"sv,
         "文章の一覧の1行目の「雨|あめ\tです。」の読み「あめ\tです。」は、ローマ字で打てるかなではありません。"},
        {"NothingToType", "雨|あめ です。\n「| 」|\n"sv, "文章の一覧の2行目の文に、打つ読みがありません。"},
        {"OnlyComments", "# nothing\r\n\r\n"sv, "文章の一覧に、文章が一つもありません。"},
        {"Empty", ""sv, "文章の一覧に、文章が一つもありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseSentenceList(c.bytes);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.failure().words(), c.error);
    }
}

// The list as the program reads it from the disk: the sentences, or one message that names the
// file and says why.
TEST(SentenceListReader, ReadsTheFileAndNamesItWhenItCannot) {
    namespace fs = std::filesystem;
    const testing::WorkingFolder folder;
    const struct {
        const char* what;
        void (*prepare)(const fs::path& file);
        const char* error;  // empty: read as one sentence
    } cases[] = {
        {"a list", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "雨|あめ です。\n"; }, ""},
        {"missing", [](const fs::path&) {}, "文章の一覧「sentences.txt」を開けません（No such file or directory）。"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "文章の一覧「sentences.txt」を"},
        {"damaged", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "雨 です。\n"; },
         "「sentences.txt」を読み込めません。文章の一覧の1行目の「雨」は、ローマ字で打てるかなではありません"},
    };
    const PosixFileAccess files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("sentences.txt");
        c.prepare("sentences.txt");
        const auto read = readSentenceList("sentences.txt", files);
        if (std::string_view(c.error).empty()) {
            ASSERT_TRUE(read.ok()) << read.failure().words();
            EXPECT_EQ(read.value(), (SentenceList{{{{"雨", "あめ"}, {"です。", "です。"}}}}));
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_TRUE(read.failure().words().starts_with(c.error)) << read.failure().words();
        }
    }
}

}  // namespace
}  // namespace yubimaru
