#include "practice/romaji_questions.h"

#include "practice/kana_walk.h"
#include "practice/romaji_judge.h"

namespace yubimaru {

WordList romajiQuestions(QuestionKind kind, const WordList& words) {
    WordList questions;
    switch (kind) {
    case QuestionKind::Keys:
    case QuestionKind::Sentences: break;  // asked through their own questions
    case QuestionKind::Kana:
        for (const std::string_view kana : kanaWalk()) questions.push_back(Word{std::string(kana), {}});
        break;
    case QuestionKind::Words:
        // The list's reader turns such words away already; a list from elsewhere must not
        // leave a question that no key can answer.
        for (const Word& word : words) {
            if (RomajiJudge::forQuestion(word.kana)) questions.push_back(word);
        }
        break;
    }
    return questions;
}

}  // namespace yubimaru
