#include "ui/sentence_review_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "practice/romaji_judge.h"
#include "ui/message_box.h"
#include "ui/plain_text.h"

namespace yubimaru {
namespace {

enum Column { WrittenColumn, ReadingColumn, NoteColumn };
constexpr int needsReadingRole = Qt::UserRole;

const QString needsReadingNote = QStringLiteral("読みを入れてください（空のままなら打たずに進みます）");
const QString passedOverNote = QStringLiteral("打たずに進みます");
const QString badReadingNote = QStringLiteral("ローマ字で打てるかなではありません");

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Only the reading column is edited.
class ReadingOnly : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != ReadingColumn || !index.parent().isValid()) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

// The learner's reading without the spaces the sentence file cuts parts by.
std::string readingOf(const QTreeWidgetItem& part) {
    QString reading = part.text(ReadingColumn);
    reading.remove(QChar(' ')).remove(QChar(0x3000));
    return reading.toStdString();
}

bool readable(const std::string& reading) { return reading.empty() || RomajiJudge::canAsk(reading); }

// Shows what the part's reading means: marked, passed over, wrong or nothing to say.
void markPart(QTreeWidgetItem& part) {
    const std::string reading = readingOf(part);
    const bool needsReading = part.data(WrittenColumn, needsReadingRole).toBool();
    QString note;
    if (!readable(reading)) {
        note = badReadingNote;
    } else if (reading.empty()) {
        note = needsReading ? needsReadingNote : passedOverNote;
    }
    part.setText(NoteColumn, note);
    const bool marked = !readable(reading) || (needsReading && reading.empty());
    const QBrush background = marked ? QBrush(QColor(255, 236, 179)) : QBrush();
    for (int column = WrittenColumn; column <= NoteColumn; ++column) part.setBackground(column, background);
}

void updateSentence(QTreeWidgetItem& sentence) {
    QString reading;
    int marked = 0;
    for (int i = 0; i < sentence.childCount(); ++i) {
        reading += qt(readingOf(*sentence.child(i)));
        if (!sentence.child(i)->text(NoteColumn).isEmpty() && sentence.child(i)->text(NoteColumn) != passedOverNote)
            ++marked;
    }
    sentence.setText(ReadingColumn, reading);
    sentence.setText(NoteColumn, marked ? QStringLiteral("確かめる部分: %1").arg(marked) : QString());
}

QTreeWidgetItem* sentenceItem(const DraftSentence& draft) {
    auto* sentence = new QTreeWidgetItem(QStringList{qt(draft.written())});
    for (const DraftPart& part : draft.parts) {
        auto* item = new QTreeWidgetItem(sentence, QStringList{qt(part.written), qt(part.reading)});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(WrittenColumn, needsReadingRole, part.needsReading);
        markPart(*item);
    }
    updateSentence(*sentence);
    return sentence;
}

}  // namespace

SentenceReviewWindow::SentenceReviewWindow(TextReader& reader, const OwnSentenceFile& own, QWidget* parent)
    : QWidget(parent, Qt::Window), reader_(reader), own_(own) {
    setObjectName("sentenceReviewWindow");
    setWindowTitle(QStringLiteral("自分の文章"));

    auto* openButton = new QPushButton(QStringLiteral("ファイルを開く…"), this);
    openButton->setObjectName("openTextButton");
    connect(openButton, &QPushButton::clicked, this, &SentenceReviewWindow::chooseFile);
    pasteBox_ = new QPlainTextEdit(this);
    pasteBox_->setObjectName("pasteBox");
    pasteBox_->setPlaceholderText(QStringLiteral("ここに文章を貼り付けることもできます"));
    pasteBox_->setFixedHeight(pasteBox_->fontMetrics().lineSpacing() * 4);
    auto* readButton = new QPushButton(QStringLiteral("貼り付けた文章を読む"), this);
    readButton->setObjectName("readPastedButton");
    connect(readButton, &QPushButton::clicked, this, &SentenceReviewWindow::readPasted);

    analyserState_ = new PlainLabel(this);
    analyserState_->setObjectName("analyserState");
    analyserState_->setWordWrap(true);
    analyserState_->hide();

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("sentenceTree");
    tree_->setHeaderLabels({QStringLiteral("書き方"), QStringLiteral("読み"), QStringLiteral("確認")});
    tree_->setUniformRowHeights(true);
    tree_->setItemDelegate(new ReadingOnly(tree_));
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree_->setColumnWidth(WrittenColumn, 260);
    tree_->setColumnWidth(ReadingColumn, 280);
    connect(tree_, &QTreeWidget::itemChanged, this, &SentenceReviewWindow::readingEdited);

    state_ = new PlainLabel(this);
    state_->setObjectName("reviewState");
    state_->setWordWrap(true);
    saveButton_ = new QPushButton(QStringLiteral("保存"), this);
    saveButton_->setObjectName("saveSentencesButton");
    saveButton_->setEnabled(false);
    connect(saveButton_, &QPushButton::clicked, this, &SentenceReviewWindow::save);
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName("closeReviewButton");
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* source = new QHBoxLayout;
    source->addWidget(openButton);
    source->addWidget(pasteBox_, 1);
    source->addWidget(readButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(state_, 1);
    buttons->addWidget(saveButton_);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(source);
    layout->addWidget(analyserState_);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    resize(780, 500);
}

void SentenceReviewWindow::chooseFile() {
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("文章を読み込む"), QString(),
                                                      QStringLiteral("テキスト (*.txt);;すべてのファイル (*)"));
    if (!file.isEmpty()) openText(file.toStdString());
}

