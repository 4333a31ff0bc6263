#pragma once
// The keyboard heat map: the 39 keys in the rows and places of the main window's keyboard
// picture, each filled by the step of the scale its figure falls in and printed with its
// character and figure ("---" and grey without data), and under it a legend of the steps with
// their ranges, the best end marked "良い". Colour is never the only signal: every key prints
// its figure and names it to a screen reader.

#include <QString>
#include <QWidget>
#include <array>

#include "practice/keyboard_model.h"
#include "practice/per_key.h"
#include "ui/heat_scale.h"

class QLabel;

namespace yubimaru {

class KeyHeatMap : public QWidget {
public:
    explicit KeyHeatMap(QWidget* parent = nullptr);

    // Shows every key's figure; `figureName` names the figure to a screen reader ("正解率").
    void showFigures(const PerKey<KeyFigureCell>& cells, const HeatScale& scale, const QString& figureName);

    QSize sizeHint() const override { return minimumSize(); }

private:
    PerKey<QLabel*> keyLabels_;                        // heatKey_(k - 1)
    std::array<QLabel*, heatStepCount> stepLabels_{};  // heatLegend_(step), best first
    QLabel* bestLabel_ = nullptr;                      // "良い"
    QLabel* worstLabel_ = nullptr;                     // "苦手"
};

}  // namespace yubimaru
