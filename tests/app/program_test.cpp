// The program as a whole on the offscreen platform: its start-up from "Key.conf", one program
// per folder, the road of a timed run through the results windows, and when it saves.

#include "app/program.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "app/program_windows.h"
#include "common/number_format.h"
#include "platform/folder_owner.h"
#include "practice/sentence_list_reader.h"
#include "support/sound_fakes.h"
#include "ui/form_layout.h"
#include "ui/sentence_review_window.h"
#include "ui/window_test_driver.h"
#include "ui/working_folder.h"
#include "ui/x_key_presses.h"

namespace yubimaru {
namespace {

using testing::child;
using testing::mainWindow;
using testing::MessageBoxHand;
using testing::RecordingSound;
using testing::runGoing;
using testing::WorkingFolder;

// The time of place `place` as "Key.conf" keeps it, with its spaces (" 0 " for none).
std::string keptTime(const WorkingFolder& folder, int place) {
    std::istringstream lines(folder.read("Key.conf"));
    std::string line;
    for (int i = 0; i <= 2 * place + 1 && std::getline(lines, line);) ++i;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Whether a run started now asks kana: a key is a single ASCII letter, digit or sign.
bool asksKana() {
    const QString asked = testing::firstQuestion();
    return !asked.isEmpty() && asked[0].unicode() >= 0x3040 && asked[0].unicode() < 0x30A0;
}

// Results of a finished 実践 run through to the main window: OK in the statistics, then in the
// ranking.
void backToTheMainWindow() {
    child<QPushButton>(testing::statisticsWindow(), "OKButton").click();
    testing::rankingWindow().findChild<QPushButton*>("OKButton", Qt::FindDirectChildrenOnly)->click();
}

struct Unreadable {
    const char* what;
    void (*prepare)(const WorkingFolder&);
};

TEST(ProgramTest, AnUnreadableKeyConfStopsTheStartUpAndIsLeftAsItWas) {
    const Unreadable cases[] = {
        {"missing", [](const WorkingFolder&) {}},
        {"20 values instead of 21",
         [](const WorkingFolder& folder) {
             std::string text = testing::keyConf({}, " 30 ");
             folder.write("Key.conf", text.substr(0, text.rfind(" 30 ")));
         }},
        {"a folder", [](const WorkingFolder& folder) { std::filesystem::create_directory(folder.file("Key.conf")); }},
    };
    for (const Unreadable& unreadable : cases) {
        WorkingFolder folder;
        unreadable.prepare(folder);
        const bool existed = std::filesystem::exists(folder.file("Key.conf"));
        const std::string before = existed && std::filesystem::is_regular_file(folder.file("Key.conf"))
                                       ? folder.read("Key.conf")
                                       : std::string();
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);

        EXPECT_EQ(program.start(), 1) << unreadable.what;

        ASSERT_EQ(boxes.seen.size(), 1U) << unreadable.what;
        EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
        EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("Key.conf"))) << boxes.seen[0].text.toStdString();
        EXPECT_FALSE(mainWindow().isVisible()) << unreadable.what;
        // Neither the end of the session nor a stop signal writes over what was not read.
        EXPECT_FALSE(program.saveForSessionEnd()) << unreadable.what;
        EXPECT_EQ(testing::execWith([] { std::raise(SIGTERM); }), 1) << unreadable.what;
        EXPECT_EQ(std::filesystem::exists(folder.file("Key.conf")), existed) << unreadable.what;
        if (!before.empty()) {
            EXPECT_EQ(folder.read("Key.conf"), before) << unreadable.what;
        }
    }
}

TEST(ProgramTest, ASecondProgramInTheFolderBringsTheFirstToTheFrontAndEnds) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({{"a", " 1 "}}, " 30 "));
    RecordingSound sound;
    MessageBoxHand boxes;
    Program first(sound);
    ASSERT_EQ(first.start(), 0);
    // Its event loop turns once the window is painted, and it listens for later starts.
    QTest::qWait(100);
    mainWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    testing::playOneQuestionRun(700);  // slower than the run after the handover
    backToTheMainWindow();
    const std::string slower = keptTime(folder, 0);
    QWidget elsewhere;  // another application's window, in front of the program
    showOnTop(&elsewhere);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    const std::string saved = folder.read("Key.conf");

    // The later start is another process, answered by this one's event loop: here a thread,
    // with the startup id its launch brought.
    {
        std::atomic<bool> done{false};
        std::optional<Expected<FolderOwner::Outcome>> outcome;
        std::thread second([&] {
            FolderOwner later;
            outcome = later.take({"", "launcher/yubimaru/1-0-host_TIME0"});
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
        second.join();
        ASSERT_TRUE(outcome && outcome->ok()) << (outcome ? outcome->failure().words() : "no answer");
        EXPECT_EQ(outcome->value(), FolderOwner::Outcome::HandedOver);
        EXPECT_EQ(boxes.seen.size(), 2U) << "the run's start and end messages; the first program came to the front";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &mainWindow(); }));
    EXPECT_EQ(folder.read("Key.conf"), saved);

    // The first still owns the file, and its records go on.
    testing::playOneQuestionRun();
    EXPECT_EQ(folder.read("Key.conf"),
              testing::keyConf({{"", keptTime(folder, 0)}, {"", slower}, {"a", " 1 "}}, " 30 "));
}

