#pragma once
// A key press as the run engine judges it, and the rule that turns its key code into the
// drill character it types.

#include <optional>
#include <string>

namespace yubimaru {

struct Keystroke {
    int code = 0;      // Windows virtual-key code; 0 when the key has none
    std::string text;  // what the key types (UTF-8), for the typed display; empty when nothing visible
};

// The drill character of a Windows virtual-key code: letters 65..90 give 'A'..'Z', the
// digit row 48..57 gives '0'..'9', and 188, 189, 190 give ',', '-', '.'. Every other code
// is a key outside the drill and gives no character, so it can never pass for a drill key.
std::optional<char> translateKeyCode(int code);

// The Windows virtual-key code that types drill character c; 0 for any other character.
int keyCodeOfChar(char c);

}  // namespace yubimaru
