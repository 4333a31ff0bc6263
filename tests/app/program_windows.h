#pragma once
// A whole program's windows as a test reaches them: found by their object names among the
// application's windows, as the learner finds them on the screen, and driven with clicks and key
// presses. Each of the other windows is there once the program has built it.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <stdexcept>

#include "ui/exam_result_window.h"
#include "ui/main_window.h"
#include "ui/ranking_window.h"
#include "ui/records_window.h"
#include "ui/statistics_window.h"
#include "ui/window_test_driver.h"
#include "ui/x_key_presses.h"

namespace yubimaru::testing {

// The window with this object name, or nullptr while the program has not built it.
template <typename Window>
Window* builtWindow(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) return dynamic_cast<Window*>(widget);
    }
    return nullptr;
}

// The window with this object name; a missing one fails the test at once.
template <typename Window>
Window& programWindow(const QString& name) {
    auto* window = builtWindow<Window>(name);
    if (!window) throw std::runtime_error("no window " + name.toStdString());
    return *window;
}

inline MainWindow& mainWindow() { return programWindow<MainWindow>(QStringLiteral("Form1")); }
inline StatisticsWindow& statisticsWindow() { return programWindow<StatisticsWindow>(QStringLiteral("Form2")); }
inline RankingWindow& rankingWindow() { return programWindow<RankingWindow>(QStringLiteral("Form3")); }
inline RecordsWindow& recordsWindow() { return programWindow<RecordsWindow>(QStringLiteral("recordsWindow")); }
inline ExamResultWindow& examResultWindow() {
    return programWindow<ExamResultWindow>(QStringLiteral("examResultWindow"));
}

// Whether the window of this object name is built and shows.
inline bool windowShows(const QString& name) {
    const QWidget* window = builtWindow<QWidget>(name);
    return window && window->isVisible();
}

// A run is going while the main window's Start button is off.
inline bool runGoing() { return !child<QPushButton>(mainWindow(), "StartButton").isEnabled(); }

// The question the main window asks now.
inline QString askedText() { return child<QLabel>(mainWindow(), "MondaiLabel").text(); }

// Start, then the keyboard back at the main window once the start message has closed.
inline void startRun() {
    child<QPushButton>(mainWindow(), "StartButton").click();
    ASSERT_TRUE(runGoing());
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == &child<QWidget>(mainWindow(), "InBox"); }));
}

// The first question a run of the chosen kind asks: a run is started and ended at once (中断).
inline QString firstQuestion() {
    child<QPushButton>(mainWindow(), "StartButton").click();
    QString asked = askedText();
    child<QPushButton>(mainWindow(), "EndButton").click();
    return asked;
}

// A finished 実践 run of one question, the count box set to 1 for it and put back after; the
// key is pressed `waitMs` after the run started. The run clock counts tenths of a second: a
// run shorter than one has the time 0, which takes no place in the ranking.
inline void playOneQuestionRun(int waitMs = 250) {
    auto& count = child<QLineEdit>(mainWindow(), "MondaisuTextBox");
    const QString before = count.text();
    count.setText(QStringLiteral("1"));
    startRun();
    count.setText(before);
    if (waitMs > 0) QTest::qWait(waitMs);
    pressChar(askedText().toStdString()[0]);
}

}  // namespace yubimaru::testing
