#include "practice/question.h"

#include "practice/key_question.h"
#include "practice/romaji_question.h"
#include "practice/romaji_questions.h"

namespace yubimaru {

std::unique_ptr<Question> questionsOf(QuestionKind kind, const WordList& words) {
    switch (kind) {
    case QuestionKind::Keys: return std::make_unique<KeyQuestion>();
    case QuestionKind::Kana:
    case QuestionKind::Words: {
        WordList questions = romajiQuestions(kind, words);
        if (questions.empty()) return nullptr;
        return std::make_unique<RomajiQuestion>(kind, std::move(questions));
    }
    case QuestionKind::Sentences: return nullptr;  // the sentences' questions come with their reader
    }
    return nullptr;
}

}  // namespace yubimaru
