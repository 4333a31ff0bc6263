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

    for (int i = 0; i < Ranking::placeCount; ++i) {
        const int top = 360 + 360 * i;

        // The place number stands right-aligned against the left edge of the names.
        auto* number = new QLabel(QString::number(i + 1), this);
        number->setObjectName(QString("Label3_%1").arg(i));
        number->setFont(designFont(msGothic, 12, true));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->adjustSize();
        number->move(pixels(735) - number->width(), pixels(top));

        nameLabels_[i] = placedLabel(this, QString("nameLabel_%1").arg(i), twipRect(900, top, 2535, 315), "Label1",
                                     {designFont(msGothic, 12, true), Qt::AlignLeft, nameText, nameBackground});
        timeLabels_[i] =
            placedLabel(this, QString("timeLabel_%1").arg(i), twipRect(3600, top, 1455, 315), "Label2",
                        {designFont(msGothic, 14.25, true), Qt::AlignRight, toQColor(0xFFFF00), Qt::black});

        auto* star = new QLabel("★", this);
        star->setObjectName(QString("starLabel_%1").arg(i));
        star->setFont(designFont(msPGothic, 14.25, false));
        QPalette palette = star->palette();
        palette.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
        star->setPalette(palette);
        star->adjustSize();
        star->move(pixels(120), pixels(300 + 360 * i));
        star->hide();
        starLabels_[i] = star;
    }

    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName("newNameText");
    nameBox_->setGeometry(twipRect(360, 4080, 3075, 315));

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setGeometry(twipRect(3600, 4080, 1455, 435));
    connect(ok, &QPushButton::clicked, this, &RankingWindow::confirm);

    auto* reset = new QPushButton("Reset", this);
    reset->setObjectName("resetButton");
    reset->setGeometry(twipRect(4020, 4620, 1035, 255));

    resetWindow_ = new ResetWindow(this);
    connect(reset, &QPushButton::clicked, resetWindow_, [this] { showOnTop(resetWindow_); });
    connect(resetWindow_, &ResetWindow::resetConfirmed, this, &RankingWindow::resetConfirmed);
}

void RankingWindow::showRankingFromCommand() {
    fillPlaces("");
    nameBox_->hide();
    nameBoxOpen_ = false;
    showOnTop(this);
}

void RankingWindow::showRankingAfterRun(std::optional<int> recordPlace) {
    if (recordPlace) sound_.play("newrecord.wav", false);
    fillPlaces(" ");
    markPlace(recordPlace);
    // The box keeps whatever was typed last, so a returning user finds the name there.
    nameBoxOpen_ = recordPlace.has_value();
    nameBox_->setVisible(nameBoxOpen_);
    showOnTop(this);
}

void RankingWindow::showStoredName(int place, const QString& name) {
    if (place < 0 || place >= Ranking::placeCount) return;
    nameLabels_[place]->setText(name);
}

void RankingWindow::showMergedPlaces(std::optional<int> recordPlace) {
    fillPlaces(namePrefix_);
    if (!markedPlace_) return;
    markPlace(recordPlace);
    if (recordPlace) return;
    nameBoxOpen_ = false;
    nameBox_->hide();
}

void RankingWindow::showCleared() {
    for (int i = 0; i < Ranking::placeCount; ++i) {
        nameLabels_[i]->setText("");
        timeLabels_[i]->setText("");
    }
    // The record the name box was opened for is gone with the table: a name typed now
    // would land on an emptied place.
    markPlace(std::nullopt);
    nameBoxOpen_ = false;
    nameBox_->hide();
}

std::optional<QString> RankingWindow::typedName() const {
    if (!nameBoxOpen_) return std::nullopt;
    return nameBox_->text();
}

void RankingWindow::fillPlaces(const QString& namePrefix) {
    namePrefix_ = namePrefix;
    const auto& places = ranking_.places();
    for (int i = 0; i < Ranking::placeCount; ++i) {
        nameLabels_[i]->setText(namePrefix + QString::fromStdString(places[i].name));
        timeLabels_[i]->setText(QString::fromStdString(ranking_.timeText(i)));
    }
}

void RankingWindow::markPlace(std::optional<int> place) {
    if (markedPlace_) {
        starLabels_[*markedPlace_]->hide();
        setColors(nameLabels_[*markedPlace_], nameText, nameBackground);
    }
    markedPlace_.reset();
    if (!place || *place < 0 || *place >= Ranking::placeCount) return;
    markedPlace_ = place;
    starLabels_[*place]->show();
    setColors(nameLabels_[*place], nameText, recordBackground);
}

void RankingWindow::confirm() {
    const bool naming = nameBoxOpen_;
    nameBoxOpen_ = false;
    if (naming) emit nameConfirmed(nameBox_->text());
    markPlace(std::nullopt);
    hide();
    emit closed();
}

}  // namespace yubimaru