TEST(ProgramTest, AFolderHeldByAProgramThatCannotBeReachedIsReported) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    FolderOwner other;  // holds the folder, and never listens
    const auto taken = other.take();
    ASSERT_TRUE(taken.ok() && taken.value() == FolderOwner::Outcome::Owned);
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program(sound);

    EXPECT_EQ(program.start(), 1);

    ASSERT_EQ(boxes.seen.size(), 1U);
    EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("もう動いています"))) << boxes.seen[0].text.toStdString();
    EXPECT_FALSE(mainWindow().isVisible());
    EXPECT_FALSE(program.saveForSessionEnd());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 30 "));
}

TEST(ProgramTest, AFolderThatCannotBeLockedIsNotRunUnlocked) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    folder.write("not a folder", "");
    const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    // Neither a runtime folder nor a cache folder the lock could go to.
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    ::setenv("XDG_CACHE_HOME", folder.file("not a folder").c_str(), 1);
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program(sound);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");

    EXPECT_EQ(program.start(), 1);

    ASSERT_EQ(boxes.seen.size(), 1U);
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("ロック"))) << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("終了します"))) << boxes.seen[0].text.toStdString();
    EXPECT_FALSE(mainWindow().isVisible());
    EXPECT_FALSE(program.saveForSessionEnd());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 30 "));
}

TEST(ProgramTest, TheKindChosenIsTheNextStartsToo) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    RecordingSound sound;
    MessageBoxHand boxes;
    {
        Program first(sound);
        ASSERT_EQ(first.start(), 0);
        EXPECT_TRUE(child<QRadioButton>(mainWindow(), "kindRadio_0").isChecked()) << "キー at the first start";
        EXPECT_FALSE(std::filesystem::exists(folder.file("Options.conf"))) << "nothing chosen, nothing written";
        child<QRadioButton>(mainWindow(), "kindRadio_1").click();
        EXPECT_EQ(folder.read("Options.conf"), "kind=kana\n");
        EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 30 ")) << "Key.conf keeps its format";
    }
    Program second(sound);
    ASSERT_EQ(second.start(), 0);
    EXPECT_TRUE(child<QRadioButton>(mainWindow(), "kindRadio_1").isChecked());
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_TRUE(asksKana()) << testing::firstQuestion().toStdString();
}

// 文章 with its strip's options as the learner left them: the window at the next start shows the
// strip, the reading hidden, and a 検定 of 5 minutes, the modes and the count standing still.
TEST(ProgramTest, TheSentenceStripsOptionsAreTheNextStartsToo) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    RecordingSound sound;
    MessageBoxHand boxes;
    {
        Program first(sound);
        ASSERT_EQ(first.start(), 0);
        child<QRadioButton>(mainWindow(), "kindRadio_3").click();
        child<QCheckBox>(mainWindow(), "readingCheck").click();
        child<QCheckBox>(mainWindow(), "examCheck").click();
        auto& minutes = child<QComboBox>(mainWindow(), "examMinutesBox");
        minutes.setFocus();
        QTest::keyClick(&minutes, Qt::Key_Down);
        QTest::keyClick(&minutes, Qt::Key_Down);
        EXPECT_EQ(folder.read("Options.conf"),
                  "kind=sentences\nreading=no\nromaji=yes\nexam=yes\nexamMinutes=5\nsentences=bundled\n");
    }
    Program second(sound);
    ASSERT_EQ(second.start(), 0);
    EXPECT_TRUE(child<QRadioButton>(mainWindow(), "kindRadio_3").isChecked());
    EXPECT_TRUE(child<QWidget>(mainWindow(), "sentenceStrip").isVisible());
    EXPECT_FALSE(child<QWidget>(mainWindow(), "sentenceReadingLabel").isVisible());
    EXPECT_TRUE(child<QWidget>(mainWindow(), "sentenceRomajiLabel").isVisible());
    EXPECT_TRUE(child<QCheckBox>(mainWindow(), "examCheck").isChecked());
    EXPECT_EQ(child<QComboBox>(mainWindow(), "examMinutesBox").currentText(), "5分");
    EXPECT_FALSE(child<QRadioButton>(mainWindow(), "modeRadio_1").isEnabled());
    EXPECT_FALSE(child<QLineEdit>(mainWindow(), "MondaisuTextBox").isEnabled());
    EXPECT_TRUE(mainWindow().screen()->availableGeometry().contains(mainWindow().frameGeometry()));
    EXPECT_TRUE(boxes.seen.empty());
}

