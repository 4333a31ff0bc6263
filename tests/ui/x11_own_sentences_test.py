#!/usr/bin/env python3
"""The learner's own sentences in the real program, with real X key events and the real MeCab: 文章
and 自分の文章 clicked in the sentence strip, 文章を読み込む… opens the review window, where a UTF-8
text file is opened through the file dialog. MeCab leaves the 3 of 3月 unread and reads its 月 as
つき: both are mended as a learner does (a click on the reading, F2, the kana, Enter), saved with
保存 and the window closed. A 文章 練習モード run then asks the two sentences with the mended
reading, typed through as the guide spells them, read from the strip over the accessibility
bus; History.db keeps the run as a 文章 run with the written sentences as its questions.

    x11_own_sentences_test.py PROGRAM DATA_DIR SPELLING_TABLE_TOOL

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import LOAD_SENTENCES_BUTTON, OWN_SENTENCES_RADIO, SENTENCE_PANEL, expect  # noqa: E402
import romaji_answers  # noqa: E402
from sentence_answers import Sentence, StripScreen, type_sentence  # noqa: E402

x11 = real_program.display

REVIEW_TITLE = "自分の文章"
DIALOG_TITLE = "文章を読み込む"
TEXT = "3月に雨が降る。\n海へ行く。\n"
# The readings mended: MeCab leaves 3 unread and reads 月 as つき.
MENDS = [("3", "さん"), ("月", "がつ")]
# The sentences as "MySentences.txt" is to hold them once saved, and the run to ask them.
LINES = ["3|さん 月|がつ に 雨|あめ が 降る|ふる 。", "海|うみ へ 行く|いく 。"]
SENTENCES = [Sentence(line) for line in LINES]


def cells(window):
    """The review window's tree cells that show: (name, extents)."""
    found = []
    for node in window.descendants():
        if node.role in ("table cell", "tree item") and node.showing():
            found.append((node.current_name(), node.extents()))
    return found


def reading_cell(window, written):
    """The centre of the reading beside the first part written `written`: the next cell to its
    right in its row."""
    found = cells(window)
    parts = [extents for name, extents in found if name == written]
    expect(parts, "no part %r in the review window: %r" % (written, [name for name, _ in found]))
    x, y, w, h = parts[0]
    right = sorted((e for _, e in found if abs(e[1] - y) <= 2 and e[0] >= x + w - 2), key=lambda e: e[0])
    expect(right, "nothing right of the part %r" % written)
    rx, ry, rw, rh = right[0]
    return rx + min(rw // 2, 40), ry + rh // 2


def button(window, name):
    for node in window.descendants():
        if node.role == "push button" and node.name == name:
            return node
    raise AssertionError("no button %r in the window" % name)


def load_and_mend(program, bus, text_file):
    """文章を読み込む…, the file opened, the readings mended and saved; the window closed."""
    program.click_main(LOAD_SENTENCES_BUTTON)
    pid = program.process.pid
    x11.wait_for("the review window", lambda: bus.window(pid, REVIEW_TITLE))
    review = bus.window(pid, REVIEW_TITLE)
    x11.click(*button(review, "ファイルを開く…").centre())
    dialog = program.wait_for_window(DIALOG_TITLE)
    x11.focus(dialog)
    time.sleep(0.3)  # the file name box takes the keys once the dialog is ready
    x11.key("ctrl+a")
    x11.type_text(text_file)
    x11.key("Return")
    x11.wait_for("the text's parts in the review window",
                 lambda: any(name == "月" for name, _ in cells(bus.window(pid, REVIEW_TITLE))))
    review = bus.window(pid, REVIEW_TITLE)
    # Without a window manager the keyboard follows no click: the window is given it.
    x11.focus(program.wait_for_window(REVIEW_TITLE))
    for written, reading in MENDS:
        x11.click(*reading_cell(review, written))
        time.sleep(0.2)  # the click makes the reading the current cell
        x11.key("F2")
        time.sleep(0.3)  # the editor opens; a screen reader is not told of it
        x11.key("ctrl+a")
        x11.type_text(reading)
        x11.key("Return")
        x11.wait_for("%s read as %s" % (written, reading),
                     lambda: any(name == reading for name, _ in cells(bus.window(pid, REVIEW_TITLE))))
    x11.click(*button(review, "保存").centre())
    saved = os.path.join(program.folder, "MySentences.txt")
    x11.wait_for("MySentences.txt saved", lambda: os.path.exists(saved))
    x11.click(*button(review, "閉じる").centre())
    x11.wait_for("the review window closed", lambda: bus.window(pid, REVIEW_TITLE) is None)
    with open(saved, encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines() if line and not line.startswith("#")]
    expect(lines == LINES, "MySentences.txt holds %r" % lines)


def play_run(screen, table):
    """Types both sentences as the guide spells them; returns the presses as History.db is to
    keep them."""
    presses = []
    previous = None
    for number in range(len(SENTENCES)):
        what = "sentence %d" % (number + 1)
        sentence = screen.wait_for_sentence(what + " in the strip", SENTENCES, previous)
        expect(sentence is SENTENCES[number], "%s is %r" % (what, sentence.written))
        presses += type_sentence(screen, sentence, table, what).presses
        previous = sentence
    return presses


def main():
    binary, data_dir, tool = sys.argv[1:4]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    table = romaji_answers.table_of(tool)
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "),
                                        env=accessibility.ENVIRONMENT)
        text_file = os.path.join(program.folder, "mytext.txt")
        with open(text_file, "w", encoding="utf-8", newline="\n") as f:
            f.write(TEXT)
        program.wait_for_main_window()
        bus = accessibility.Bus()
        screen = StripScreen(program, bus)

        program.click_main(real_program.SENTENCES_RADIO)
        program.wait_for_image("the strip's room painted", lambda image: image.pixel(
            *real_program.inside_corner((image.left, image.top), SENTENCE_PANEL)) == real_program.WHITE)
        program.click_main(OWN_SENTENCES_RADIO)
        load_and_mend(program, bus, text_file)

        real_program.start_run(program, real_program.SEQUENTIAL_RADIO)
        presses = play_run(screen, table)
        program.wait_for_message()  # finished: the run is kept before it shows
        romaji_answers.check_sequential_run(program.history_path, "sentences", len(SENTENCES), presses)
        program.dismiss_message()
        with open(os.path.join(program.folder, "Options.conf"), encoding="utf-8") as f:
            options = f.read()
        program.end()
        expect("sentences=own\n" in options, "自分の文章 is not kept in Options.conf: %r" % options)
    finally:
        if program:
            program.stop()
    print("a text of the learner's opened, two readings mended, saved and typed through as 文章: ok")


if __name__ == "__main__":
    main()
