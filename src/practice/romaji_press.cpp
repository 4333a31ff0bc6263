#include "practice/romaji_press.h"

#include <utility>
#include <vector>

namespace yubimaru {

JudgedPress judgeRomajiPress(RomajiJudge& judge, const Keystroke& key, std::string typed, double now, double since,
                             std::string question) {
    const bool accepted = key.key != 0 && judge.accepts(key.key);
    const int place = judge.nextPlace();
    const std::vector<std::string>& kana = judge.kana();
    std::string kanaAtPlace =
        place >= 0 && static_cast<std::size_t>(place) < kana.size() ? kana[static_cast<std::size_t>(place)] : "";
    JudgedPress press{accepted ? key.key : judge.nextKey(),
                      key.key,
                      std::move(typed),
                      accepted,
                      now - since,
                      now,
                      false,
                      std::move(question),
                      place,
                      std::move(kanaAtPlace)};
    if (accepted) judge.press(key.key);
    return press;
}

RomajiGuide romajiGuide(const RomajiJudge& judge, KeyIndex shown) {
    return RomajiGuide{judge.typed(), judge.rest(), judge.nextKey(), shown};
}

}  // namespace yubimaru
