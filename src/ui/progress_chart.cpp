#include "ui/progress_chart.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "ui/plain_text.h"
#include "ui/records_texts.h"

namespace yubimaru {

namespace {

// Okabe–Ito colours, told apart with every common colour-vision deficiency.
const QColor pointColor(0x00, 0x72, 0xB2);
const QColor averageColor(0xD5, 0x5E, 0x00);
const QColor bestColor(0x00, 0x00, 0x00);
const QColor gridColor(0xD8, 0xD8, 0xD8);

constexpr double axisWidth = 40;
constexpr double rightMargin = 10;
constexpr double keyHeight = 18;
constexpr double datesHeight = 16;
constexpr double panelGap = 10;
constexpr double pointRadius = 3;
constexpr double hoverRadius = 8;

QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("progressChart"));
    setAccessibleName(QStringLiteral("推移"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ProgressChart::showSeries(ProgressSeries series) {
    series_ = std::move(series);
    timeRange_ = {};
    accuracyRange_ = {0.8, 1.0};
    if (!series_.points.empty()) {
        double low = series_.points.front().value;
        double high = low;
        for (const ProgressPoint& p : series_.points) {
            low = std::min({low, p.value, p.movingAverage});
            high = std::max({high, p.value, p.movingAverage});
            if (p.accuracy) accuracyRange_.low = std::min(accuracyRange_.low, std::floor(*p.accuracy * 10) / 10);
        }
        // Seconds a question to a tenth, characters a minute to a whole one.
        const double unit = inSeconds() ? 0.1 : 1.0;
        timeRange_ = {std::max(0.0, std::floor(low / unit) * unit - unit), std::ceil(high / unit) * unit + unit};
    }
    // A screen reader hears what the picture says: how many runs, the last average, the best.
    QString summary = QStringLiteral("まだ記録がありません");
    if (!series_.points.empty()) {
        const ProgressPoint& best = series_.points[*series_.best];
        const QString each = inSeconds() ? QStringLiteral("1問 ") : QString();
        summary = QStringLiteral("%1回。直近%2回の平均 %3%4。最高 %3%5（%6）")
                      .arg(series_.points.size())
                      .arg(movingAverageRuns)
                      .arg(each, qText(measureText(series_.measure, series_.points.back().movingAverage)),
                           qText(measureText(series_.measure, best.value)),
                           qText(dateTimeText(localTimeOf(best.run.startedMs, best.run.utcOffsetMinutes))));
    }
    setAccessibleDescription(summary);
    update();
}

QRectF ProgressChart::timePanel() const {
    const double top = keyHeight + 4;
    const double room = height() - top - datesHeight - panelGap;
    return {axisWidth, top, width() - axisWidth - rightMargin, std::max(10.0, room * 0.68)};
}

QRectF ProgressChart::accuracyPanel() const {
    const QRectF upper = timePanel();
    const double top = upper.bottom() + panelGap;
    return {upper.left(), top, upper.width(), std::max(10.0, height() - datesHeight - top)};
}

double ProgressChart::xOf(std::size_t i) const {
    const QRectF panel = timePanel();
    return panel.left() + (static_cast<double>(i) + 0.5) * panel.width() / static_cast<double>(series_.points.size());
}

double ProgressChart::yOf(const QRectF& panel, const Range& range, double value) {
    const double share = range.high > range.low ? (value - range.low) / (range.high - range.low) : 0.5;
    return panel.bottom() - std::clamp(share, 0.0, 1.0) * panel.height();
}

QPointF ProgressChart::pointCenter(std::size_t i) const {
    return {xOf(i), yOf(timePanel(), timeRange_, series_.points.at(i).value)};
}

std::optional<std::size_t> ProgressChart::pointNear(const QPoint& place) const {
    std::optional<std::size_t> nearest;
    double nearestDistance = hoverRadius;
    for (std::size_t i = 0; i < series_.points.size(); ++i) {
        const ProgressPoint& p = series_.points[i];
        // A point answers in either panel, by its time or by its accuracy.
        QPointF centers[2] = {pointCenter(i), {xOf(i), yOf(accuracyPanel(), accuracyRange_, p.accuracy.value_or(0))}};
        for (const QPointF& center : centers) {
            const double distance = std::hypot(center.x() - place.x(), center.y() - place.y());
            if (distance <= nearestDistance) {
                nearestDistance = distance;
                nearest = i;
            }
        }
    }
    return nearest;
}

QString ProgressChart::toolTipAt(const QPoint& place) const {
    const auto i = pointNear(place);
    if (!i) return {};
    QString text = qText(pointTooltip(series_.points[*i], series_.measure));
    if (series_.best == i) text += QStringLiteral("\n最高記録");
    return text;
}

bool ProgressChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), plainToolTip(text), this);
        }
        return true;
    }
    return QWidget::event(event);
}

void ProgressChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    if (series_.points.empty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("まだ記録がありません"));
        return;
    }
    drawKey(painter);
    drawPanelFrame(painter, timePanel(), timeRange_, inSeconds() ? 2 : 0);
    drawPanelFrame(painter, accuracyPanel(), accuracyRange_, 2);
    drawTimes(painter);
    drawAccuracy(painter);
    drawDates(painter);
}

