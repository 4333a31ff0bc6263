#include "ui/sentence_strip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "platform/fonts.h"
#include "practice/run_figures.h"
#include "ui/typed_colors.h"

namespace yubimaru {
namespace {

// The typed part of each line in the typed colour; the rest of the written form and the reading
// in black, to be read ahead, and the rest of the romaji in its lighter colour.
constexpr Color aheadColor = 0x000000;
constexpr Color roomColor = 0xFFFFFF;

// The strip's height, its frame inside it and, in the frame, the room of the lines with the row
// of the sentences' source below it (twips). The window with the strip still fits a screen 600
// high under a panel and a title bar.
constexpr int stripHeight = 2070;
const QRect framePlace = twipRect(180, 0, 9915, 1980);
const QRect panelPlace = twipRect(1920, 240, 7815, 1260);
const QRect bundledPlace = twipRect(1920, 1590, 1335, 255);
const QRect ownPlace = twipRect(3360, 1590, 1335, 255);
const QRect loadPlace = twipRect(4800, 1545, 2055, 345);
constexpr int panelPadding = 4;

int length(const QString& text) { return static_cast<int>(text.size()); }

// `text` at `x` on `baseline`, its first `marked` characters in the typed colour and the rest in
// `rest`; returns where the text ends.
int drawMarked(QPainter& painter, int x, int baseline, const QString& text, int marked, Color rest) {
    const QString done = text.left(std::clamp(marked, 0, length(text)));
    const QString ahead = text.mid(done.size());
    painter.setPen(toQColor(typedColor));
    painter.drawText(x, baseline, done);
    const int middle = x + painter.fontMetrics().horizontalAdvance(done);
    painter.setPen(toQColor(rest));
    painter.drawText(middle, baseline, ahead);
    return middle + painter.fontMetrics().horizontalAdvance(ahead);
}

}  // namespace

StripLine::StripLine(QWidget* parent, const QString& name, Painter painter)
    : PlainLabel(parent), painter_(std::move(painter)) {
    setObjectName(name);
}

// The plain text is the label's for a screen reader; what shows is the marked line.
void StripLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter_(painter);
}

SentenceStrip::SentenceStrip(QWidget* window, int top) : QWidget(window) {
    setObjectName(QStringLiteral("sentenceStrip"));
    setGeometry(0, top, window->width(), pixels(stripHeight));
    auto* frame = new FrameBox(this, QStringLiteral("Frame8"), framePlace, QStringLiteral("文章"));
    buildOptions(frame);
    buildLines(frame);
    layOut();
    hide();
}

void SentenceStrip::buildOptions(QWidget* frame) {
    readingOption_ = control<QCheckBox>(frame, QStringLiteral("readingCheck"), twipRect(180, 300, 1635, 255),
                                        QStringLiteral("よみを表示"));
    romajiOption_ = control<QCheckBox>(frame, QStringLiteral("romajiCheck"), twipRect(180, 660, 1635, 255),
                                       QStringLiteral("ローマ字を表示"));
    examOption_ =
        control<QCheckBox>(frame, QStringLiteral("examCheck"), twipRect(180, 1080, 735, 255), QStringLiteral("検定"));
    examMinutesBox_ = new QComboBox(frame);
    examMinutesBox_->setObjectName(QStringLiteral("examMinutesBox"));
    examMinutesBox_->setGeometry(twipRect(960, 1035, 855, 345));
    for (const int minutes : examMinutes) examMinutesBox_->addItem(QStringLiteral("%1分").arg(minutes), minutes);
    readingOption_->setChecked(true);
    romajiOption_->setChecked(true);
    examMinutesBox_->setEnabled(false);
    bundledOption_ = control<QRadioButton>(frame, QStringLiteral("bundledSentencesRadio"), bundledPlace,
                                           QStringLiteral("同梱の文章"));
    ownOption_ =
        control<QRadioButton>(frame, QStringLiteral("ownSentencesRadio"), ownPlace, QStringLiteral("自分の文章"));
    loadButton_ = control<QPushButton>(frame, QStringLiteral("loadSentencesButton"), loadPlace,
                                       QStringLiteral("文章を読み込む…"));
    bundledOption_->setChecked(true);

    connect(readingOption_, &QCheckBox::toggled, this, &SentenceStrip::layOut);
    connect(romajiOption_, &QCheckBox::toggled, this, &SentenceStrip::layOut);
    connect(examOption_, &QCheckBox::toggled, this, [this](bool on) {
        examMinutesBox_->setEnabled(on && !examLocked_);
        emit examChanged();
    });
    connect(examMinutesBox_, &QComboBox::currentIndexChanged, this, &SentenceStrip::examChanged);
    for (QAbstractButton* option : std::initializer_list<QAbstractButton*>{readingOption_, romajiOption_, examOption_,
                                                                           bundledOption_, ownOption_}) {
        connect(option, &QAbstractButton::clicked, this, [this] { emit optionsPicked(options()); });
    }
    connect(examMinutesBox_, &QComboBox::activated, this, [this] { emit optionsPicked(options()); });
    connect(loadButton_, &QPushButton::clicked, this, &SentenceStrip::loadRequested);
}

