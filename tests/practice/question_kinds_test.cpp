// The lists of kinds and modes pinned row by row: a stored word or code that changed would
// misread every "Options.conf", "History.db" and CSV file already written.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "practice/practice_mode.h"
#include "practice/question_kind.h"

namespace yubimaru {
namespace {

// Each row as it must stay, with its texts, words, code and rules in the order of the list's
// fields.
TEST(QuestionKinds, EachRowKeepsItsTextsWordsAndCode) {
    const QuestionKindRow pinned[] = {
        {QuestionKind::Keys, "キー", "keys", "キー", 0, true},
        {QuestionKind::Kana, "かな", "kana", "かな", 1, false},
        {QuestionKind::Words, "ことば", "words", "ことば", 2, false},
        {QuestionKind::Sentences, "文章", "sentences", "文章", 3, false},
    };
    ASSERT_EQ(questionKinds.size(), std::size(pinned)) << "a new kind is pinned here too";
    for (const QuestionKindRow& expected : pinned) {
        SCOPED_TRACE(std::string(expected.name));
        EXPECT_TRUE(kindRow(expected.kind) == expected);
    }
}

TEST(PracticeModes, EachRowKeepsItsTextsWordsCodeAndRules) {
    const PracticeModeRow pinned[] = {
        {PracticeMode::Sequential, "練習モード", "練習", "練習", 0, false, false, false},
        {PracticeMode::Timed, "実践モード", "実践", "実践", 1, true, true, false},
        {PracticeMode::WeakKeys, "苦手克服", "苦手克服", "苦手克服", 2, true, false, true},
        {PracticeMode::Exam, "", "検定", "検定", 3, true, false, false},
    };
    ASSERT_EQ(practiceModes.size(), std::size(pinned)) << "a new mode is pinned here too";
    for (const PracticeModeRow& expected : pinned) {
        SCOPED_TRACE(std::string(expected.option));
        EXPECT_TRUE(modeRow(expected.mode) == expected);
    }
}

// A row copied for a new kind or mode must get words and a code of its own, or files would
// read one as the other.
TEST(QuestionKinds, NoTwoRowsShareAStoredWordOrCode) {
    for (std::size_t i = 0; i < questionKinds.size(); ++i) {
        for (std::size_t j = i + 1; j < questionKinds.size(); ++j) {
            SCOPED_TRACE(std::string(questionKinds[i].name) + " / " + std::string(questionKinds[j].name));
            EXPECT_NE(questionKinds[i].optionsWord, questionKinds[j].optionsWord);
            EXPECT_NE(questionKinds[i].csvWord, questionKinds[j].csvWord);
            EXPECT_NE(questionKinds[i].historyCode, questionKinds[j].historyCode);
        }
    }
    for (std::size_t i = 0; i < practiceModes.size(); ++i) {
        for (std::size_t j = i + 1; j < practiceModes.size(); ++j) {
            SCOPED_TRACE(std::string(practiceModes[i].name) + " / " + std::string(practiceModes[j].name));
            EXPECT_NE(practiceModes[i].csvWord, practiceModes[j].csvWord);
            EXPECT_NE(practiceModes[i].historyCode, practiceModes[j].historyCode);
        }
    }
}

// Ranked: 実践 runs of keys only.
TEST(QuestionKinds, OnlyTimedRunsOfKeysAreRanked) {
    for (const PracticeModeRow& mode : practiceModes) {
        for (const QuestionKindRow& kind : questionKinds) {
            SCOPED_TRACE(std::string(mode.name) + " " + std::string(kind.name));
            EXPECT_EQ(isRanked(mode.mode, kind.kind),
                      mode.mode == PracticeMode::Timed && kind.kind == QuestionKind::Keys);
        }
    }
}

}  // namespace
}  // namespace yubimaru