// A kind that cannot be read is キー, without a word; a file that could not be read is left as it is.
TEST(ProgramTest, AnOptionsFileThatCannotBeReadMeansKeys) {
    const Unreadable cases[] = {
        {"a folder",
         [](const WorkingFolder& folder) { std::filesystem::create_directory(folder.file("Options.conf")); }},
        {"an unknown kind", [](const WorkingFolder& folder) { folder.write("Options.conf", "kind=romaji\n"); }},
    };
    for (const Unreadable& unreadable : cases) {
        SCOPED_TRACE(unreadable.what);
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 30 "));
        unreadable.prepare(folder);
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);
        ASSERT_EQ(program.start(), 0);
        EXPECT_TRUE(child<QRadioButton>(mainWindow(), "kindRadio_0").isChecked());
        EXPECT_TRUE(boxes.seen.empty());
        EXPECT_FALSE(asksKana());
        if (std::filesystem::is_regular_file(folder.file("Options.conf"))) {
            EXPECT_EQ(folder.read("Options.conf"), "kind=romaji\n");
        }

        const std::size_t before = boxes.seen.size();  // the run's start and end messages
        child<QRadioButton>(mainWindow(), "kindRadio_1").click();
        EXPECT_EQ(boxes.seen.size(), before);
        EXPECT_TRUE(asksKana());
        if (std::filesystem::is_directory(folder.file("Options.conf"))) continue;
        EXPECT_EQ(folder.read("Options.conf"), "kind=kana\n") << "a file that was read takes the choice";
    }
}

// ことば and 文章 need their lists: one message naming the file and why (the line, for a damaged
// list), the kind off, キー chosen, no run, the file left as it was. The キー is for this start
// only: "Options.conf" keeps the kind until the learner chooses another.
TEST(ProgramTest, AListThatCannotBeUsedTurnsItsKindOff) {
    const struct {
        const char* what;
        const char* file;
        const char* bytes;  // nullptr: no file
        const char* radio;
        const char* kind;  // in "Options.conf"
        QString said;
        QString refused;
    } cases[] = {
        {"words missing", "words.txt", nullptr, "kindRadio_2", "words",
         QStringLiteral("ことばの一覧「words.txt」を開けません（No such file or directory）。"),
         QStringLiteral("「ことば」は選べません。")},
        {"words damaged", "words.txt", "がっこう\t学校\nasa\t朝\n", "kindRadio_2", "words",
         QStringLiteral("「words.txt」を読み込めません。ことばの一覧の2行目"),
         QStringLiteral("「ことば」は選べません。")},
        {"sentences missing", "sentences.txt", nullptr, "kindRadio_3", "sentences",
         QStringLiteral("文章の一覧「sentences.txt」を開けません（No such file or directory）。"),
         QStringLiteral("「文章」は選べません。")},
        {"sentences damaged", "sentences.txt", "# 二つ目の文章が読めない\nそら が あおい 。\n\n天気|tenki です 。\n",
         "kindRadio_3", "sentences", QStringLiteral("「sentences.txt」を読み込めません。文章の一覧の4行目"),
         QStringLiteral("「文章」は選べません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 30 "));
        if (c.bytes) folder.write(c.file, c.bytes);
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);
        ASSERT_EQ(program.start(), 0);
        MainWindow& main = mainWindow();
        child<QRadioButton>(main, c.radio).click();
        const std::string chosen = std::string("kind=") + c.kind + "\n";

        child<QPushButton>(main, "StartButton").click();

        ASSERT_EQ(boxes.seen.size(), 1U);
        EXPECT_EQ(boxes.seen[0].title, "ゆびまる");
        EXPECT_TRUE(boxes.seen[0].text.startsWith(c.said)) << boxes.seen[0].text.toStdString();
        EXPECT_TRUE(boxes.seen[0].text.endsWith(c.refused)) << boxes.seen[0].text.toStdString();
        EXPECT_FALSE(runGoing());
        EXPECT_FALSE(child<QRadioButton>(main, c.radio).isEnabled());
        EXPECT_TRUE(child<QRadioButton>(main, "kindRadio_0").isChecked());
        EXPECT_EQ(folder.read("Options.conf"), chosen);
        EXPECT_TRUE(main.isVisible());
        if (c.bytes) {
            EXPECT_EQ(folder.read(c.file), c.bytes) << "never written";
        }

        // The program goes on: a キー run starts as ever.
        child<QPushButton>(main, "StartButton").click();
        EXPECT_TRUE(runGoing());
        EXPECT_EQ(testing::askedText().size(), 1) << "a key: " << testing::askedText().toStdString();
        child<QPushButton>(main, "EndButton").click();
        EXPECT_FALSE(child<QRadioButton>(main, c.radio).isEnabled());
        EXPECT_EQ(folder.read("Options.conf"), chosen);

        // キー clicked, though shown chosen already, is the learner's choice.
        child<QRadioButton>(main, "kindRadio_0").click();
        EXPECT_EQ(folder.read("Options.conf"), "kind=keys\n");
    }
}

