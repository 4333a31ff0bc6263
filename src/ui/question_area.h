#pragma once
// The main window's question and answer boxes: "問題" (MondaiLabel) with the key asked, or the
// kana or word asked with a word's written form above it (writtenLabel); and "入力された文字"
// (kaitoLabel) with the key typed, or the romaji typed so far with the rest of the spelling after
// it in a lighter colour. A key shows in the design's faces; kana, words and romaji as large as
// their boxes allow. During a 文章 question the boxes show the part of the sentence being typed and
// the key last typed; the sentence strip shows the whole sentence and its romaji.

#include <QFont>
#include <string>

#include "practice/sentence.h"
#include "practice/word_list.h"

class QLabel;
class QWidget;

namespace yubimaru {

class QuestionArea {
public:
    // Builds the boxes and their captions in `window`.
    explicit QuestionArea(QWidget* window);
    // The labels belong to the window; a copy would point at the same ones.
    QuestionArea(const QuestionArea&) = delete;
    QuestionArea& operator=(const QuestionArea&) = delete;

    // A キー question: the key asked, and the typed box emptied.
    void showKey(const std::string& key);
    // A かな or ことば question; its romaji comes through showRomaji.
    void showText(const Word& question);
    void showRomaji(const std::string& typed, const std::string& rest);
    // The part of a 文章 question being typed, as a word is shown; the typed box then shows each
    // key as typed, in the design's face.
    void showSentencePart(const SentencePart& part);
    // What a key press typed, at once. In a かな or ことば question the box keeps the romaji: the
    // guide's own key (`guideKey`), always a hit, shows as typed at once (the last key of a run
    // has no guide after it to show it); any other key waits for the judge's guide.
    void showTyped(const std::string& text, bool guideKey);

private:
    void showKeyFaces();

    QLabel* questionLabel_;   // MondaiLabel
    QLabel* writtenLabel_;    // a word's written form, over the top of the question box
    QLabel* typedLabel_;      // kaitoLabel
    bool textShown_ = false;      // a かな, ことば or 文章 question is shown
    bool sentenceShown_ = false;  // a 文章 question: the typed box shows keys, not romaji
    QFont keyQuestionFont_;   // the faces of a キー question, kept while a かな or ことば one shows
    QFont keyTypedFont_;
    std::string romajiTyped_;  // the romaji shown as typed, and the rest shown after it
    std::string romajiRest_;
};

}  // namespace yubimaru
