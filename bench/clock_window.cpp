// The yardstick of bench/idle_cpu.sh: a bare Qt Widgets window of the main window's size and
// place (690 x 370 at 125, 106) with two labels refreshed as tick-counting clocks would do it,
// one every 100 ms and one every 10 ms, each tick changing its text.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("clock window"));
    window.setGeometry(125, 106, 690, 370);
    window.setFixedSize(window.size());
    auto* runClock = new QLabel(QStringLiteral("0"), &window);
    runClock->setGeometry(576, 32, 77, 21);
    auto* questionClock = new QLabel(QStringLiteral("0"), &window);
    questionClock->setGeometry(576, 64, 77, 21);

    int tenths = 0;
    int hundredths = 0;
    QTimer slow;
    slow.setTimerType(Qt::PreciseTimer);
    QObject::connect(&slow, &QTimer::timeout, [&] { runClock->setNum(++tenths / 10.0); });
    slow.start(100);
    QTimer fast;
    fast.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fast, &QTimer::timeout, [&] { questionClock->setNum(++hundredths / 100.0); });
    fast.start(10);

    window.show();
    return QApplication::exec();
}
