#include "ui/mistake_list.h"

#include <QHeaderView>
#include <QString>

#include "practice/key_relation.h"
#include "ui/records_texts.h"

namespace yubimaru {

namespace {

enum Column { PairColumn, CountColumn, RelationColumn };

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

MistakeList::MistakeList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("mistakeList"));
    setAccessibleName(QStringLiteral("打ち間違えたキー"));
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("問題 → 入力"), QStringLiteral("回数"), QStringLiteral("関係")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(PairColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(CountColumn, QHeaderView::ResizeToContents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void MistakeList::showPairs(const std::vector<MistakePair>& pairs) {
    clear();
    if (pairs.empty()) {
        auto* none = new QTreeWidgetItem(this, {QStringLiteral("打ち間違いはありません")});
        none->setFirstColumnSpanned(true);
        none->setData(PairColumn, Qt::AccessibleTextRole, none->text(PairColumn));
        return;
    }
    for (const MistakePair& pair : pairs) {
        const QString asked = qText(charOfKey(pair.asked));
        const QString pressed = qText(pressedKeyText(pair));
        const QString relation = qText(relationName(relationOf(pair.asked, pair.pressed)));
        // In かな and ことば runs the kana the pair happened in most goes first: "し: D → F".
        const QString kana = pair.kana.empty() ? QString() : qText(pair.kana);
        const QString keys = QStringLiteral("%1 → %2").arg(asked, pressed);
        auto* row = new QTreeWidgetItem(this, {kana.isEmpty() ? keys : QStringLiteral("%1: %2").arg(kana, keys),
                                               QString::number(pair.count), relation});
        row->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
        QString spoken = QStringLiteral("%1 のところで %2、%3回、%4").arg(asked, pressed).arg(pair.count).arg(relation);
        if (!kana.isEmpty()) spoken = QStringLiteral("%1 を打つとき、").arg(kana) + spoken;
        for (int column = PairColumn; column <= RelationColumn; ++column) {
            row->setData(column, Qt::AccessibleTextRole, spoken);
        }
    }
}

}  // namespace yubimaru
