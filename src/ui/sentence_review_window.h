#pragma once
// "自分の文章": where a learner's text, opened from a file or pasted, is read into sentences
// whose readings the learner checks and mends part by part before "保存" keeps them in the
// learner's sentence file. Parts that got no reading are marked; one left empty is shown and
// passed over. Text from the file or the learner is shown as plain text.

#include <QWidget>
#include <filesystem>

#include "owntext/own_sentence_file.h"
#include "owntext/text_reader.h"
#include "practice/sentence.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace yubimaru {

class SentenceReviewWindow : public QWidget {
    Q_OBJECT

public:
    SentenceReviewWindow(TextReader& reader, const OwnSentenceFile& own, QWidget* parent = nullptr);

    // Reads the text in `file` and shows its sentences; a text that cannot be read is said and
    // what is shown stays.
    void openText(const std::filesystem::path& file);
    // Shows `text`'s sentences in place of those shown.
    void showDrafts(const DraftText& text);
    // The sentences as shown now, with the learner's readings.
    SentenceList sentences() const;

signals:
    // The sentences were written to the learner's file.
    void saved();

private:
    void chooseFile();
    void readPasted();
    void showRead(const Expected<DraftText>& text);
    void readingEdited(QTreeWidgetItem* item, int column);
    void save();
    // The first part whose reading no key types, after saying which; null when there is none.
    QTreeWidgetItem* firstBadReading();
    bool mayReplaceShown();

    TextReader& reader_;
    const OwnSentenceFile& own_;
    QPlainTextEdit* pasteBox_;
    QLabel* analyserState_;
    QTreeWidget* tree_;
    QLabel* state_;
    QPushButton* saveButton_;
    bool unsaved_ = false;
};

}  // namespace yubimaru
