// Text from files and from the learner shows as it is: a word's written form, a name in the
// ranking, a line of the word list quoted in a message, a tool tip. Markup in them is neither
// drawn nor followed: an <img> naming a FIFO would otherwise stop the window in opening it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "app/program.h"
#include "app/program_windows.h"
#include "support/sound_fakes.h"
#include "ui/fake_records_source.h"
#include "ui/plain_text.h"
#include "ui/records_window.h"
#include "ui/window_test_driver.h"
#include "ui/working_folder.h"

namespace yubimaru {
namespace {

using testing::child;

// A FIFO nothing should open. Opening it to read waits for a writer, so a window that tried
// would stop for good; a watcher thread notices such a reader, lets it through (it reads an
// empty file) and writes that down, so the test fails instead of hanging.
class FifoTrap {
public:
    explicit FifoTrap(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("no FIFO at " + path_.string());
        watcher_ = std::thread([this] { watch(); });
    }
    ~FifoTrap() {
        stop_ = true;
        watcher_.join();
    }
    FifoTrap(const FifoTrap&) = delete;
    FifoTrap& operator=(const FifoTrap&) = delete;

    QString path() const { return QString::fromStdString(path_.string()); }
    bool opened() const { return opened_; }

private:
    void watch() {
        while (!stop_) {
            // Succeeds only while someone has the FIFO open to read.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::filesystem::path path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};

class PlainTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("Key.conf", testing::keyConf({}, " 1 "));
        ASSERT_EQ(program.start(), 0);
    }

    // The label shows `text` character for character, drawn as it is.
    void expectShownAsItIs(QLabel& label, const QString& text) {
        label.window()->grab();  // lays out and paints, as the screen would
        EXPECT_EQ(label.text(), text);
        EXPECT_EQ(label.textFormat(), Qt::PlainText) << label.objectName().toStdString();
        EXPECT_FALSE(trap.opened()) << "the label opened the file its text names";
    }

    testing::WorkingFolder folder;
    FifoTrap trap{folder.file("trap")};
    // A name and a word as they come, with the same markup.
    const QString markup = QStringLiteral("<b>名</b><img src=%1>").arg(trap.path());
    testing::RecordingSound sound;
    testing::MessageBoxHand boxes;
    Program program{sound};
};

TEST_F(PlainTextTest, AWordsWrittenFormShowsAsItIs) {
    folder.write("words.txt", "あお\t" + markup.toStdString() + "青\n");
    MainWindow& main = testing::mainWindow();
    child<QRadioButton>(main, "kindRadio_2").click();
    child<QPushButton>(main, "StartButton").click();
    ASSERT_TRUE(testing::runGoing());

    EXPECT_EQ(child<QLabel>(main, "MondaiLabel").text(), "あお");
    expectShownAsItIs(child<QLabel>(main, "writtenLabel"), markup + "青");
    child<QPushButton>(main, "EndButton").click();
}

// A line the list cannot use is quoted in the message that refuses the list.
TEST_F(PlainTextTest, AWordListLineQuotedInAMessageShowsAsItIs) {
    folder.write("words.txt", markup.toStdString() + "\t青\n");
    std::vector<Qt::TextFormat> formats;
    boxes.onSeen = [&formats](const QMessageBox& box) { formats.push_back(box.textFormat()); };
    MainWindow& main = testing::mainWindow();
    child<QRadioButton>(main, "kindRadio_2").click();
    child<QPushButton>(main, "StartButton").click();

    ASSERT_EQ(boxes.seen.size(), 1U);
    EXPECT_TRUE(boxes.seen[0].text.contains("「" + markup + "」")) << boxes.seen[0].text.toStdString();
    EXPECT_EQ(formats, std::vector<Qt::TextFormat>{Qt::PlainText});
    EXPECT_FALSE(trap.opened()) << "the message opened the file the line names";
}

TEST_F(PlainTextTest, ANameTypedInTheRankingShowsAsItIs) {
    testing::mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&testing::mainWindow()));
    testing::playOneQuestionRun();
    child<QPushButton>(testing::statisticsWindow(), "OKButton").click();
    RankingWindow& ranking = testing::rankingWindow();
    ASSERT_TRUE(ranking.isVisible());
    child<QLineEdit>(ranking, "newNameText").setText(markup);
    ranking.findChild<QPushButton*>("OKButton", Qt::FindDirectChildrenOnly)->click();

    ranking.showRankingFromCommand();
    expectShownAsItIs(child<QLabel>(ranking, "nameLabel_0"), markup);
}

// The history's problem names a file, and a mistake keeps the kana and the text typed as the file
// holds them.
TEST_F(PlainTextTest, TheRecordsWindowShowsTheHistorysTextsAsTheyAre) {
    testing::FakeRecordsSource source;
    source.problemText = markup.toStdString() + " を開けません。";
    HistoryOverview overview;
    overview.pairs = {{1, 0, markup.toStdString(), 2, markup.toStdString()}};
    source.overviews[HistoryPeriod::SevenDays] = overview;
    RecordsWindow window(source);
    window.showRecords();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.waiting(); }));

    expectShownAsItIs(child<QLabel>(window, "problemLabel"), QString::fromStdString(*source.problemText));
    const auto& mistakes = child<QTreeWidget>(window, "mistakeList");
    ASSERT_EQ(mistakes.topLevelItemCount(), 1);
    EXPECT_EQ(mistakes.topLevelItem(0)->text(0).count(markup), 2) << mistakes.topLevelItem(0)->text(0).toStdString();
}

TEST_F(PlainTextTest, AToolTipShowsItsTextAsItIs) {
    const QString text = markup + "\n2行目";
    QWidget& main = testing::mainWindow();
    QToolTip::showText(main.mapToGlobal(QPoint(10, 10)), plainToolTip(text), &main);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));

    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText().toStdString(), text.toStdString());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel")) widget->grab();
    }
    EXPECT_FALSE(trap.opened()) << "the tool tip opened the file its text names";
    QToolTip::hideText();
}

// Every label of every window shows plain text, so no label can read a word or a name as markup:
// only the typed box draws markup, which it builds from escaped text.
TEST_F(PlainTextTest, EveryLabelOfTheWindowsIsPlain) {
    // Each shown from its command, so the program builds it.
    child<QPushButton>(testing::mainWindow(), "showRankingButton").click();
    child<QPushButton>(testing::mainWindow(), "showSeisekiButton").click();
    child<QPushButton>(testing::statisticsWindow(), "recordsButton").click();
    // The result window opens when the engine shows a 検定's result.
    testing::mainWindow().showExamResult(ExamResult{1, true, {}});
    const QWidget* windows[] = {&testing::mainWindow(), &testing::statisticsWindow(), &testing::rankingWindow(),
                                &testing::recordsWindow(), &testing::examResultWindow()};
    for (const QWidget* window : windows) {
        EXPECT_FALSE(window->findChildren<QLabel*>().isEmpty()) << window->objectName().toStdString();
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->objectName() == "kaitoLabel") continue;
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << window->objectName().toStdString() << " " << label->objectName().toStdString() << " "
                << label->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runProgramTests(argc, argv); }
