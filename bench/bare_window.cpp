// The yardsticks of the start-up benchmark (see bench/startup.sh): a bare Qt Widgets window of
// the main window's size and place (690 x 370 at 125, 106), a plain QWidget with nothing in it;
// with --label, the same window showing one line of Japanese text in Qt's default font, so
// that the cost every window with text pays (fontconfig, FreeType, a CJK face) can be told
// apart from the cost of the program's own window.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setGeometry(125, 106, 690, 370);
    window.setFixedSize(window.size());
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        auto* label = new QLabel(QStringLiteral("指の色を見て、キーの場所を覚えましょう"), &window);
        label->move(8, 8);
    }
    window.show();
    return QApplication::exec();
}
