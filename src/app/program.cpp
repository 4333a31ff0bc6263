#include "app/program.h"

#include <QApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/run_connection.h"
#include "platform/after_first_paint.h"
#include "platform/launch_activation.h"
#include "platform/time_of_day.h"
#include "practice/sentence_list_reader.h"
#include "practice/word_list_reader.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"

namespace yubimaru {

// A list of questions, read when the first run of its kind starts.
struct QuestionList {
    QuestionKind kind;
    std::string_view file;  // its name in the working folder and in the shipped folder
    std::span<const ShippedVersion> shippedBefore;
    std::string_view listName;  // as messages name it
    // The "Options.conf" line that says the learner was told their own list is used.
    std::string_view toldKey;
    void (MainWindow::*refuse)();  // its kind cannot be chosen for the rest of this start
};

namespace {

constexpr QuestionList wordList{
    .kind = QuestionKind::Words,
    .file = "words.txt",
    .shippedBefore = shippedWordLists,
    .listName = "ことばの一覧",
    .toldKey = "own_words",
    .refuse = &MainWindow::refuseWords,
};
constexpr QuestionList sentenceList{
    .kind = QuestionKind::Sentences,
    .file = "sentences.txt",
    .shippedBefore = shippedSentenceLists,
    .listName = "文章の一覧",
    .toldKey = "own_sentences",
    .refuse = &MainWindow::refuseSentences,
};
constexpr std::string_view told = "told";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void printLine(const std::string& text) { std::fprintf(stderr, "yubimaru: %s\n", text.c_str()); }

}  // namespace

Program::Program(SoundPlayer& sound, std::filesystem::path shippedFolder)
    : random_(timeOfDaySeed()),
      keeper_("Key.conf", codec_, files_, rescueFolder(environment("XDG_STATE_HOME"), environment("HOME"))),
      sound_(sound),
      history_(
          "History.db", files_, wallTimeNow, [this](const std::string& message) { mainWindow_.messageLater(message); },
          [this](std::function<void()> take) { takeHistoryOpeningLater(std::move(take)); }),
      run_(mainWindow_, runLog_, stats_, random_, sound_, clock_, history_),
      shippedFolder_(std::move(shippedFolder)) {
    // Windows are hidden and shown while the program goes on; only End ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    connectWindows();
}

// The history's opening hands its end to the main window, which goes first: it is waited for
// here, its message on stderr.
Program::~Program() {
    history_.tellOnStderr(true);
    history_.finishOpening();
}

void Program::connectWindows() {
    connectRun(mainWindow_, run_, [this] { return readyToStart(); });
    QObject::connect(&mainWindow_, &MainWindow::kindPicked, &mainWindow_,
                     [this](QuestionKind kind) { rememberKind(kind); });
    QObject::connect(&mainWindow_, &MainWindow::stripOptionsPicked, &mainWindow_,
                     [this](const StripOptions& options) { rememberStripOptions(options); });
    QObject::connect(&mainWindow_, &MainWindow::loadSentencesRequested, &mainWindow_,
                     [this] { own_.loadText(&mainWindow_); });
    own_.setOnSaved([this] { ownSentencesSaved(); });
    QObject::connect(&mainWindow_, &MainWindow::statisticsRequested, &mainWindow_,
                     [this] { statisticsWithLastRun().showStatisticsFromCommand(); });
    QObject::connect(&mainWindow_, &MainWindow::rankingRequested, &mainWindow_,
                     [this] { rankingWindow_.get().showRankingFromCommand(); });
    QObject::connect(&mainWindow_, &MainWindow::resultsReady, &mainWindow_,
                     [this] { statisticsWithLastRun().showStatisticsAfterRun(); });
    QObject::connect(&mainWindow_, &MainWindow::examResultReady, &mainWindow_, [this](const ExamResult& result) {
        examResultWindow_.get().showResult(result, results_.bestBeforeExam());
    });
    QObject::connect(&mainWindow_, &MainWindow::endRequested, &mainWindow_, [this] { exitSaves_.end(); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &mainWindow_,
                     [this](QSessionManager&) { saveForSessionEnd(); });
    // Shutdown, a lost session or Ctrl+C would end the program without a word: save first.
    QObject::connect(&stopSignals_, &StopSignals::stopRequested, &mainWindow_, [this] { exitSaves_.stop(); });
}

std::unique_ptr<StatisticsWindow> Program::buildStatisticsWindow() {
    auto window = std::make_unique<StatisticsWindow>(stats_);
    QObject::connect(window.get(), &StatisticsWindow::resultsConfirmed, window.get(),
                     [this] { ranking_.continueAfterResults(run_.state().mode, run_.state().kind); });
    QObject::connect(window.get(), &StatisticsWindow::recordsRequested, window.get(),
                     [this] { recordsWindow_.get().showRecords(); });
    return window;
}

// The statistics window, told the last run before it shows, as its keys' figures are filled then.
StatisticsWindow& Program::statisticsWithLastRun() {
    StatisticsWindow& window = statisticsWindow_.get();
    window.setLastRun(results_.lastRun());
    return window;
}

std::unique_ptr<RankingWindow> Program::buildRankingWindow() {
    auto window = std::make_unique<RankingWindow>(keeper_.ranking(), sound_);
    ranking_.connect(*window);
    QObject::connect(window.get(), &RankingWindow::closed, &mainWindow_, &QWidget::show);
    return window;
}

int Program::start(const LaunchToken& launch) {
    mainWindow_.startUp();
    // The folder is taken before "Key.conf" is read, so no other program can write it
    // between this program's reading and its writing.
    const auto folder = folder_.take(launch);
    if (!folder.ok()) {
        showMessageBox(nullptr, folder.failure().words());
        return 1;
    }
    if (folder.value() == FolderOwner::Outcome::HandedOver) return 0;
    const auto loaded = keeper_.load();
    if (!loaded.ok()) {
        showMessageBox(nullptr, loaded.failure().words());
        return 1;
    }
    mainWindow_.showCount(loaded.value());
    mainWindow_.showKind(options_.load());
    mainWindow_.showStripOptions(options_.stripOptions());
    showInsideScreen(&mainWindow_);
    // Later starts are answered once the window is on the screen: listening is not needed to paint it.
    folder_.listenAfterFirstPaint(*mainWindow_.windowHandle(),
                                  [this](const LaunchToken& later) { bringToFront(later); });
    QTimer::singleShot(0, &mainWindow_, [this] { tellOfRescueFiles(); });
    openHistoryAfterFirstPaint();
    return 0;
}

// Start-up does not wait for SQLite. Whatever needs the history before then (a run, the
// records window) opens it itself. The opening runs on a thread of its own; when it takes long
// enough to be noticed (a large file brought up to this version), the main window says so
// until it ends.
void Program::openHistoryAfterFirstPaint() {
    historyOpening_ = std::make_unique<AfterFirstPaint>(
        *mainWindow_.windowHandle(),
        [this] {
            history_.open();
            QTimer::singleShot(std::chrono::milliseconds(200), &mainWindow_, [this] {
                if (history_.opening()) mainWindow_.showHistoryUpdating(true);
            });
        },
        std::chrono::seconds(1));
}

// From the opening's thread: its outcome is taken on the GUI thread, in the event loop, and the
// windows show what it came to. Queued to the main window, which goes before the history.
void Program::takeHistoryOpeningLater(std::function<void()> take) {
    QMetaObject::invokeMethod(
        &mainWindow_,
        [this, take = std::move(take)] {
            take();
            historyOpened();
        },
        Qt::QueuedConnection);
}

// The runs of this start that waited are in the file now: the records window, if it shows,
// reads the whole history again.
void Program::historyOpened() {
    mainWindow_.showHistoryUpdating(false);
    if (RecordsWindow* records = recordsWindow_.built(); records && records->isVisible() && !records->exporting()) {
        records->refresh();
    }
}

int Program::exec(const LaunchToken& launch) {
    if (const int failure = start(launch); failure != 0 || !folder_.owned()) return failure;
    return QApplication::exec();
}

// The windows that show come to the front, a message box last so it stays on top; the one on
// top takes the focus by the later start's token, or asks for attention without one.
void Program::bringToFront(const LaunchToken& launch) {
    QWidget* top = nullptr;
    for (QWidget* window : {static_cast<QWidget*>(&mainWindow_), static_cast<QWidget*>(statisticsWindow_.built()),
                            static_cast<QWidget*>(rankingWindow_.built()),
                            static_cast<QWidget*>(recordsWindow_.built()),
                            static_cast<QWidget*>(examResultWindow_.built()), QApplication::activeModalWidget()}) {
        if (!window || !window->isVisible()) continue;
        showInsideScreen(window);
        window->raise();
        top = window;
    }
    if (top) activateForLaunch(*top->windowHandle(), launch);
}

// A ことば or 文章 run needs its list, read when the first one starts (the start-up does not wait
// for it).
bool Program::readyToStart() {
    switch (run_.selectedKind()) {
    case QuestionKind::Words:
        return takeList(wordList, wordsRead_, [this](const std::filesystem::path& file) {
            auto words = readWordList(file, files_);
            if (words.ok()) run_.setWords(words.value());
            return words.status();
        });
    case QuestionKind::Sentences:
        if (mainWindow_.stripOptions().sentences == SentenceSource::Own) return takeOwnSentences();
        return takeList(sentenceList, sentencesRead_, [this](const std::filesystem::path& file) {
            auto sentences = readSentenceList(file, files_);
            if (sentences.ok()) run_.setSentences(sentences.value());
            return sentences.status();
        });
    default: return true;
    }
}

// The learner's own sentences, read at each run, so a save or a change by hand is asked at once.
// None yet, or a file that cannot be used: the message says why and offers the loading, and 文章
// stays, as the learner may load a text or choose the bundled sentences.
bool Program::takeOwnSentences() {
    auto sentences = own_.readOwnSentences();
    if (!sentences.ok()) {
        if (offerInMessageBox(&mainWindow_, sentences.failure().words(), "文章を読み込む…")) {
            own_.loadText(&mainWindow_);
        }
        return false;
    }
    run_.setSentences(sentences.value());
    sentencesRead_ = false;  // the bundled list is read again when it is chosen again
    return true;
}

// Sentences just saved are the ones to practise: 自分の文章 is chosen and remembered.
void Program::ownSentencesSaved() {
    StripOptions options = mainWindow_.stripOptions();
    if (options.sentences == SentenceSource::Own) return;
    options.sentences = SentenceSource::Own;
    mainWindow_.showStripOptions(options);
    rememberStripOptions(options);
}

// The shipped list, or the learner's own. A list that cannot be used is said once, and its kind is
// off; キー stands in for this start only, so "Options.conf" keeps the kind for the day the list is
// back.
bool Program::takeList(const QuestionList& list, bool& taken,
                       const std::function<Status(const std::filesystem::path&)>& readIntoRun) {
    if (taken) return true;
    const QuestionListFile file = questionListFile(list.file, shippedFolder_, list.shippedBefore, files_);
    if (const Status read = readIntoRun(file.path); !read.ok()) {
        showMessageBox(&mainWindow_,
                       read.failure().words() + "「" + std::string(kindName(list.kind)) + "」は選べません。");
        (mainWindow_.*list.refuse)();
        return false;
    }
    taken = true;
    tellOfOwnList(list, file);
    return true;
}

// The learner's own list stands in for the shipped one: said the first time it is used, and
// remembered in "Options.conf" until the shipped list is used again, so a list of their own put
// there later is said again.
void Program::tellOfOwnList(const QuestionList& list, const QuestionListFile& file) {
    if (file.learners == (options_.value(list.toldKey) == told)) return;
    if (file.learners) {
        std::error_code unknown;
        const std::filesystem::path where = std::filesystem::absolute(file.path, unknown);
        showMessageBox(&mainWindow_,
                       "作業フォルダーの「" + (unknown ? file.path : where).string() + "」は付属の" +
                           std::string(list.listName) + "と違うので、あなたの" + std::string(list.listName) +
                           "として使います。付属の一覧を使うには、このファイルを消すか名前を変えてください。");
    }
    if (const Status kept = options_.set(list.toldKey, file.learners ? told : ""); !kept.ok()) {
        printLine(kept.failure().words());
    }
}

// The kind the learner chose is the next start's too. Not kept, it costs one click at that start: a line on
// stderr is all that is said.
void Program::rememberKind(QuestionKind kind) {
    if (const Status remembered = options_.remember(kind); !remembered.ok()) printLine(remembered.failure().words());
}

// Likewise the sentence strip's options.
void Program::rememberStripOptions(const StripOptions& options) {
    if (const Status remembered = options_.remember(options); !remembered.ok()) printLine(remembered.failure().words());
}

// The display is gone and the process ends right after this: what a stop signal saves is saved,
// and the socket for later starts goes, as the server's destructor would remove it.
void Program::displayLost() {
    exitSaves_.displayLost();
    folder_.stopListening();
}

// Records a stop could not save are named at the next start, until they are moved away.
void Program::tellOfRescueFiles() {
    if (const auto message = keeper_.rescueFilesMessage()) showMessageBox(&mainWindow_, *message);
}

bool Program::saveForSessionEnd() { return exitSaves_.saveForSessionEnd(); }

}  // namespace yubimaru
