#!/usr/bin/env python3
"""The learner's own sentences in the real program, with real X key events and the real MeCab: 文章
and 自分の文章 clicked in the sentence strip, 文章を読み込む… opens the review window, where a UTF-8
text file is opened through the file dialog. MeCab leaves the 3 of 3月 unread and reads its 月 as
つき: both are mended as a learner does (a click on the reading, F2, the kana, Enter), saved with
保存 and the window closed. A 文章 練習モード run then asks the two sentences with the mended
reading, typed through as the guide spells them, read from the strip over the accessibility
bus; History.db keeps the run as a 文章 run with the written sentences as its questions.

    x11_own_sentences_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import KEY_CHARS, LOAD_SENTENCES_BUTTON, OWN_SENTENCES_RADIO, SENTENCE_PANEL, expect  # noqa
import romaji_answers  # noqa: E402

x11 = real_program.display

REVIEW_TITLE = "自分の文章"
DIALOG_TITLE = "文章を読み込む"
TEXT = "3月に雨が降る。\n海へ行く。\n"
# Each sentence as the run is to ask it: written, and its reading with the mends.
MENDS = [("3", "さん"), ("月", "がつ")]
SENTENCES = [("3月に雨が降る。", "さんがつにあめがふる。"), ("海へ行く。", "うみへいく。")]
SIGN_KEYS = {",": "comma", ".": "period", "-": "minus"}


def key_name(letter):
    return SIGN_KEYS.get(letter) or real_program.KEY_NAMES[letter.upper()]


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
    expect(lines == ["3|さん 月|がつ に 雨|あめ が 降る|ふる 。", "海|うみ へ 行く|いく 。"],
           "MySentences.txt holds %r" % lines)


def strip_lines(screen):
    """The strip's lines as a screen reader hears them: written, reading, romaji."""
    texts = ["".join(lines) for lines in screen.box_texts(SENTENCE_PANEL)]
    romaji = [t for t in texts if t and all(ord(c) < 0x80 for c in t)]
    kana = [t for t in texts if romaji_answers.is_kana_text(t.replace("。", "").replace("、", ""))]
    written = [t for t in texts if t not in romaji and t not in kana]
    return (written[0] if written else None, kana[0] if kana else None, romaji[0] if romaji else None)


def play_run(program, screen):
    """Types each sentence as the guide spells it, each key once the keyboard picture asks it;
    returns the presses as History.db is to keep them: asked, question."""
    presses = []
    for number, (written, reading) in enumerate(SENTENCES, 1):
        lines = x11.wait_for("sentence %d in the strip" % number,
                             lambda: (lambda shown: shown if shown[0] == written and shown[2] else None)(
                                 strip_lines(screen)))
        expect(lines[1] == reading, "sentence %d is read %r, not %r" % (number, lines[1], reading))
        spelling = lines[2]
        for at, letter in enumerate(spelling):
            char = letter.upper()
            program.wait_for_image("sentence %d after %r: the key %s asked" % (number, spelling[:at], char),
                                   lambda image: program.asked_keys(image) == [char], timeout=10)
            x11.key(key_name(letter))
            presses.append((char, written))
    return presses


def check_history(path, presses):
    runs = real_program.sqlite(path, "SELECT * FROM runs ORDER BY id")
    expect(len(runs) == 1, "History.db holds %d runs after one" % len(runs))
    run = runs[0]
    expect((run["mode"], run["kind"], run["question_count"], run["asked"], run["finished"])
           == (real_program.MODE_CODES["sequential"], real_program.KIND_CODES["sentences"], len(SENTENCES),
               len(SENTENCES), 1),
           "the run is kept as mode %(mode)r, kind %(kind)r, %(question_count)r questions, %(asked)r asked, "
           "finished %(finished)r" % run)
    expect((run["presses"], run["hits"]) == (len(presses), len(presses)),
           "the run counts %d presses and %d hits, all %d were hits" % (run["presses"], run["hits"], len(presses)))
    rows = real_program.sqlite(path, "SELECT * FROM presses WHERE run_id = %d ORDER BY seq" % run["id"])
    kept = [(KEY_CHARS[r["asked"] - 1], r["question"]) for r in rows]
    expect(kept == presses, "the presses kept\n  %s\nnot as typed\n  %s" % (kept, presses))


def main():
    binary, data_dir = sys.argv[1:3]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "),
                                        env=accessibility.ENVIRONMENT)
        text_file = os.path.join(program.folder, "mytext.txt")
        with open(text_file, "w", encoding="utf-8", newline="\n") as f:
            f.write(TEXT)
        program.wait_for_main_window()
        bus = accessibility.Bus()
        screen = romaji_answers.QuestionScreen(program, bus)

        program.click_main(real_program.SENTENCES_RADIO)
        program.wait_for_image("the strip's room painted", lambda image: image.pixel(
            *real_program.inside_corner((image.left, image.top), SENTENCE_PANEL)) == real_program.WHITE)
        program.click_main(OWN_SENTENCES_RADIO)
        load_and_mend(program, bus, text_file)

        real_program.start_run(program, real_program.SEQUENTIAL_RADIO)
        presses = play_run(program, screen)
        program.wait_for_message()  # finished: the run is kept before it shows
        check_history(program.history_path, presses)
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
