#pragma once
// The learner's own sentences for 文章: "文章を読み込む…" opens the window where a text is
// opened or pasted, read (MeCab is loaded then, not at start), checked and saved to
// "MySentences.txt" in the working folder; the 文章 questions read them back from there.

#include <QPointer>
#include <filesystem>
#include <functional>

#include "common/failure.h"
#include "common/file_access.h"
#include "owntext/own_sentence_file.h"
#include "owntext/text_reader.h"
#include "platform/code_page_932.h"
#include "platform/mecab_reading_analyser.h"
#include "practice/sentence.h"

class QWidget;

namespace yubimaru {

class SentenceReviewWindow;

class OwnSentences {
public:
    OwnSentences(const std::filesystem::path& workingFolder, const FileAccess& files, MecabPlace mecab = {});
    ~OwnSentences();
    OwnSentences(const OwnSentences&) = delete;
    OwnSentences& operator=(const OwnSentences&) = delete;

    // Shows the review window (made on first use, a window of its own over `parent`) and
    // brings it forward.
    void loadText(QWidget* parent);
    // Called after each save, so the 文章 questions can read the sentences again.
    void setOnSaved(std::function<void()> onSaved);
    // The sentences in "MySentences.txt"; when there is none yet or it cannot be used, why.
    Expected<SentenceList> readOwnSentences() const;

    // The window once made; null before.
    SentenceReviewWindow* reviewWindow() const;

private:
    Cp932Codec cp932_;
    TextReader reader_;
    OwnSentenceFile file_;
    std::function<void()> onSaved_;
    QPointer<SentenceReviewWindow> window_;
};

}  // namespace yubimaru
