#include "ui/question_area.h"

#include <QFontInfo>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "common/color.h"
#include "platform/fonts.h"
#include "ui/fitted_font.h"
#include "ui/form_layout.h"
#include "ui/plain_text.h"
#include "ui/typed_colors.h"

namespace yubimaru {
namespace {

constexpr Color questionColor = 0xFFFF00;

// A word's written form takes the top of the question box, its kana the rest.
constexpr double writtenShare = 0.36;

}  // namespace

QuestionArea::QuestionArea(QWidget* window) {
    captionLabel(window, QStringLiteral("Label6"), 1620, 180, QStringLiteral("問題"));
    questionLabel_ =
        placedLabel(window, QStringLiteral("MondaiLabel"), twipRect(1560, 420, 1995, 1515), QString(),
                    {designFont(courierNew, 72, true), Qt::AlignHCenter, toQColor(questionColor), Qt::black});
    writtenLabel_ = new PlainLabel(questionLabel_);
    writtenLabel_->setObjectName(QStringLiteral("writtenLabel"));
    writtenLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QPalette writtenPalette = writtenLabel_->palette();
    writtenPalette.setColor(QPalette::WindowText, toQColor(questionColor));
    writtenLabel_->setPalette(writtenPalette);
    writtenLabel_->hide();
    captionLabel(window, QStringLiteral("Label7"), 4020, 900, QStringLiteral("入力された文字"));
    typedLabel_ = placedLabel(window, QStringLiteral("kaitoLabel"), twipRect(4020, 1140, 1155, 795), QString(),
                              {designFont(courierNew, 36, true), Qt::AlignHCenter, toQColor(typedColor), Qt::black});
}

void QuestionArea::showKey(const std::string& key) {
    if (textShown_) showKeyFaces();
    sentenceShown_ = false;
    questionLabel_->setText(toQString(key));
    showTyped("", false);
}

// Back from a かな or ことば run: the boxes take their design's faces again.
void QuestionArea::showKeyFaces() {
    textShown_ = false;
    questionLabel_->setFont(keyQuestionFont_);
    questionLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    writtenLabel_->hide();
    typedLabel_->setFont(keyTypedFont_);
}

// The kana (or the word) as large as the box allows; a word's written form, when it differs
// from its kana, above it in a smaller face.
void QuestionArea::showText(const Word& question) {
    if (!textShown_) {
        // The design's faces at the window's present scale, for the キー questions of a later run.
        textShown_ = true;
        keyQuestionFont_ = questionLabel_->font();
        keyTypedFont_ = typedLabel_->font();
    }
    const QString kana = toQString(question.kana);
    const QString written = toQString(question.written);
    const QRect room = questionLabel_->contentsRect().adjusted(3, 2, -3, -2);
    const QFont face = designFont(msGothic, 72, true);
    if (written.isEmpty() || written == kana) {
        writtenLabel_->hide();
        questionLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        questionLabel_->setFont(fittedFont(face, kana, room.size(), room.height()));
    } else {
        const int writtenHeight = static_cast<int>(room.height() * writtenShare);
        const QSize kanaRoom(room.width(), room.height() - writtenHeight);
        const QFont kanaFont = fittedFont(face, kana, kanaRoom, kanaRoom.height());
        const QRect writtenRoom(room.left(), room.top(), room.width(), writtenHeight);
        const int writtenLargest = std::min(writtenHeight, kanaFont.pixelSize() * 2 / 3);
        writtenLabel_->setGeometry(writtenRoom);
        writtenLabel_->setFont(fittedFont(face, written, writtenRoom.size(), writtenLargest));
        writtenLabel_->setText(written);
        writtenLabel_->show();
        questionLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        questionLabel_->setFont(kanaFont);
    }
    questionLabel_->setText(kana);
    sentenceShown_ = false;
}

void QuestionArea::showSentencePart(const SentencePart& part) {
    showText({part.reading, part.written});
    sentenceShown_ = true;
    typedLabel_->setFont(keyTypedFont_);
}

// What is typed of the spelling, then the rest of it in the lighter colour, together as large
// as the design's face allows in the box.
void QuestionArea::showRomaji(const std::string& typedText, const std::string& restText) {
    romajiTyped_ = typedText;
    romajiRest_ = restText;
    const QString typed = toQString(typedText);
    const QString rest = toQString(restText);
    const QRect room = typedLabel_->contentsRect().adjusted(2, 0, -2, 0);
    // In pixels as drawn: a window drawn smaller (scaleForm) holds its faces in points.
    const int largest = QFontInfo(keyTypedFont_).pixelSize();
    typedLabel_->setFont(fittedFont(keyTypedFont_, typed + rest, room.size(), largest));
    typedLabel_->setTextFormat(Qt::RichText);
    typedLabel_->setText(
        QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
            .arg(toQColor(typedColor).name(), typed.toHtmlEscaped(), toQColor(romajiRestColor).name(), rest.toHtmlEscaped()));
    typedLabel_->repaint();
}

void QuestionArea::showTyped(const std::string& text, bool guideKey) {
    if (textShown_ && !sentenceShown_) {
        if (guideKey && !romajiRest_.empty()) showRomaji(romajiTyped_ + romajiRest_[0], romajiRest_.substr(1));
        return;
    }
    typedLabel_->setTextFormat(Qt::PlainText);
    typedLabel_->setText(toQString(text));
    typedLabel_->repaint();
}

}  // namespace yubimaru