// What the sentence strip's written line shows: the 文章 question asked now.
QString sentenceShown() { return child<QLabel>(mainWindow(), "sentenceWrittenLabel").text(); }

// A 文章 練習モード run asked from the sentences chosen in the strip.
void chooseSentencesToWalk(const char* source) {
    child<QRadioButton>(mainWindow(), "kindRadio_3").click();
    child<QRadioButton>(mainWindow(), "modeRadio_0").click();
    child<QRadioButton>(mainWindow(), source).click();
}

// 自分の文章 asks the sentences of "MySentences.txt". With none yet, or a file damaged by hand, the
// message says why (the line, for a damaged file) and offers the loading; no run starts and 文章
// stays, for the learner to load a text. The choice is the next start's too.
TEST(ProgramTest, OwnSentencesAreAskedFromTheLearnersFile) {
    const struct {
        const char* what;
        const char* mine;  // "MySentences.txt"; nullptr: none
        QString firstShown;
        QString said;  // the start of the message; empty when the run starts
        QString saidToo;
    } cases[] = {
        {"the learner's sentences",
         "# 自分の\n空|そら が 青い|あおい 。\n海|うみ 。\n",
         QStringLiteral("空が青い。"),
         {},
         {}},
        {"none yet",
         nullptr,
         {},
         QStringLiteral("自分の文章はまだありません。"),
         QStringLiteral("「文章を読み込む…」")},
        {"damaged by hand",
         "空|そら 。\n海|umi 。\n",
         {},
         QStringLiteral("「MySentences.txt」を読み込めません。"),
         QStringLiteral("2行目")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 30 "));
        if (c.mine) folder.write("MySentences.txt", c.mine);
        RecordingSound sound;
        MessageBoxHand boxes;
        {
            Program program(sound, YUBIMARU_DATA_DIR);
            ASSERT_EQ(program.start(), 0);
            chooseSentencesToWalk("ownSentencesRadio");
            boxes.seen.clear();
            child<QPushButton>(mainWindow(), "StartButton").click();
            if (c.said.isEmpty()) {
                EXPECT_TRUE(runGoing());
                EXPECT_EQ(sentenceShown(), c.firstShown);
                child<QPushButton>(mainWindow(), "EndButton").click();
            } else {
                EXPECT_FALSE(runGoing());
                ASSERT_FALSE(boxes.seen.empty());
                EXPECT_TRUE(boxes.seen[0].text.startsWith(c.said)) << boxes.seen[0].text.toStdString();
                EXPECT_TRUE(boxes.seen[0].text.contains(c.saidToo)) << boxes.seen[0].text.toStdString();
                EXPECT_EQ(boxes.seen[0].buttonCount, 2) << "OK, and the loading offered";
                EXPECT_TRUE(child<QRadioButton>(mainWindow(), "kindRadio_3").isEnabled());
                EXPECT_TRUE(child<QRadioButton>(mainWindow(), "kindRadio_3").isChecked());
            }
            if (c.mine) {
                EXPECT_EQ(folder.read("MySentences.txt"), c.mine) << "never written";
            }
            EXPECT_TRUE(folder.read("Options.conf").find("sentences=own\n") != std::string::npos);
        }
        Program next(sound, YUBIMARU_DATA_DIR);
        ASSERT_EQ(next.start(), 0);
        EXPECT_TRUE(child<QRadioButton>(mainWindow(), "ownSentencesRadio").isChecked());
    }
}

// The loading offered when there are no sentences of the learner's yet opens the review window;
// the sentences saved there are chosen and asked by the next run, and the bundled ones again
// once chosen again.
TEST(ProgramTest, SentencesSavedInTheReviewWindowAreAskedNext) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    RecordingSound sound;
    MessageBoxHand boxes;
    boxes.onSeen = [](const QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == QStringLiteral("文章を読み込む…")) button->click();
        }
    };
    Program program(sound, YUBIMARU_DATA_DIR);
    ASSERT_EQ(program.start(), 0);
    chooseSentencesToWalk("ownSentencesRadio");
    child<QPushButton>(mainWindow(), "StartButton").click();
    EXPECT_FALSE(runGoing());
    QWidget* review = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("sentenceReviewWindow") && window->isVisible()) review = window;
    }
    ASSERT_NE(review, nullptr) << "the loading offered was taken";
    boxes.onSeen = nullptr;

    // The learner turns back to the bundled sentences, then saves a text of their own.
    child<QRadioButton>(mainWindow(), "bundledSentencesRadio").click();
    EXPECT_TRUE(folder.read("Options.conf").find("sentences=bundled\n") != std::string::npos);
    auto& window = dynamic_cast<SentenceReviewWindow&>(*review);
    window.showDrafts({{{{{"海", "うみ"}, {"へ", "へ"}, {"行く", "いく"}, {"。", "。"}}}}, {}});
    child<QPushButton>(window, "saveSentencesButton").click();
    ASSERT_TRUE(std::filesystem::exists(folder.file("MySentences.txt")));
    EXPECT_TRUE(child<QRadioButton>(mainWindow(), "ownSentencesRadio").isChecked());
    EXPECT_TRUE(folder.read("Options.conf").find("sentences=own\n") != std::string::npos);

    testing::startRun();
    EXPECT_EQ(sentenceShown(), QStringLiteral("海へ行く。"));
    child<QPushButton>(mainWindow(), "EndButton").click();

    child<QRadioButton>(mainWindow(), "bundledSentencesRadio").click();
    testing::startRun();
    const auto bundled =
        readSentenceList(std::filesystem::path(YUBIMARU_DATA_DIR) / "sentences.txt", PosixFileAccess());
    ASSERT_TRUE(bundled.ok());
    EXPECT_EQ(sentenceShown().toStdString(), bundled.value().front().written());
    child<QPushButton>(mainWindow(), "EndButton").click();
}

