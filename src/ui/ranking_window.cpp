#include "ui/ranking_window.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "platform/fonts.h"
#include "ui/reset_window.h"

namespace yubimaru {

namespace {

const QColor nameText(0x00, 0x00, 0x80);
const QColor nameBackground = Qt::white;
const QColor recordBackground(0xFF, 0xFF, 0x00);

}  // namespace

RankingWindow::RankingWindow(const Ranking& ranking, SoundPlayer& sound, QWidget* parent)
    : FixedWindow("Form3", "ランキング", twipRect(4140, 1965, 5220, 5010), parent), ranking_(ranking), sound_(sound) {
    captionLabel(this, "Label1", 900, 120, "名前");
    captionLabel(this, "Label2", 3600, 120, "タイム");

    const LabelLook numberLook{designFont(msGothic, 12, true), Qt::AlignRight, {}, {}};
    const LabelLook nameLook{designFont(msGothic, 12, true), Qt::AlignLeft, nameText, nameBackground};
    const LabelLook timeLook{designFont(msGothic, 14.25, true), Qt::AlignRight, toQColor(0xFFFF00), Qt::black};
    const LabelLook starLook{designFont(msPGothic, 14.25, false), Qt::AlignLeft, QColor(0xFF, 0x00, 0x00), {}};
    for (int i = 0; i < Ranking::placeCount; ++i) {
        const int top = 360 + 360 * i;
        // The place number stands right-aligned against the left edge of the names.
        placedLabel(this, QString("Label3_%1").arg(i), twipRect(360, top, 375, 270), QString::number(i + 1),
                    numberLook);
        nameLabels_[i] =
            placedLabel(this, QString("nameLabel_%1").arg(i), twipRect(900, top, 2535, 315), "Label1", nameLook);
        timeLabels_[i] =
            placedLabel(this, QString("timeLabel_%1").arg(i), twipRect(3600, top, 1455, 315), "Label2", timeLook);
        starLabels_[i] =
            placedLabel(this, QString("starLabel_%1").arg(i), twipRect(120, top - 60, 285, 315), "★", starLook);
        starLabels_[i]->hide();
    }

    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName("newNameText");
    nameBox_->setGeometry(twipRect(360, 4080, 3075, 315));

    auto* ok = control<QPushButton>(this, "OKButton", twipRect(3600, 4080, 1455, 435), "OK");
    connect(ok, &QPushButton::clicked, this, &RankingWindow::confirm);

    auto* reset = control<QPushButton>(this, "resetButton", twipRect(4020, 4620, 1035, 255), "Reset");

    resetWindow_ = new ResetWindow(this);
    connect(reset, &QPushButton::clicked, resetWindow_, [this] { showOnTop(resetWindow_); });
    connect(resetWindow_, &ResetWindow::resetConfirmed, this, &RankingWindow::resetConfirmed);
}

void RankingWindow::showRankingFromCommand() {
    fillPlaces("");
    markPlace(std::nullopt);
    nameBox_->hide();
    showOnTop(this);
}

void RankingWindow::showRankingAfterRun(std::optional<int> recordPlace) {
    if (recordPlace) sound_.play("newrecord.wav", false);
    fillPlaces(" ");
    markPlace(recordPlace);
    // The box keeps whatever was typed last, so a returning user finds the name there.
    nameBox_->setVisible(recordPlace.has_value());
    showOnTop(this);
}

void RankingWindow::showStoredName(int place, const QString& name) {
    if (place < 0 || place >= Ranking::placeCount) return;
    nameLabels_[place]->setText(name);
}

void RankingWindow::showMergedPlaces(std::optional<int> recordPlace) {
    fillPlaces(namePrefix_);
    markPlace(recordPlace);
    if (!recordPlace) nameBox_->hide();
}

void RankingWindow::showCleared() {
    for (int i = 0; i < Ranking::placeCount; ++i) {
        nameLabels_[i]->setText("");
        timeLabels_[i]->setText("");
    }
    markPlace(std::nullopt);
    nameBox_->hide();
}

QString RankingWindow::typedName() const { return nameBox_->text(); }

void RankingWindow::fillPlaces(const QString& namePrefix) {
    namePrefix_ = namePrefix;
    const auto& places = ranking_.places();
    for (int i = 0; i < Ranking::placeCount; ++i) {
        nameLabels_[i]->setText(namePrefix + QString::fromStdString(places[i].name));
        timeLabels_[i]->setText(QString::fromStdString(ranking_.timeText(i)));
    }
}

// Stars the given place with its name in yellow; every other place stands plain.
void RankingWindow::markPlace(std::optional<int> place) {
    for (int i = 0; i < Ranking::placeCount; ++i) {
        const bool marked = place == i;
        starLabels_[i]->setVisible(marked);
        setColors(nameLabels_[i], nameText, marked ? recordBackground : nameBackground);
    }
}

void RankingWindow::confirm() {
    emit okPressed(nameBox_->text());
    markPlace(std::nullopt);
    hide();
    emit closed();
}

}  // namespace yubimaru
