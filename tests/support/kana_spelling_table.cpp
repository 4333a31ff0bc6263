// Prints the program's romaji spelling table, one kana a line: the kana (hiragana), a tab, and
// its accepted spellings separated by blanks, the guide's first. The real-program tests type
// what this prints, so what they type and what the program accepts come from the same table.
#include <iostream>

#include "practice/kana_spelling.h"

int main() {
    for (const yubimaru::KanaSpelling& entry : yubimaru::kanaSpellings()) {
        std::cout << entry.kana << '\t' << entry.spellings << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