// A folder of shipped data, as the launcher names it: a word list of its own, newer than the one
// of this checkout, which stands for what an older launcher copied into the working folder.
class ShippedFolder {
public:
    ShippedFolder() {
        std::filesystem::create_directory(path_);
        std::ofstream(path_ / "words.txt", std::ios::binary) << "# a later version's list\nそら\t空\nうみ\t海\n";
    }
    ~ShippedFolder() { std::filesystem::remove_all(path_); }
    ShippedFolder(const ShippedFolder&) = delete;
    ShippedFolder& operator=(const ShippedFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() / ("yubimaru-shipped-" + std::to_string(getpid()));
};

std::string shippedBefore() {
    std::ifstream in(std::filesystem::path(YUBIMARU_DATA_DIR) / "words.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The messages that say the learner's own list is used.
std::vector<QString> ownListMessages(const MessageBoxHand& boxes) {
    std::vector<QString> said;
    for (const auto& seen : boxes.seen) {
        if (seen.text.contains(QStringLiteral("付属の"))) said.push_back(seen.text);
    }
    return said;
}

// The shipped word list is read where the launcher says the shipped data lies, in place of
// nothing and of an older launcher's unchanged copy; the learner's own list is read instead of
// it and said once, and "Options.conf" remembers it was said. No list is ever written.
TEST(ProgramTest, TheShippedWordListIsUsedUnlessTheLearnerHasAListOfTheirOwn) {
    const std::string learners = "# mine\nきって\t切手\n";
    const struct {
        const char* what;
        std::optional<std::string> inFolder;
        QString firstWord;
        bool said;
    } cases[] = {
        {"no list in the working folder", std::nullopt, QStringLiteral("そら"), false},
        {"an older launcher's copy", shippedBefore(), QStringLiteral("そら"), false},
        {"the learner's own list", learners, QStringLiteral("きって"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedFolder shipped;
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 30 "));
        if (c.inFolder) folder.write("words.txt", *c.inFolder);
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound, shipped.path());
        ASSERT_EQ(program.start(), 0);
        child<QRadioButton>(mainWindow(), "modeRadio_0").click();
        child<QRadioButton>(mainWindow(), "kindRadio_2").click();

        EXPECT_EQ(testing::firstQuestion(), c.firstWord);

        const std::vector<QString> said = ownListMessages(boxes);
        ASSERT_EQ(said.size(), c.said ? 1U : 0U);
        EXPECT_EQ(folder.read("Options.conf"), c.said ? "kind=words\nown_words=told\n" : "kind=words\n");
        if (c.said) {
            EXPECT_TRUE(said[0].contains(QString::fromStdString(folder.file("words.txt").string())))
                << said[0].toStdString();
        }
        if (c.inFolder) {
            EXPECT_EQ(folder.read("words.txt"), *c.inFolder) << "never written";
        }
        EXPECT_TRUE(child<QRadioButton>(mainWindow(), "kindRadio_2").isEnabled());
    }
}

// Said once: not at the next start's first ことば run, while the list is the learner's; said
// again once the shipped list was used in between and the learner has a list again.
TEST(ProgramTest, TheLearnersOwnListIsSaidOnceNotAtEveryStart) {
    ShippedFolder shipped;
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    folder.write("Options.conf", "kind=words\n");
    const std::string learners = "きって\t切手\n";
    folder.write("words.txt", learners);
    RecordingSound sound;
    const struct {
        const char* start;
        bool own;  // the learner has a list in the working folder
        bool said;
    } starts[] = {
        {"first start", true, true},
        {"second start", true, false},
        {"the list taken away", false, false},
        {"the list put back", true, true},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.start);
        if (!start.own) std::filesystem::remove(folder.file("words.txt"));
        if (start.own) folder.write("words.txt", learners);
        MessageBoxHand boxes;
        Program program(sound, shipped.path());
        ASSERT_EQ(program.start(), 0);
        child<QRadioButton>(mainWindow(), "modeRadio_0").click();
        EXPECT_EQ(testing::firstQuestion(), start.own ? QStringLiteral("きって") : QStringLiteral("そら"));
        EXPECT_EQ(ownListMessages(boxes).size(), start.said ? 1U : 0U);
        EXPECT_EQ(testing::firstQuestion(), start.own ? QStringLiteral("きって") : QStringLiteral("そら"));
        EXPECT_EQ(ownListMessages(boxes).size(), start.said ? 1U : 0U) << "the list is read once a start";
        if (start.own) {
            EXPECT_EQ(folder.read("words.txt"), learners) << "never written";
        }
    }
}

TEST(ProgramTest, LeftoversOfEarlierSavesAreRemovedAtStart) {
    WorkingFolder folder;
    folder.write("Key.conf", testing::keyConf({}, " 30 "));
    folder.write("Key.conf.tmp-" + std::to_string(getpid()) + "-0", "half a file");
    RecordingSound sound;
    Program program(sound);
    ASSERT_EQ(program.start(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("Key.conf.tmp-" + std::to_string(getpid()) + "-0")));
}

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("Key.conf", testing::keyConf({}, " 1 "));
        ASSERT_EQ(program.start(), 0);
        ASSERT_TRUE(mainWindow().isVisible());
        mainWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    }

    // Presses the key the keyboard picture shows as the one to press: the one in inverted colours.
    void pressShownKey() {
        for (const KeyIndex k : drillKeys) {
            auto& key = child<QLabel>(mainWindow(), QStringLiteral("Label1_%1").arg(k - 1));
            if (key.palette().color(QPalette::Window) == Qt::black) {
                testing::pressChar(charOfKey(k)[0]);
                return;
            }
        }
        ADD_FAILURE() << "no key shown";
    }

    WorkingFolder folder;
    RecordingSound sound;
    MessageBoxHand boxes;
    Program program{sound};
};

// The word list is read when the first ことば run starts, not at start-up.
TEST_F(ProgramRunTest, AWordsRunAsksTheWordsOfTheListFromTheWorkingFolder) {
    folder.write("words.txt", "# written after the program started\nがっこう\t学校\nきって\t切手\n");
    child<QRadioButton>(mainWindow(), "modeRadio_0").click();
    child<QRadioButton>(mainWindow(), "kindRadio_2").click();
    testing::startRun();
    ASSERT_EQ(child<QLabel>(mainWindow(), "MondaiLabel").text(), "がっこう");
    EXPECT_EQ(child<QLabel>(mainWindow(), "writtenLabel").text(), "学校");
    for (int press = 0; press < 6; ++press) pressShownKey();
    ASSERT_EQ(child<QLabel>(mainWindow(), "MondaiLabel").text(), "きって");
    for (int press = 0; press < 5; ++press) pressShownKey();

    EXPECT_FALSE(runGoing());
    EXPECT_TRUE(sound.played.empty()) << "the keyboard picture showed every key to press";
    EXPECT_EQ(boxes.seen.back().text, QStringLiteral(" 1回目の練習が終わりました。"));
    EXPECT_TRUE(mainWindow().isVisible());
}

// A かな 実践 run ends like a 苦手克服 one: its statistics, naming the kind, then back to the main
// window, with no ranking and nothing written to "Key.conf".
TEST_F(ProgramRunTest, AKanaTimedRunShowsItsStatisticsAndEntersNoRanking) {
    child<QRadioButton>(mainWindow(), "kindRadio_1").click();
    child<QLineEdit>(mainWindow(), "MondaisuTextBox").setText(QStringLiteral("3"));
    testing::startRun();
    for (int press = 0; press < 20 && runGoing(); ++press) pressShownKey();

    ASSERT_FALSE(runGoing());
    EXPECT_EQ(boxes.seen.back().text, QStringLiteral(" 1回目の練習が終わりました。"));
    EXPECT_TRUE(sound.played.empty()) << "no miss, and no record";
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 1 "));
    ASSERT_TRUE(testing::statisticsWindow().isVisible());
    EXPECT_EQ(child<QLabel>(testing::statisticsWindow(), "kindLabel").text(), "出題：かな");
    // Below the keys, the run's own figures, from its closing in the run's log.
    EXPECT_EQ(child<QLabel>(testing::statisticsWindow(), "lastRunLabel").text(), "前回の練習：かな");
    EXPECT_TRUE(child<QLabel>(testing::statisticsWindow(), "lastPressesLabel").isVisible());
    EXPECT_EQ(child<QLabel>(testing::statisticsWindow(), "lastMissesLabel").text(), "0");
    child<QPushButton>(testing::statisticsWindow(), "OKButton").click();

    EXPECT_FALSE(testing::statisticsWindow().isVisible());
    EXPECT_FALSE(testing::windowShows(QStringLiteral("Form3")));
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " 1 "));
}

