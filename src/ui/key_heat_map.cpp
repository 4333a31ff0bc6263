#include "ui/key_heat_map.h"

#include <QLabel>
#include <algorithm>

#include "platform/fonts.h"
#include "ui/form_layout.h"

namespace yubimaru {

namespace {

// The keyboard picture's twips drawn at 1.5 times the main window's size, so a key holds its
// character and a figure of five characters; the first row's first key at the corner.
constexpr int mapPixels(int twips) { return twips / 10; }
constexpr int mapLeft = 180;
constexpr int mapTop = 300;
constexpr int keyPixels = mapPixels(keySize);
constexpr int mapWidth = mapPixels(keyRows[0].firstLeft - mapLeft + 10 * keyStep + keySize);
constexpr int mapHeight = mapPixels(keyRows[3].top - mapTop + keySize);

constexpr int legendGap = 8;
constexpr int legendHeight = 22;
constexpr int endWidth = 34;
constexpr int stepWidth = (mapWidth - 2 * endWidth) / heatStepCount;

}  // namespace

KeyHeatMap::KeyHeatMap(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("keyHeatMap"));
    setAccessibleName(QStringLiteral("キーボード"));
    const LabelLook keyLook{designFont(msGothic, 9.75, true), Qt::AlignHCenter, Qt::black, toQColor(noDataColor), true};
    for (const KeyRow& row : keyRows) {
        for (std::size_t column = 0; column < row.keys.size(); ++column) {
            const KeyIndex k = keyOfChar(row.keys.substr(column, 1));
            const QRect place(mapPixels(row.firstLeft - mapLeft + static_cast<int>(column) * keyStep),
                              mapPixels(row.top - mapTop), keyPixels, keyPixels);
            keyLabels_[k] = placedLabel(this, QStringLiteral("heatKey_%1").arg(k - 1), place, QString(), keyLook);
        }
    }

    const int legendTop = mapHeight + legendGap;
    const LabelLook endLook{font(), Qt::AlignHCenter, {}, {}};
    bestLabel_ = placedLabel(this, QStringLiteral("heatLegendBest"), QRect(0, legendTop, endWidth, legendHeight),
                             QStringLiteral("良い"), endLook);
    const LabelLook stepLook{font(), Qt::AlignHCenter, Qt::black, toQColor(noDataColor), true};
    for (int step = 0; step < heatStepCount; ++step) {
        stepLabels_[step] =
            placedLabel(this, QStringLiteral("heatLegend_%1").arg(step),
                        QRect(endWidth + step * stepWidth, legendTop, stepWidth, legendHeight), QString(), stepLook);
    }
    worstLabel_ = placedLabel(this, QStringLiteral("heatLegendWorst"),
                              QRect(endWidth + heatStepCount * stepWidth, legendTop, endWidth, legendHeight),
                              QStringLiteral("苦手"), endLook);
    setMinimumSize(mapWidth, legendTop + legendHeight);
}

void KeyHeatMap::showFigures(const PerKey<KeyFigureCell>& cells, const HeatScale& scale, const QString& figureName) {
    for (const KeyIndex k : drillKeys) {
        const QString character = QString::fromStdString(charOfKey(k));
        const QString figure = QString::fromStdString(cells[k].text);
        QLabel* label = keyLabels_[k];
        label->setText(character + QLatin1Char('\n') + figure);
        label->setAccessibleName(QStringLiteral("%1 %2 %3").arg(character, figureName, figure));
        const auto step = scale.stepOf(cells[k].hundredths);
        if (step) {
            setColors(label, toQColor(scale.textColorOf(*step)), toQColor(scale.colorOf(*step)));
        } else {
            setColors(label, Qt::black, toQColor(noDataColor));
        }
    }

    const int stepsShown = static_cast<int>(scale.steps.size());
    for (int step = 0; step < heatStepCount; ++step) {
        QLabel* label = stepLabels_[step];
        label->setVisible(step < stepsShown);
        if (step >= stepsShown) continue;
        const QString range = QString::fromStdString(stepRangeText(scale.steps[step]));
        label->setText(range);
        label->setAccessibleName(QStringLiteral("%1 %2段目 %3").arg(figureName).arg(step + 1).arg(range));
        setColors(label, toQColor(scale.textColorOf(step)), toQColor(scale.colorOf(step)));
    }
    // The worst end stands right after the last step shown; without steps there is no end.
    bestLabel_->setVisible(stepsShown > 0);
    worstLabel_->move(endWidth + std::max(stepsShown, 1) * stepWidth, worstLabel_->y());
    worstLabel_->setVisible(stepsShown > 1);
}

}  // namespace yubimaru
