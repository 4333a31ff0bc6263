#pragma once
// A key press as the run engine judges it: which of the drill's keys was pressed, if any,
// and what the key types. Where the press comes from (which keyboard, which layout) is the
// platform's business; the engine only compares keys.

#include <string>

#include "practice/keyboard_model.h"

namespace yubimaru {

struct Keystroke {
    KeyIndex key = 0;  // the drill key pressed, 1..39; 0 for a key outside the drill
    std::string text;  // what the key types (UTF-8), for the typed display; empty when nothing visible
};

}  // namespace yubimaru