// The statistics from the command after a run of keys show no run's own figures: they are a run
// of text's.
TEST_F(ProgramRunTest, AfterARunOfKeysTheStatisticsShowNoRunsOwnFigures) {
    testing::playOneQuestionRun();
    ASSERT_TRUE(testing::statisticsWindow().isVisible());
    EXPECT_FALSE(child<QLabel>(testing::statisticsWindow(), "lastPressesLabel").isVisible());
    backToTheMainWindow();
    child<QPushButton>(mainWindow(), "showSeisekiButton").click();
    EXPECT_FALSE(child<QLabel>(testing::statisticsWindow(), "lastPressesLabel").isVisible());
}

// A 検定's result, as the engine hands it to the main window after the end message, opens the
// 検定結果 window in front of the main window, which stays; OK closes it.
TEST_F(ProgramRunTest, AnExamsResultOpensTheResultWindow) {
    EXPECT_EQ(testing::builtWindow<ExamResultWindow>(QStringLiteral("examResultWindow")), nullptr)
        << "built on first use only";
    mainWindow().showExamResult(ExamResult{3, true, {120, 110, 110, 180}});
    ExamResultWindow& result = testing::examResultWindow();
    ASSERT_TRUE(result.isVisible());
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_EQ(child<QLabel>(result, "netCharactersLabel").text(), "100");
    EXPECT_EQ(child<QLabel>(result, "netIn10MinutesLabel").text(), "333");
    EXPECT_EQ(child<QLabel>(result, "gradeLabel").text(), "4級");
    child<QPushButton>(result, "OKButton").click();
    EXPECT_FALSE(result.isVisible());
    EXPECT_TRUE(mainWindow().isVisible());
}

