#pragma once
// What the かな, ことば and 文章 questions share: a press judged by the question's RomajiJudge,
// and the guide it shows.

#include <string>

#include "practice/keystroke.h"
#include "practice/practice_view.h"
#include "practice/romaji_judge.h"
#include "practice/run_log.h"

namespace yubimaru {

// Judges `key`, which typed `typed`, pressed at clock reading `now`, against `judge`, and takes a
// hit. The answer time runs from `since`. A hit counts for the key pressed, a miss for the
// guide's key. The press belongs to the judge's next place and its character, katakana as
// hiragana; `question` is what the log names as asked.
JudgedPress judgeRomajiPress(RomajiJudge& judge, const Keystroke& key, std::string typed, double now, double since,
                             std::string question);

// Where the learner stands by `judge`; `shown` is the key shown before.
RomajiGuide romajiGuide(const RomajiJudge& judge, KeyIndex shown);

}  // namespace yubimaru
