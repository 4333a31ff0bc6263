#pragma once
// Driving the windows in a test: finding a control by its name, a hand that dismisses message
// boxes with Enter, running the event loop around an action, and the main of a window test
// (of one that starts whole programs too).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fonts.h"

namespace yubimaru::testing {

// The control of `window` with this object name; a missing one fails the test at once.
template <typename Widget>
Widget& child(const QWidget& window, const QString& name) {
    auto* widget = window.findChild<Widget*>(name);
    if (!widget) throw std::runtime_error("no control " + name.toStdString());
    return *widget;
}

// Watches for modal message boxes and dismisses each with the Enter key, as a user
// would, writing down its title and text. A box that Enter does not close is clicked.
class MessageBoxHand : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        bool hasIcon;
        int buttonCount;
    };
    std::vector<Seen> seen;
    // Called as each new box is seen, before it is dismissed.
    std::function<void(const QMessageBox&)> onSeen;

    MessageBoxHand() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &MessageBoxHand::look);
        timer_.start();
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const Seen& box : seen) result.push_back(box.text.toStdString());
        return result;
    }

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (box == last_) {
            box->button(QMessageBox::Ok)->click();
            return;
        }
        last_ = box;
        seen.push_back({box->windowTitle(), box->text(), box->icon() != QMessageBox::NoIcon,
                        static_cast<int>(box->buttons().size())});
        if (onSeen) onSeen(*box);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTimer timer_;
    QPointer<QMessageBox> last_;
};

// Runs the application's event loop with `action` as its first event, until something
// ends the loop; returns the exit code (99 if nothing did within ten seconds).
template <typename Action>
int execWith(Action action) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QTimer::singleShot(0, action);
    return QApplication::exec();
}

// The main of a window test: the offscreen platform unless another is asked for, so the
// tests (and their listing, which ctest runs first) need no screen.
inline int runWindowTests(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setUpFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The main of a test that starts whole programs: their folder locks go to a runtime folder of
// their own, removed at the end.
inline int runProgramTests(int argc, char** argv) {
    std::string runtime = (std::filesystem::temp_directory_path() / "yubimaru-runtime-XXXXXX").string();
    if (!::mkdtemp(runtime.data())) return 1;
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const int result = runWindowTests(argc, argv);
    std::filesystem::remove_all(runtime);
    return result;
}

}  // namespace yubimaru::testing