TEST_F(ProgramRunTest, ATimedRunLeadsThroughStatisticsAndRankingBackToTheMainWindow) {
    child<QPushButton>(mainWindow(), "StartButton").click();
    QTest::qWait(250);  // a few ticks of the run clock, so the time is a real one
    testing::pressChar(child<QLabel>(mainWindow(), "MondaiLabel").text().toStdString()[0]);

    // The time is in the file before any results window shows, the one the run clock showed.
    const std::string time = keptTime(folder, 0);
    ASSERT_NE(time, " 0 ");
    EXPECT_EQ(formatNumber(std::stod(time), "####0.0"), child<QLabel>(mainWindow(), "timelabel").text().toStdString());
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{"", time}}, " 1 "));
    ASSERT_FALSE(mainWindow().isVisible());
    ASSERT_TRUE(testing::statisticsWindow().isVisible());
    child<QPushButton>(testing::statisticsWindow(), "OKButton").click();

    EXPECT_FALSE(testing::statisticsWindow().isVisible());
    ASSERT_TRUE(testing::rankingWindow().isVisible());
    ASSERT_EQ(sound.played.size(), 1U) << "an empty ranking takes any time as a record";
    EXPECT_EQ(sound.played[0].path, "newrecord.wav");
    EXPECT_FALSE(sound.played[0].wait);
    child<QLineEdit>(testing::rankingWindow(), "newNameText").setText(QStringLiteral("じろう"));
    child<QPushButton>(testing::rankingWindow(), "OKButton").click();

    EXPECT_FALSE(testing::rankingWindow().isVisible());
    EXPECT_TRUE(mainWindow().isVisible());

    // The name is in the file at once; End writes it again with the count.
    Cp932Codec codec;
    const std::string named = testing::keyConf({{codec.encode("じろう"), time}}, " 1 ");
    EXPECT_EQ(folder.read("Key.conf"), named);
    child<QLineEdit>(mainWindow(), "MondaisuTextBox").setText(QStringLiteral("5"));
    const int exitCode = testing::execWith([] { child<QPushButton>(mainWindow(), "EndButton").click(); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({{codec.encode("じろう"), time}}, " 5 "));
}

