#pragma once
// The progress chart, drawn with QPainter: the figure of each charted run (seconds per question
// or characters per minute, see progress_series.h) as a point, in time order and evenly
// spaced, with the moving average over the last runs as a line and the best run ringed; under it a smaller panel of
// each run's accuracy on the same time axis, dated where a new day begins. Hovering a point shows its run as a tooltip.
// A period without such runs says "まだ記録がありません".

#include <QString>
#include <QWidget>
#include <optional>

#include "ui/progress_series.h"

namespace yubimaru {

class ProgressChart : public QWidget {
public:
    explicit ProgressChart(QWidget* parent = nullptr);

    void showSeries(ProgressSeries series);
    const ProgressSeries& series() const { return series_; }

    // Where point i stands in the upper panel, and the tooltip at a place in the widget (empty
    // away from every point).
    QPointF pointCenter(std::size_t i) const;
    QString toolTipAt(const QPoint& place) const;

    QSize minimumSizeHint() const override { return {300, 190}; }
    QSize sizeHint() const override { return {420, 240}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Range {
        double low = 0;
        double high = 1;
    };
    bool inSeconds() const { return series_.measure == ProgressMeasure::SecondsPerQuestion; }
    QRectF timePanel() const;
    QRectF accuracyPanel() const;
    std::size_t drawStep(const QRectF& panel) const;
    double xOf(std::size_t i) const;
    static double yOf(const QRectF& panel, const Range& range, double value);
    std::optional<std::size_t> pointNear(const QPoint& place) const;

    void drawPanelFrame(QPainter& painter, const QRectF& panel, const Range& range, int decimals) const;
    void drawTimes(QPainter& painter) const;
    void drawAccuracy(QPainter& painter) const;
    void drawDates(QPainter& painter) const;
    void drawKey(QPainter& painter) const;

    ProgressSeries series_;
    Range timeRange_;
    Range accuracyRange_;
};

}  // namespace yubimaru
