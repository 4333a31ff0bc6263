#include "app/own_sentences.h"

#include <utility>

#include "ui/sentence_review_window.h"

namespace yubimaru {

OwnSentences::OwnSentences(const std::filesystem::path& workingFolder, const FileAccess& files, MecabPlace mecab)
    : reader_([mecab = std::move(mecab)] { return loadMecab(mecab); }, files, cp932_),
      file_(workingFolder / ownSentencesFileName, files) {}

OwnSentences::~OwnSentences() { delete window_.data(); }

void OwnSentences::loadText(QWidget* parent) {
    if (!window_) {
        window_ = new SentenceReviewWindow(reader_, file_, parent);
        QObject::connect(window_, &SentenceReviewWindow::saved, window_, [this] {
            if (onSaved_) onSaved_();
        });
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void OwnSentences::setOnSaved(std::function<void()> onSaved) { onSaved_ = std::move(onSaved); }

Expected<SentenceList> OwnSentences::readOwnSentences() const { return file_.read(); }

SentenceReviewWindow* OwnSentences::reviewWindow() const { return window_.data(); }

}  // namespace yubimaru