void SentenceStrip::buildLines(QWidget* frame) {
    panel_ = new QWidget(frame);
    panel_->setObjectName(QStringLiteral("sentencePanel"));
    panel_->setGeometry(panelPlace);
    setColors(panel_, toQColor(aheadColor), toQColor(roomColor));
    panel_->installEventFilter(this);
    writtenLine_ = new StripLine(panel_, QStringLiteral("sentenceWrittenLabel"),
                                 [this](QPainter& painter) { paintWritten(painter); });
    // Over the written line, in the rows left for it above each written row.
    readingLine_ = new StripLine(panel_, QStringLiteral("sentenceReadingLabel"),
                                 [this](QPainter& painter) { paintReading(painter); });
    romajiLine_ = new StripLine(panel_, QStringLiteral("sentenceRomajiLabel"),
                                [this](QPainter& painter) { paintRomaji(painter); });
}

// Once the whole form has been drawn smaller: scaleForm places the lines after their room, over
// where a layout at once would have put them.
bool SentenceStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Resize && !layoutDue_) {
        layoutDue_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                layoutDue_ = false;
                layOut();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

StripOptions SentenceStrip::options() const {
    return {readingOption_->isChecked(), romajiOption_->isChecked(), examOption_->isChecked(),
            examMinutesBox_->currentData().toInt(),
            ownOption_->isChecked() ? SentenceSource::Own : SentenceSource::Bundled};
}

void SentenceStrip::showOptions(const StripOptions& options) {
    readingOption_->setChecked(options.readingShown);
    romajiOption_->setChecked(options.romajiShown);
    const int index = examMinutesBox_->findData(options.examMinutes);
    if (index >= 0) examMinutesBox_->setCurrentIndex(index);
    examOption_->setChecked(options.exam);
    (options.sentences == SentenceSource::Own ? ownOption_ : bundledOption_)->setChecked(true);
}

void SentenceStrip::lockChoices(bool locked) {
    examLocked_ = locked;
    examOption_->setEnabled(!locked);
    examMinutesBox_->setEnabled(!locked && examOption_->isChecked());
    for (QWidget* choice : std::initializer_list<QWidget*>{bundledOption_, ownOption_, loadButton_}) {
        choice->setEnabled(!locked);
    }
}

void SentenceStrip::showSentence(const Sentence& sentence, const SentenceGuide& guide) {
    written_.clear();
    readings_.clear();
    readingStarts_.clear();
    QString reading;
    for (const SentencePart& part : sentence.parts) {
        written_.push_back(toQString(part.written));
        readings_.push_back(toQString(part.reading));
        readingStarts_.push_back(length(reading));
        reading += readings_.back();
    }
    writtenLine_->setText(toQString(sentence.written()));
    readingLine_->setText(reading);
    romajiTyped_ = toQString(guide.romaji.typed);
    romajiRest_ = toQString(guide.romaji.rest);
    readingDone_ = guide.readingDone;
    partsDone_ = guide.partsDone;
    layOut();
}

void SentenceStrip::moveGuide(const SentenceGuide& guide) {
    const bool writtenMoved = guide.partsDone != partsDone_;
    const bool readingMoved = guide.readingDone != readingDone_;
    romajiTyped_ = toQString(guide.romaji.typed);
    romajiRest_ = toQString(guide.romaji.rest);
    readingDone_ = guide.readingDone;
    partsDone_ = guide.partsDone;
    // Another spelling may be longer than the room kept for the romaji: then all is laid out anew.
    if (romajiRowsNeeded() > layout_.romajiRows && romajiOption_->isChecked()) {
        layOut();
        repaint();
        return;
    }
    markLines();
    romajiLine_->repaint();
    if (writtenMoved) writtenLine_->repaint();
    if (readingMoved && readingLine_->isVisible()) readingLine_->repaint();
}

int SentenceStrip::romajiRowsNeeded() const {
    const int letters = length(romajiTyped_) + length(romajiRest_);
    return (letters + layout_.romajiPerRow - 1) / layout_.romajiPerRow;
}

// The faces and places for the sentence and the lines shown, the lines in the middle of the room.
void SentenceStrip::layOut() {
    const QRect room = panel_->rect().adjusted(panelPadding, panelPadding, -panelPadding, -panelPadding);
    const bool readingShown = readingOption_->isChecked();
    const bool romajiShown = romajiOption_->isChecked();
    const int romajiLength = length(romajiTyped_) + length(romajiRest_);
    layout_ = fittedLayout(designFont(msGothic, 12, false), designFont(courierNew, 12, true), written_, readings_,
                           romajiLength, readingShown, romajiShown, room.size());
    const int gap = layout_.romajiRows > 0 && layout_.rowCount > 0 ? romajiGap : 0;
    const int height = layout_.partsHeight() + gap + layout_.romajiHeight();
    const int top = room.top() + std::max(0, (room.height() - height) / 2);
    const QRect parts(room.left(), top, room.width(), layout_.partsHeight());
    writtenLine_->setGeometry(parts);
    writtenLine_->setFont(layout_.writtenFont);
    readingLine_->setGeometry(parts);
    readingLine_->setFont(layout_.readingFont);
    readingLine_->setVisible(readingShown);
    readingLine_->raise();
    romajiLine_->setGeometry(room.left(), top + layout_.partsHeight() + gap, room.width(), layout_.romajiHeight());
    romajiLine_->setFont(layout_.romajiFont);
    romajiLine_->setVisible(romajiShown);
    markLines();
    panel_->update();
}

// What each line marks as typed, its text where it changes with the spelling, and where its
// text is drawn.
void SentenceStrip::markLines() {
    int writtenDone = 0;
    for (int i = 0; i < std::min(partsDone_, static_cast<int>(written_.size())); ++i) writtenDone += length(written_[i]);
    writtenLine_->setMarked(writtenDone);
    readingLine_->setMarked(readingDone_);
    romajiLine_->setText(romajiTyped_ + romajiRest_);
    romajiLine_->setMarked(length(romajiTyped_));

    QRect writtenInk;
    QRect readingInk;
    for (const PartPlace& place : layout_.parts) {
        const int rowTop = place.row * layout_.rowHeight();
        readingInk |= QRect(place.left, rowTop, place.width, layout_.readingHeight);
        writtenInk |= QRect(place.left, rowTop + layout_.readingHeight, place.width, layout_.writtenHeight);
    }
    writtenLine_->setInkRect(writtenInk);
    readingLine_->setInkRect(readingInk);
    const int rows = romajiRowsNeeded();
    const int across = std::min(length(romajiLine_->text()), layout_.romajiPerRow);
    const int letterWidth = QFontMetrics(layout_.romajiFont).horizontalAdvance(QLatin1Char('m'));
    romajiLine_->setInkRect(rows == 0 ? QRect() : QRect(0, 0, across * letterWidth, rows * layout_.romajiLineHeight));
}

// Each part in the middle of its box, the current one underlined.
void SentenceStrip::paintWritten(QPainter& painter) const {
    painter.setFont(layout_.writtenFont);
    const QFontMetrics metrics(layout_.writtenFont);
    for (std::size_t i = 0; i < written_.size(); ++i) {
        const PartPlace& place = layout_.parts[i];
        const int width = metrics.horizontalAdvance(written_[i]);
        const int left = place.left + (place.width - width) / 2;
        const int baseline = place.row * layout_.rowHeight() + layout_.readingHeight + metrics.ascent();
        const bool done = static_cast<int>(i) < partsDone_;
        drawMarked(painter, left, baseline, written_[i], done ? length(written_[i]) : 0, aheadColor);
        if (static_cast<int>(i) == partsDone_) {
            painter.setPen(toQColor(typedColor));
            painter.drawLine(left, baseline + metrics.descent() - 1, left + width, baseline + metrics.descent() - 1);
        }
    }
}

// Each part's reading over its written part, marked up to the kana typed in full.
void SentenceStrip::paintReading(QPainter& painter) const {
    painter.setFont(layout_.readingFont);
    const QFontMetrics metrics(layout_.readingFont);
    for (std::size_t i = 0; i < readings_.size(); ++i) {
        const PartPlace& place = layout_.parts[i];
        const int left = place.left + (place.width - metrics.horizontalAdvance(readings_[i])) / 2;
        const int baseline = place.row * layout_.rowHeight() + metrics.ascent();
        drawMarked(painter, left, baseline, readings_[i], readingDone_ - readingStarts_[i], aheadColor);
    }
}

// The romaji in rows of equal letters, the typed ones first.
void SentenceStrip::paintRomaji(QPainter& painter) const {
    painter.setFont(layout_.romajiFont);
    const QFontMetrics metrics(layout_.romajiFont);
    const QString romaji = romajiTyped_ + romajiRest_;
    const int typed = length(romajiTyped_);
    for (int start = 0, row = 0; start < length(romaji); start += layout_.romajiPerRow, ++row) {
        const int baseline = row * layout_.romajiLineHeight + metrics.ascent();
        drawMarked(painter, 0, baseline, romaji.mid(start, layout_.romajiPerRow), typed - start, romajiRestColor);
    }
}

}  // namespace yubimaru
