#pragma once
// What the main window and program tests share: a private working folder holding a real
// "Key.conf", a sound player that writes down what it was asked to play, a hand that
// dismisses message boxes with Enter, and real key events as X delivers them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "practice/keyboard_model.h"
#include "practice/sound_player.h"

namespace yubimaru::testing {

// A fresh folder that is the working folder while the object lives.
class WorkingFolder {
public:
    WorkingFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "yubimaru-window-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
    }
    ~WorkingFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    std::filesystem::path file(std::string_view name) const { return path_ / name; }

    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out << bytes;
    }

    std::string read(std::string_view name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// "Key.conf" as the program writes it: ten places of name and time, then the count.
// Names are given in the file's code page.
inline std::string keyConf(const std::vector<std::pair<std::string, std::string>>& places, std::string_view count) {
    std::string text;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool given = i < places.size();
        text += (given ? places[i].first : std::string()) + "\r\n";
        text += (given ? places[i].second : std::string(" 0 ")) + "\r\n";
    }
    text += std::string(count) + "\r\n";
    return text;
}

struct PlayedSound {
    std::string path;
    bool wait;
};

class RecordingSound : public SoundPlayer {
public:
    std::vector<PlayedSound> played;
    void play(const std::string& path, bool wait) override { played.push_back({path, wait}); }
};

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
        QTest::keyClick(box, Qt::Key_Return);
    }

    QTimer timer_;
    QPointer<QMessageBox> last_;
};

// A key press as Qt on X reports it with a US layout: the key, the text and the X keycode.
struct XKey {
    int key;
    QString text;
    quint32 keycode;
};

inline XKey usKeyOf(char c) {
    // X keycodes of A..Z on a US keyboard.
    static constexpr quint32 letterKeycodes[] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                 57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
    if (c >= 'A' && c <= 'Z') {
        const quint32 code = letterKeycodes[c - 'A'];
        return {c, QString(QChar(c - 'A' + 'a')), code};
    }
    if (c >= '1' && c <= '9') return {c, QString(QChar(c)), static_cast<quint32>(10 + c - '1')};
    if (c == '0') return {c, QStringLiteral("0"), 19};
    if (c == ',') return {c, QStringLiteral(","), 59};
    if (c == '.') return {c, QStringLiteral("."), 60};
    if (c == '-') return {c, QStringLiteral("-"), 20};
    ADD_FAILURE() << "no US key for " << c;
    return {};
}

// Delivers a key press (and its release) to whichever widget holds the keyboard focus,
// as the window system would.
inline void pressKey(const XKey& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key.key, modifiers, key.keycode, 0, 0, key.text);
    QCoreApplication::sendEvent(target, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, key.keycode, 0, 0, key.text);
    QCoreApplication::sendEvent(guard, &release);
}

inline void pressChar(char c) { pressKey(usKeyOf(c)); }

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

}  // namespace yubimaru::testing