// The state folder where rescue files go, set for the program built after it and put back after.
class StateHome {
public:
    explicit StateHome(const std::filesystem::path& folder) {
        if (const char* before = std::getenv("XDG_STATE_HOME")) before_ = before;
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
    }
    ~StateHome() {
        if (before_) {
            setenv("XDG_STATE_HOME", before_->c_str(), 1);
        } else {
            unsetenv("XDG_STATE_HOME");
        }
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    std::optional<std::string> before_;
};

// End when "Key.conf" refuses the records: they go to a rescue file, one message says what was
// kept where and what was not (the history's runs too), and the program ends all the same,
// with 1 only when the records could be kept nowhere.
TEST(ProgramEndTest, EndWithAKeyConfThatRefusesTheRecordsKeepsWhatItCanAndEnds) {
    const struct {
        const char* what;
        bool historyRefuses;  // a folder in the place of "History.db"
        bool rescueWritable;  // else a file stands where the state folder should be
        int exitCode;
    } cases[] = {
        {"rescued", false, true, 0},
        {"rescued, the run lost", true, true, 0},
        {"kept nowhere", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkingFolder folder;
        folder.write("Key.conf", testing::keyConf({}, " 1 "));
        if (c.historyRefuses) std::filesystem::create_directory(folder.file("History.db"));
        if (!c.rescueWritable) folder.write("state", "a file, not a folder");
        const StateHome state(folder.file("state"));
        RecordingSound sound;
        MessageBoxHand boxes;
        Program program(sound);
        ASSERT_EQ(program.start(), 0);
        if (c.historyRefuses) {  // the opening's message first
            ASSERT_TRUE(QTest::qWaitFor([&boxes] {
                return !boxes.seen.empty() && boxes.seen.back().text.contains(QStringLiteral("History.db"));
            }));
        }
        mainWindow().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
        testing::playOneQuestionRun();
        backToTheMainWindow();
        const std::string time = keptTime(folder, 0);
        std::filesystem::remove(folder.file("Key.conf"));
        std::filesystem::create_directory(folder.file("Key.conf"));  // cannot be replaced by a file
        const std::size_t before = boxes.seen.size();

        EXPECT_EQ(testing::execWith([] { child<QPushButton>(mainWindow(), "EndButton").click(); }), c.exitCode);

        ASSERT_EQ(boxes.seen.size(), before + 1);
        const std::string said = boxes.seen.back().text.toStdString();
        EXPECT_NE(said.find("Key.conf"), std::string::npos) << said;
        EXPECT_TRUE(std::filesystem::is_directory(folder.file("Key.conf")));
        const std::filesystem::path rescued = folder.file("state") / "yubimaru";
        if (c.rescueWritable) {
            ASSERT_TRUE(std::filesystem::is_directory(rescued));
            const auto file = std::filesystem::directory_iterator(rescued)->path();
            EXPECT_NE(said.find(file.string()), std::string::npos) << said;
            std::ifstream in(file, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      testing::keyConf({{"", time}}, " 1 "));
        } else {
            EXPECT_EQ(said.find("に残しました"), std::string::npos) << said;
        }
        EXPECT_EQ(said.find("1回分") != std::string::npos, c.historyRefuses) << said;
    }
}

// A save that fails as a run ends is told once the engine's call has returned: the main window
// shows the run as over (its Start button is back) when the box opens, and the box comes
// before the run's end message.
TEST_F(ProgramRunTest, ASaveFailingAtARunsEndIsToldAfterTheEngineReturned) {
    std::filesystem::remove(folder.file("Key.conf"));
    std::filesystem::create_directory(folder.file("Key.conf"));  // cannot be replaced by a file
    std::vector<bool> runShownOver;
    boxes.onSeen = [&runShownOver](const QMessageBox&) {
        runShownOver.push_back(child<QPushButton>(mainWindow(), "StartButton").isEnabled());
    };
    child<QPushButton>(mainWindow(), "StartButton").click();
    QTest::qWait(250);  // a time that takes a place
    testing::pressChar(child<QLabel>(mainWindow(), "MondaiLabel").text().toStdString()[0]);

    ASSERT_EQ(boxes.seen.size(), 3U);
    EXPECT_TRUE(boxes.seen[1].text.contains(QStringLiteral("Key.conf"))) << boxes.seen[1].text.toStdString();
    EXPECT_TRUE(runShownOver[1]) << "the box opened inside the engine's call";
    EXPECT_EQ(boxes.seen[2].text, QStringLiteral(" 1回目の練習が終わりました。"));
    EXPECT_TRUE(testing::statisticsWindow().isVisible());
}

TEST_F(ProgramRunTest, TheMainWindowStandsInsideTheScreen) {
    const QRect area = mainWindow().screen()->availableGeometry();
    const QRect frame = mainWindow().frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height()
                                      << " holds not " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
}

// The count goes to "Key.conf" in ASCII digits, as older versions read it, full-width ones too.
TEST_F(ProgramRunTest, TheEndOfTheDesktopSessionSavesTheRankingAndTheCount) {
    for (const auto& [typed, kept] : {std::pair{"40", " 40 "}, std::pair{"２０", " 20 "}}) {
        child<QLineEdit>(mainWindow(), "MondaisuTextBox").setText(QString::fromUtf8(typed));
        EXPECT_TRUE(program.saveForSessionEnd());
        EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, kept)) << typed;
        EXPECT_TRUE(mainWindow().isVisible()) << "only the End command ends the program";
    }
}

TEST_F(ProgramRunTest, AStopSignalSavesBeforeTheProgramEnds) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        const QString count = QString::number(signalNumber);
        child<QLineEdit>(mainWindow(), "MondaisuTextBox").setText(count);
        // Even in the middle of a run, with its clocks going.
        child<QPushButton>(mainWindow(), "StartButton").click();
        ASSERT_TRUE(runGoing());

        const int exitCode = testing::execWith([signalNumber] { std::raise(signalNumber); });

        EXPECT_EQ(exitCode, 0) << signalNumber;
        EXPECT_EQ(folder.read("Key.conf"), testing::keyConf({}, " " + count.toStdString() + " ")) << signalNumber;
        EXPECT_FALSE(runGoing()) << "the run ended with the program";
    }
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) { return yubimaru::testing::runProgramTests(argc, argv); }
