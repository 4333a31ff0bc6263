// The review window of the learner's own sentences, on a real X display: a text pasted or
// opened, its readings mended with the keyboard, saved and read back as the 文章 questions read it.
#include "ui/sentence_review_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/own_sentences.h"
#include "platform/posix_file_access.h"
#include "practice/sentence_list_reader.h"
#include "ui/window_test_driver.h"
#include "ui/working_folder.h"

namespace yubimaru {
namespace {

// Types `text` into `widget` a character at a time, each a key event with its text, as the
// keyboard or an input method delivers kana.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

using testing::child;
using testing::MessageBoxHand;
using testing::WorkingFolder;

// Pastes `text` into the window's box with Ctrl+V and reads it.
void pasteInto(QWidget& window, const QString& text) {
    auto& box = child<QPlainTextEdit>(window, "pasteBox");
    box.setFocus();
    box.selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(&child<QPushButton>(window, "readPastedButton"), Qt::LeftButton);
}

class ReviewWindow : public ::testing::Test {
protected:
    WorkingFolder folder;
    PosixFileAccess files;
    OwnSentences own{std::filesystem::current_path(), files};
    std::filesystem::path saved = folder.file(ownSentencesFileName);

    SentenceReviewWindow& window() {
        own.loadText(nullptr);
        SentenceReviewWindow& window = *own.reviewWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return window;
    }
    QTreeWidget& tree() { return child<QTreeWidget>(window(), "sentenceTree"); }

    void paste(const QString& text) { pasteInto(window(), text); }
    // The part written `written` in sentence `sentence`.
    QTreeWidgetItem& part(int sentence, const QString& written) {
        QTreeWidgetItem* item = tree().topLevelItem(sentence);
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->text(0) == written) return *item->child(i);
        }
        throw std::runtime_error("no part " + written.toStdString());
    }
    // Types `reading` over the part's reading, as a learner does: F2, the kana, Enter.
    void mend(int sentence, const QString& written, const QString& reading) {
        tree().setFocus();
        tree().setCurrentItem(&part(sentence, written), 1);
        QTest::keyClick(tree().viewport(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor && editor->isVisible() && editor->parentWidget() == tree().viewport();
        }));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        typeText(editor, reading);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &tree(); }));
    }
    void save() { QTest::mouseClick(&child<QPushButton>(window(), "saveSentencesButton"), Qt::LeftButton); }
    SentenceList readBack() const {
        const auto read = readSentenceList(saved, files);
        EXPECT_TRUE(read.ok()) << read.failure().words();
        return read.ok() ? read.value() : SentenceList{};
    }
};

TEST_F(ReviewWindow, AReadingMendedIsSavedAndReadBack) {
    paste("12月に雨が降る。");
    EXPECT_FALSE(child<QLabel>(window(), "analyserState").isVisible());
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_EQ(part(0, "12").text(2).toStdString(), "読みを入れてください（空のままなら打たずに進みます）");
    EXPECT_EQ(part(0, "月").text(1), "つき");
    mend(0, "12", "じゅうに");
    mend(0, "月", "がつ");
    EXPECT_EQ(part(0, "12").text(2), "");
    EXPECT_EQ(tree().topLevelItem(0)->text(1), "じゅうにがつにあめがふる。");
    save();
    EXPECT_EQ(readBack(), (SentenceList{{{{"12", "じゅうに"},
                                          {"月", "がつ"},
                                          {"に", "に"},
                                          {"雨", "あめ"},
                                          {"が", "が"},
                                          {"降る", "ふる"},
                                          {"。", "。"}}}}));
    const auto read = own.readOwnSentences();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), readBack());
}

TEST_F(ReviewWindow, ASavedFileIsAddedToOnlyWhenTheLearnerSaysSo) {
    folder.write(ownSentencesFileName, "猫|ねこ が いる\n");
    paste("雨だ。");
    MessageBoxHand hand;  // Enter: the default, 後ろに加える
    save();
    ASSERT_EQ(hand.seen.size(), 1u);
    EXPECT_EQ(hand.seen[0].buttonCount, 3);
    EXPECT_EQ(readBack(), (SentenceList{{{{"猫", "ねこ"}, {"が", "が"}, {"いる", "いる"}}},
                                        {{{"雨", "あめ"}, {"だ", "だ"}, {"。", "。"}}}}));
}

TEST_F(ReviewWindow, AReadingNoKeyTypesIsNotSaved) {
    paste("雨。");
    mend(0, "雨", "ame");
    EXPECT_EQ(part(0, "雨").text(2).toStdString(), "ローマ字で打てるかなではありません");
    MessageBoxHand hand;
    save();
    ASSERT_EQ(hand.seen.size(), 1u);
    EXPECT_NE(hand.texts()[0].find("「雨」の読み「ame」は、ローマ字で打てるかなではありません"), std::string::npos)
        << hand.texts()[0];
    EXPECT_FALSE(std::filesystem::exists(saved));
}

TEST_F(ReviewWindow, AFileDamagedByHandIsNotWrittenOver) {
    const std::string damaged = "猫|ねこ\n犬|dog\n";
    folder.write(ownSentencesFileName, damaged);
    paste("雨。");
    MessageBoxHand hand;  // 後ろに加える, then the refusal
    save();
    ASSERT_EQ(hand.seen.size(), 2u);
    EXPECT_NE(hand.texts()[1].find("2行目"), std::string::npos) << hand.texts()[1];
    EXPECT_EQ(folder.read(ownSentencesFileName), damaged);
}

TEST_F(ReviewWindow, OpensShiftJisFilesAndRefusesWhatIsNoText) {
    folder.write("sjis.txt", "\x89\x4A\x82\xAA\x8D\x7E\x82\xE9\x81\x42");  // 雨が降る。 in CP932
    window().openText(folder.file("sjis.txt"));
    ASSERT_EQ(tree().topLevelItemCount(), 1);
    EXPECT_EQ(tree().topLevelItem(0)->text(0), "雨が降る。");
    folder.write("binary.txt", std::string("\x7F"
                                           "ELF\0\0",
                                           6));
    MessageBoxHand hand;
    window().openText(folder.file("binary.txt"));
    ASSERT_EQ(hand.seen.size(), 1u);
    EXPECT_NE(hand.texts()[0].find("binary.txt"), std::string::npos);
    EXPECT_EQ(tree().topLevelItem(0)->text(0), "雨が降る。");
}

TEST(ReviewWindowWithoutMecab, SaysWhatIsMissingAndMarksEveryKanji) {
    WorkingFolder folder;
    PosixFileAccess files;
    OwnSentences own(std::filesystem::current_path(), files, {.library = "libmecab-not-here.so.2"});
    own.loadText(nullptr);
    SentenceReviewWindow& window = *own.reviewWindow();
    pasteInto(window, "今日は<b>雨</b>。");
    const auto& state = child<QLabel>(window, "analyserState");
    EXPECT_TRUE(state.isVisible());
    EXPECT_EQ(state.text().toStdString(), "読みを自動で付けるには mecab-ipadic-utf8 が必要です");
    const QTreeWidgetItem& sentence = *child<QTreeWidget>(window, "sentenceTree").topLevelItem(0);
    EXPECT_EQ(sentence.text(0), "今日は<b>雨</b>。");
    EXPECT_EQ(sentence.text(1), "は。");
    EXPECT_EQ(sentence.text(2), "確かめる部分: 4");  // 今日, b, 雨, b
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runWindowTests(argc, argv); }
