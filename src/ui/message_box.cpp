#include "ui/message_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace yubimaru {
namespace {

// Ctrl+C copies the message, so a file name it gives can be pasted where it is needed.
class CopyableMessageBox : public QMessageBox {
public:
    CopyableMessageBox(QWidget* parent, const std::string& text)
        : QMessageBox(QMessageBox::NoIcon, QStringLiteral("ゆびまる"), QString::fromStdString(text), QMessageBox::Ok,
                      parent) {
        // Its text names files and gives reasons from the system and from files: never markup.
        setTextFormat(Qt::PlainText);
    }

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
    CopyableMessageBox box(parent, text);
    box.exec();
}

bool offerInMessageBox(QWidget* parent, const std::string& text, const std::string& action) {
    CopyableMessageBox box(parent, text);
    QPushButton* offered = box.addButton(QString::fromStdString(action), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == offered;
}

}  // namespace yubimaru
