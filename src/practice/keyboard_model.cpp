#include "practice/keyboard_model.h"

namespace yubimaru {
std::string charOfKey(KeyIndex k) { return isDrillKey(k) ? std::string(1, keyChars[k - 1]) : std::string(); }

FingerIndex fingerOf(KeyIndex k) {
    return isDrillKey(k) ? static_cast<FingerIndex>(fingerOfKey[k - 1] - '0') : FingerIndex{0};
}

KeyIndex keyOfChar(std::string_view c) {
    if (c.size() != 1) return 0;
    const auto position = keyChars.find(c[0]);
    return position == std::string_view::npos ? KeyIndex{0} : static_cast<KeyIndex>(position + 1);
}

KeyIndex practiceKey(int n) {
    if (n < 1 || n > keyCount) return 1;
    return keyOfChar(practiceOrder.substr(n - 1, 1));
}

}  // namespace yubimaru