void SentenceReviewWindow::openText(const std::filesystem::path& file) { showRead(reader_.readFile(file)); }

void SentenceReviewWindow::readPasted() { showRead(reader_.readPasted(pasteBox_->toPlainText().toStdString())); }

void SentenceReviewWindow::showRead(const Expected<DraftText>& text) {
    if (!text.ok()) {
        showMessageBox(this, text.failure().words());
        return;
    }
    if (mayReplaceShown()) showDrafts(text.value());
}

bool SentenceReviewWindow::mayReplaceShown() {
    if (!unsaved_) return true;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ゆびまる"),
                    QStringLiteral("まだ保存していない文章があります。新しい文章に置き換えますか？"),
                    QMessageBox::NoButton, this);
    box.setTextFormat(Qt::PlainText);
    QPushButton* replace = box.addButton(QStringLiteral("置き換える"), QMessageBox::DestructiveRole);
    box.setDefaultButton(box.addButton(QStringLiteral("やめる"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == replace;
}

void SentenceReviewWindow::showDrafts(const DraftText& text) {
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(text.sentences.size()));
    for (const DraftSentence& draft : text.sentences) items.append(sentenceItem(draft));
    tree_->addTopLevelItems(items);
    tree_->expandAll();
    analyserState_->setText(qt(text.analyserMissing));
    analyserState_->setVisible(!text.analyserMissing.empty());
    state_->setText(QStringLiteral("%1文を読み込みました。読みを確かめて「保存」を押してください。").arg(items.size()));
    saveButton_->setEnabled(!items.isEmpty());
    unsaved_ = !items.isEmpty();
}

void SentenceReviewWindow::readingEdited(QTreeWidgetItem* item, int column) {
    if (column != ReadingColumn || !item->parent()) return;
    const QSignalBlocker quiet(tree_);
    markPart(*item);
    updateSentence(*item->parent());
    unsaved_ = true;
}

SentenceList SentenceReviewWindow::sentences() const {
    SentenceList sentences;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem& item = *tree_->topLevelItem(i);
        Sentence sentence;
        for (int p = 0; p < item.childCount(); ++p)
            sentence.parts.push_back({item.child(p)->text(WrittenColumn).toStdString(), readingOf(*item.child(p))});
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

QTreeWidgetItem* SentenceReviewWindow::firstBadReading() {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* sentence = tree_->topLevelItem(i);
        for (int p = 0; p < sentence->childCount(); ++p) {
            QTreeWidgetItem* part = sentence->child(p);
            if (readable(readingOf(*part))) continue;
            showMessageBox(this, QStringLiteral("%1文目の「%2」の読み「%3」は、ローマ字で打てるかなではありません。"
                                                "ひらがなかカタカナで入れてください。")
                                     .arg(i + 1)
                                     .arg(part->text(WrittenColumn), part->text(ReadingColumn))
                                     .toStdString());
            return part;
        }
    }
    return nullptr;
}

void SentenceReviewWindow::save() {
    if (QTreeWidgetItem* bad = firstBadReading()) {
        tree_->setCurrentItem(bad, ReadingColumn);
        return;
    }
    SentenceList kept;
    std::size_t left = 0;
    for (Sentence& sentence : sentences()) {
        if (sentence.reading().empty()) {
            ++left;
        } else {
            kept.push_back(std::move(sentence));
        }
    }
    if (kept.empty()) {
        showMessageBox(this, "保存できる文がありません。読みを入れてから保存してください。");
        return;
    }
    const auto seen = own_.stamp();
    SaveChoice choice = SaveChoice::Add;
    if (seen) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("ゆびまる"),
                        QStringLiteral("「%1」には、もう自分の文章があります。読み込んだ文章を、その後ろに加えますか？"
                                       "それとも置き換えますか？")
                            .arg(qt(own_.path().filename().string())),
                        QMessageBox::NoButton, this);
        box.setTextFormat(Qt::PlainText);
        QPushButton* add = box.addButton(QStringLiteral("後ろに加える"), QMessageBox::AcceptRole);
        QPushButton* replace = box.addButton(QStringLiteral("置き換える"), QMessageBox::DestructiveRole);
        box.addButton(QStringLiteral("やめる"), QMessageBox::RejectRole);
        box.setDefaultButton(add);
        box.exec();
        if (box.clickedButton() != add && box.clickedButton() != replace) return;
        choice = box.clickedButton() == add ? SaveChoice::Add : SaveChoice::Replace;
    }
    const Status written = own_.save(kept, choice, seen);
    if (!written.ok()) {
        showMessageBox(this, written.failure().words());
        return;
    }
    unsaved_ = false;
    QString said =
        QStringLiteral("%1文を「%2」に保存しました。").arg(kept.size()).arg(qt(own_.path().filename().string()));
    if (left) said += QStringLiteral("読みのない%1文は保存していません。").arg(left);
    state_->setText(said);
    emit saved();
}

}  // namespace yubimaru
