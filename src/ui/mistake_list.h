#pragma once
// The keys hit by mistake: one row per pair of the period, most frequent first — the asked
// key, an arrow and what was pressed instead (after the kana it happened in most, for かな and
// ことば: "し: D → F"), how many times, and how the two keys lie to each other. Each row also carries its whole text as
// one line for a screen reader.

#include <QTreeWidget>
#include <vector>

#include "history/history_overview.h"

namespace yubimaru {

class MistakeList : public QTreeWidget {
public:
    explicit MistakeList(QWidget* parent = nullptr);

    void showPairs(const std::vector<MistakePair>& pairs);

    QSize sizeHint() const override { return {250, 220}; }
};

}  // namespace yubimaru
