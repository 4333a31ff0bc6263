#pragma once
// The sentence strip across the foot of the main window, shown while 文章 is chosen: the sentence
// asked in three lines, its reading standing over each written part as ruby does, its written form,
// and the romaji of the reading; what has been typed is marked in all three, so the written text
// fills in as the learner types. Each line is a label whose text is the line as it reads, for a
// screen reader; the label draws the marked line itself. Beside the lines: whether the reading and
// the romaji show, and the 検定 choice with its time; below them, which sentences 文章 asks (the
// bundled ones or the learner's own) and the button that loads the learner's text.

#include <QLabel>
#include <QString>
#include <functional>
#include <vector>

#include "practice/practice_view.h"
#include "practice/sentence.h"
#include "ui/form_layout.h"
#include "ui/plain_text.h"
#include "ui/sentence_layout.h"
#include "ui/strip_options.h"

class QCheckBox;
class QComboBox;
class QPainter;
class QPushButton;
class QRadioButton;

namespace yubimaru {

// One line of the strip: its text is the plain line; it draws the line marked as typed so far.
class StripLine : public PlainLabel {
public:
    using Painter = std::function<void(QPainter&)>;
    StripLine(QWidget* parent, const QString& name, Painter painter);

    // How many characters of the line, from its start, are marked as typed.
    int marked() const { return marked_; }
    // Where the line's text is drawn, in the label's coordinates.
    QRect inkRect() const { return ink_; }

    void setMarked(int marked) { marked_ = marked; }
    void setInkRect(const QRect& ink) { ink_ = ink; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
    int marked_ = 0;
    QRect ink_;
};

class SentenceStrip : public QWidget {
    Q_OBJECT

public:
    // Built hidden at the foot of `window`, whose height before it is `top`.
    SentenceStrip(QWidget* window, int top);

    // A new sentence, with nothing typed.
    void showSentence(const Sentence& sentence, const SentenceGuide& guide);
    // A hit moved the guide on: the lines are marked up to it, each drawn again at once when its
    // marking changed.
    void moveGuide(const SentenceGuide& guide);

    StripOptions options() const;
    // Shows options remembered from the last start; optionsPicked is not told.
    void showOptions(const StripOptions& options);
    // A run is in progress: the 検定 choice, the sentences' source and the loading stand still.
    void lockChoices(bool locked);

protected:
    // The room of the lines drawn smaller (scaleForm): the sentence is laid out in it anew.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The learner changed an option (a click, a key, a time chosen from the list).
    void optionsPicked(const yubimaru::StripOptions& options);
    // The 検定 choice or its time changed, by the learner or by showOptions.
    void examChanged();
    // "文章を読み込む…" was clicked.
    void loadRequested();

private:
    void buildOptions(QWidget* frame);
    void buildLines(QWidget* frame);
    void layOut();
    void markLines();
    void paintWritten(QPainter& painter) const;
    void paintReading(QPainter& painter) const;
    void paintRomaji(QPainter& painter) const;
    int romajiRowsNeeded() const;

    std::vector<QString> written_;    // each part's written form
    std::vector<QString> readings_;   // each part's reading
    std::vector<int> readingStarts_;  // where each part's reading starts in the whole reading
    QString romajiTyped_;
    QString romajiRest_;
    int readingDone_ = 0;
    int partsDone_ = 0;
    SentenceLayout layout_;
    bool examLocked_ = false;
    bool layoutDue_ = false;  // the room changed size: laid out anew from the event loop

    QWidget* panel_ = nullptr;  // the white room the lines stand in
    StripLine* writtenLine_ = nullptr;
    StripLine* readingLine_ = nullptr;
    StripLine* romajiLine_ = nullptr;
    QCheckBox* readingOption_ = nullptr;
    QCheckBox* romajiOption_ = nullptr;
    QCheckBox* examOption_ = nullptr;
    QComboBox* examMinutesBox_ = nullptr;
    QRadioButton* bundledOption_ = nullptr;
    QRadioButton* ownOption_ = nullptr;
    QPushButton* loadButton_ = nullptr;
};

}  // namespace yubimaru
