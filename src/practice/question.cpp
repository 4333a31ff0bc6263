#include "practice/question.h"

#include <utility>

#include "practice/key_question.h"
#include "practice/romaji_question.h"
#include "practice/romaji_questions.h"
#include "practice/sentence_question.h"

namespace yubimaru {

std::unique_ptr<Question> questionsOf(QuestionKind kind, const WordList& words, const SentenceList& sentences) {
    switch (kind) {
    case QuestionKind::Keys: return std::make_unique<KeyQuestion>();
    case QuestionKind::Kana:
    case QuestionKind::Words: {
        WordList questions = romajiQuestions(kind, words);
        if (questions.empty()) return nullptr;
        return std::make_unique<RomajiQuestion>(kind, std::move(questions));
    }
    case QuestionKind::Sentences: {
        SentenceList questions = askableSentences(sentences);
        if (questions.empty()) return nullptr;
        return std::make_unique<SentenceQuestion>(std::move(questions));
    }
    }
    return nullptr;
}

}  // namespace yubimaru
