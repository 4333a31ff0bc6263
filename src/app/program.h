#pragma once
// The program as a whole, which builds the parts and wires them together: the run engine, whose
// log of runs goes to the history, the ranking and the result windows (RunLogFan, RunResults),
// the keepers of "Key.conf" and of the history, and the five windows, the main window from
// start-up and the others from their first opening to the End command. It owns none of their rules: the windows display and report
// commands, the keepers decide what is kept and when, RankingFlow leads a ranked run's time to
// its name, and ExitSaves saves as the program ends, however it ends. At start-up it takes the
// working folder; the history opens just after the main window's first paint, on a thread of its
// own, with a line in the main window while it takes long; later starts bring the windows forward.

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/exit_saves.h"
#include "app/lazy_window.h"
#include "app/options_file.h"
#include "app/own_sentences.h"
#include "app/question_list_file.h"
#include "app/ranking_flow.h"
#include "app/run_log_fan.h"
#include "app/run_results.h"
#include "history/history_keeper.h"
#include "keyconf/key_conf_keeper.h"
#include "platform/after_first_paint.h"
#include "platform/code_page_932.h"
#include "platform/display_loss.h"
#include "platform/folder_owner.h"
#include "platform/posix_file_access.h"
#include "platform/steady_clock.h"
#include "platform/stop_signals.h"
#include "practice/key_stats.h"
#include "practice/practice_run.h"
#include "practice/random_source.h"
#include "practice/sound_player.h"
#include "ui/exam_result_window.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/records_window.h"
#include "ui/statistics_window.h"

namespace yubimaru {

struct QuestionList;  // a list of questions and where it is read from: program.cpp

class Program {
public:
    // Needs a running QApplication. "Key.conf" and "Options.conf" (the kind of question chosen
    // last) are read from and written to the working folder. The lists of questions ("words.txt",
    // "sentences.txt") are read from `shippedFolder`, where the launcher found the shipped data,
    // unless the learner has a list of their own in the working folder (question_list_file.h).
    // Without a shipped folder they are read from the working folder. While "自分の文章" is chosen,
    // 文章 asks the learner's own sentences ("MySentences.txt" in the working folder), read at each
    // 文章 run.
    explicit Program(SoundPlayer& sound, std::filesystem::path shippedFolder = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The main window's load. Takes the working folder for this program, reads "Key.conf" and
    // "Options.conf" and shows the main window: returns 0. Returns 0 as well without writing anything when
    // another program holds the folder and was brought to the front, with the launch's token.
    // Returns 1 without writing anything when that program cannot be reached or does not answer
    // (a message says so), when the folder cannot be locked, or when "Key.conf" cannot be read
    // (a message says why; the file is left alone). Later starts are answered once the window
    // is painted.
    int start(const LaunchToken& launch = {});
    // start(), then the event loop until the End command or a stop signal. Returns the exit code.
    int exec(const LaunchToken& launch = {});

    // The desktop session is ending (or a stop signal came): a run in progress is aborted and
    // kept in the history, and the ranking, a record's name as typed so far and the count are
    // saved, so no record is lost. Writes nothing when "Key.conf" was never read. Returns false
    // when it could not be written (the problems go to stderr).
    bool saveForSessionEnd();

    // The keeper of the history, for what no window shows: whether its opening after the first
    // paint has ended (a benchmark times it) and the weights of the next 苦手克服 run.
    HistoryKeeper& history() { return history_; }

private:
    void connectWindows();
    std::unique_ptr<StatisticsWindow> buildStatisticsWindow();
    std::unique_ptr<RankingWindow> buildRankingWindow();
    StatisticsWindow& statisticsWithLastRun();
    void bringToFront(const LaunchToken& launch);

    bool readyToStart();
    bool takeOwnSentences();
    void ownSentencesSaved();
    bool takeList(const QuestionList& list, bool& taken,
                  const std::function<Status(const std::filesystem::path&)>& readIntoRun);
    void tellOfOwnList(const QuestionList& list, const QuestionListFile& file);
    void rememberKind(QuestionKind kind);
    void rememberStripOptions(const StripOptions& options);
    void openHistoryAfterFirstPaint();
    void takeHistoryOpeningLater(std::function<void()> take);
    void historyOpened();
    void tellOfRescueFiles();
    void displayLost();

    KeyStats stats_;
    SeededRandom random_;
    Cp932Codec codec_;
    PosixFileAccess files_;
    KeyConfKeeper keeper_;
    OptionsFile options_{"Options.conf", files_};
    FolderOwner folder_;
    SoundPlayer& sound_;
    SteadyClock clock_;
    HistoryKeeper history_;
    MainWindow mainWindow_;
    LazyWindow<StatisticsWindow> statisticsWindow_{[this] { return buildStatisticsWindow(); }};
    LazyWindow<RankingWindow> rankingWindow_{[this] { return buildRankingWindow(); }};
    LazyWindow<RecordsWindow> recordsWindow_{[this] { return std::make_unique<RecordsWindow>(history_); }};
    LazyWindow<ExamResultWindow> examResultWindow_{[] { return std::make_unique<ExamResultWindow>(); }};
    RankingFlow ranking_{keeper_, mainWindow_, rankingWindow_};
    // Asks the history for the best earlier 検定 of its time as a 検定 begins.
    RunResults results_{[this](int minutes) { return history_.bestExam(minutes); }};
    RunLogFan runLog_{history_, [this](double seconds) { ranking_.recordTime(seconds); }, &results_};
    PracticeRun run_;
    OwnSentences own_{std::filesystem::path(), files_};  // in the working folder, as "Key.conf"
    ExitSaves exitSaves_{keeper_, history_, run_, mainWindow_, ranking_};
    std::filesystem::path shippedFolder_;  // the shipped lists; empty when not known
    bool wordsRead_ = false;               // the word list went to the engine; read when a ことば run first starts
    bool sentencesRead_ = false;  // the bundled sentence list went to the engine; read when a 文章 run first starts
    StopSignals stopSignals_;
    DisplayLoss displayLoss_{[this] { displayLost(); }};
    std::unique_ptr<AfterFirstPaint> historyOpening_;  // opens the history once the window is painted
};

}  // namespace yubimaru
