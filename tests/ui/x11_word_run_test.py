#!/usr/bin/env python3
"""A ことば 練習モード run in the real program, typed with real X key events: a word list of its
own in the working folder, walked in its order, with っ before k, s, t and p, ん before a
consonant, a vowel, y and n and in the last place, ー in a katakana word and a contracted sound.
Each word is read from the question box (its written form above it) and typed as the guide
spells it, or in other spellings mixed within the word (ざっし "zaxtusi", しゃしん "syasixn");
before every key the keyboard picture and the finger row show the guide's next key, which
follows the spelling being typed, and the typed box the romaji typed and the rest. Then the run
and each press as History.db keeps them.

    x11_word_run_test.py PROGRAM DATA_DIR SPELLING_TABLE_TOOL

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
import romaji_answers  # noqa: E402
from romaji_answers import Question, key_char, key_name  # noqa: E402

x11 = real_program.display

# The word list, as words.txt holds it: kana, a tab, the written form; and what the test types,
# when not the guide's spelling.
WORDS = [
    ("がっこう", "学校", None),           # っ before k
    ("ざっし", "雑誌", "zaxtusi"),        # っ alone, し as "si"
    ("きって", "切手", None),             # っ before t
    ("きっぷ", "切符", "kiltsupu"),       # っ alone
    ("しんぶん", "新聞", None),           # ん before a consonant, ん last
    ("きんえん", "禁煙", "kixnenn"),      # ん before a vowel
    ("こんや", "今夜", None),             # ん before y
    ("こんにちは", "今日は", None),       # ん before n
    ("コーヒー", "珈琲", None),           # katakana, ー
    ("しゃしん", "写真", "syasixn"),      # a contracted sound; ん last
]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def write_word_list(folder):
    with open(os.path.join(folder, "words.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# The words of this test, in the order a 練習モード run asks them.\n")
        f.writelines("%s\t%s\n" % (kana, written) for kana, written, _ in WORDS)


def play_run(screen, table):
    """Types every word; returns the presses as History.db is to keep them: asked, pressed,
    typed, hit, miss sounded, question, place, kana."""
    presses = []
    previous = None
    for number, (kana, written, typed_as) in enumerate(WORDS, 1):
        shown = screen.wait_for_question("word %d in the question box" % number, previous)
        expect(shown == kana, "word %d is %r, not %r" % (number, shown, kana))
        box = screen.question_box_text()
        expect(written in box, "word %d's written form %s is not in the question box: %r" % (number, written, box))
        question = Question(kana, table)
        spelling = typed_as or question.guide_spelling()
        expect(spelling in question.all_typed(), "%r is no spelling of %s" % (spelling, kana))
        for at, letter in enumerate(spelling):
            typed = spelling[:at]
            screen.wait_for_guide(question, typed, "word %d (%s) after %r" % (number, kana, typed))
            place = question.guide(typed)[2]
            x11.key(key_name(letter))
            char = key_char(letter)
            presses.append((char, char, char, True, False, kana, place, question.kana[place]))
        previous = shown
    return presses


def main():
    binary, data_dir, tool = sys.argv[1:4]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    table = romaji_answers.table_of(tool)
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "),
                                        env=accessibility.ENVIRONMENT)
        write_word_list(program.folder)
        program.wait_for_main_window()
        screen = romaji_answers.QuestionScreen(program, accessibility.Bus())

        started = time.monotonic()
        program.click_main(real_program.WORDS_RADIO)
        real_program.start_run(program, real_program.SEQUENTIAL_RADIO)
        presses = play_run(screen, table)
        program.wait_for_message()  # finished: the run is kept before it shows
        romaji_answers.check_sequential_run(program.history_path, "words", len(WORDS), presses)
        program.dismiss_message()
        program.end()
        print("%d words, %d keys typed in %.1f s" % (len(WORDS), len(presses), time.monotonic() - started))
    finally:
        if program:
            program.stop()
    print("a ことば run with っ and ん, the guide at every key: ok")


if __name__ == "__main__":
    main()