// The key above the chart: what the points, the line and the ring stand for.
void ProgressChart::drawKey(QPainter& painter) const {
    const QFontMetricsF metrics(font());
    const double middle = keyHeight / 2 + 1;
    double x = axisWidth;
    painter.setPen(Qt::NoPen);
    painter.setBrush(pointColor);
    painter.drawEllipse(QPointF(x + 4, middle), pointRadius, pointRadius);
    painter.setPen(palette().color(QPalette::WindowText));
    const QString points = inSeconds() ? QStringLiteral("1問あたりの秒数") : QStringLiteral("1分あたりの文字数");
    painter.drawText(QPointF(x + 11, middle + metrics.ascent() / 2 - 1), points);
    x += 11 + metrics.horizontalAdvance(points) + 12;

    painter.setPen(QPen(averageColor, 2));
    painter.drawLine(QPointF(x, middle), QPointF(x + 16, middle));
    painter.setPen(palette().color(QPalette::WindowText));
    const QString average = QStringLiteral("直近%1回の平均").arg(movingAverageRuns);
    painter.drawText(QPointF(x + 20, middle + metrics.ascent() / 2 - 1), average);
    x += 20 + metrics.horizontalAdvance(average) + 12;

    painter.setPen(QPen(bestColor, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(x + 5, middle), pointRadius + 3, pointRadius + 3);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(x + 14, middle + metrics.ascent() / 2 - 1), QStringLiteral("最高"));
}

void ProgressChart::drawPanelFrame(QPainter& painter, const QRectF& panel, const Range& range, int decimals) const {
    const QFontMetricsF metrics(font());
    for (double value : {range.low, (range.low + range.high) / 2, range.high}) {
        const double y = yOf(panel, range, value);
        painter.setPen(gridColor);
        painter.drawLine(QPointF(panel.left(), y), QPointF(panel.right(), y));
        painter.setPen(palette().color(QPalette::WindowText));
        const QString text = QString::number(value, 'f', decimals);
        painter.drawText(QPointF(panel.left() - 4 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2 - 1),
                         text);
    }
    painter.setPen(Qt::gray);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(panel);
}

// Runs drawn per pixel column at most: beyond two, the dots lie on one another and only cost
// time (five years of runs are some 180 000 points); every step-th run is drawn instead.
std::size_t ProgressChart::drawStep(const QRectF& panel) const {
    const double columns = std::max(1.0, panel.width() * 2);
    return std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(series_.points.size()) / columns));
}

void ProgressChart::drawTimes(QPainter& painter) const {
    const QRectF panel = timePanel();
    const std::size_t step = drawStep(panel);
    QPainterPath average;
    for (std::size_t i = 0; i < series_.points.size(); i += step) {
        const QPointF at(xOf(i), yOf(panel, timeRange_, series_.points[i].movingAverage));
        if (i == 0) {
            average.moveTo(at);
        } else {
            average.lineTo(at);
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(pointColor);
    for (std::size_t i = 0; i < series_.points.size(); i += step) {
        painter.drawEllipse(pointCenter(i), pointRadius, pointRadius);
    }
    painter.setPen(QPen(averageColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(average);

    const QPointF best = pointCenter(*series_.best);
    painter.setPen(QPen(bestColor, 1.5));
    painter.drawEllipse(best, pointRadius + 3, pointRadius + 3);
    const QString label = QStringLiteral("最高");
    const QFontMetricsF metrics(font());
    const double labelX = std::clamp(best.x() - metrics.horizontalAdvance(label) / 2, panel.left() + 2,
                                     panel.right() - metrics.horizontalAdvance(label) - 2);
    // Below the ring when the panel's floor is far enough (the best seconds are the lowest
    // point, so there may be no room under it); otherwise above.
    const double below = best.y() + pointRadius + 4 + metrics.ascent();
    const double labelY = below < panel.bottom() - 2 ? below : best.y() - pointRadius - 6;
    painter.drawText(QPointF(labelX, labelY), label);
}

void ProgressChart::drawAccuracy(QPainter& painter) const {
    const QRectF panel = accuracyPanel();
    const double barWidth =
        std::max(1.0, std::min(6.0, panel.width() / static_cast<double>(series_.points.size()) * 0.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(pointColor);
    for (std::size_t i = 0; i < series_.points.size(); i += drawStep(panel)) {
        const auto& accuracy = series_.points[i].accuracy;
        if (!accuracy) continue;
        const double y = yOf(panel, accuracyRange_, *accuracy);
        painter.drawRect(QRectF(xOf(i) - barWidth / 2, y, barWidth, panel.bottom() - y));
    }
    // The panel's name in the corner, on white so no bar runs through it.
    const QFontMetricsF metrics(font());
    const QString name = QStringLiteral("正解率");
    const QRectF nameBox(panel.left() + 1, panel.top() + 1, metrics.horizontalAdvance(name) + 6, metrics.height());
    painter.fillRect(nameBox, QColor(255, 255, 255, 220));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(nameBox, Qt::AlignCenter, name);
}

// The date under the first run of each day, where it does not run into the date before.
void ProgressChart::drawDates(QPainter& painter) const {
    const QRectF panel = accuracyPanel();
    const QFontMetricsF metrics(font());
    painter.setPen(palette().color(QPalette::WindowText));
    std::string previousDate;
    double freeFrom = panel.left() - axisWidth;
    for (std::size_t i = 0; i < series_.points.size(); ++i) {
        const RunSummary& run = series_.points[i].run;
        const LocalTime local = localTimeOf(run.startedMs, run.utcOffsetMinutes);
        const std::string date = dateText(local);
        if (date == previousDate) continue;
        previousDate = date;
        const QString text = qText(shortDateText(local));
        const double textWidth = metrics.horizontalAdvance(text);
        const double left = std::min(xOf(i) - textWidth / 2, width() - textWidth - 1);
        if (left < freeFrom) continue;
        painter.drawLine(QPointF(xOf(i), panel.bottom()), QPointF(xOf(i), panel.bottom() + 3));
        painter.drawText(QPointF(left, panel.bottom() + 3 + metrics.ascent()), text);
        freeFrom = left + textWidth + 6;
    }
}

}  // namespace yubimaru
