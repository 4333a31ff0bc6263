#include "ui/message_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace yubimaru {
namespace {

// Ctrl+C copies the message, so a file name it gives can be pasted where it is needed.
class CopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(text());
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

}  // namespace

void showMessageBox(QWidget* parent, const std::string& text) {
    CopyableMessageBox box(QMessageBox::NoIcon, QStringLiteral("ゆびまる"), QString::fromStdString(text),
                           QMessageBox::Ok, parent);
    // Its text names files and gives reasons from the system and from files: never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace yubimaru
