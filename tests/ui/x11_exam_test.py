#!/usr/bin/env python3
"""A 1-minute 検定 in the real program on the shipped sentences, typed with real X key events: 検定
ticked in the strip stills the modes and the count; sentences are typed by the strip's guide,
one of them with a miss, for half a minute, the last one left part typed, and the time is let
run out while the run clock counts it down. Then the end message, and the 検定結果 window's
figures as a screen reader hears them: what was typed, as History.db keeps the run, with the
grade of its 純字数 scaled to ten minutes and the first 検定 of its time said to be the best.

    x11_exam_test.py PROGRAM DATA_DIR SPELLING_TABLE_TOOL

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import math
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import expect  # noqa: E402
import romaji_answers  # noqa: E402
from sentence_answers import StripScreen, read_sentence_list, type_sentence  # noqa: E402

x11 = real_program.display

TYPING = 25      # seconds of typing whole sentences, then half a sentence and the time let run out
LAST_KEY = 45    # on a slow machine, no key after so many seconds, wherever the typing is
SECONDS = 60
MISSED = (1, 3)  # before the fourth key of the second sentence, a wrong key
# The grades by the 純字数 in ten minutes they ask, lowest first.
GRADES = [("6級", 50), ("5級", 100), ("4級", 250), ("3級", 350), ("準2級", 450), ("2級", 600), ("準1級", 800),
          ("1級", 1000), ("初段", 1500), ("特段", 2000)]
MODES = ("練習モード", "実践モード", "苦手克服")


def node_named(window, role, name):
    found = [n for n in window.descendants() if n.role == role and n.name == name]
    expect(len(found) == 1, "%d %ss named %s" % (len(found), role, name))
    return found[0]


def check_choices(program, screen, running):
    """With 検定 ticked the modes and the count stand still; the 検定 choice and its time too, and
    the kinds, while a run is in progress. Waited for: a run's start stills them right after its
    message closes."""
    window = screen._main_window()
    count = [n for n in window.descendants() if n.role == "text"
             and romaji_answers.inside(n.extents(), shifted(program, real_program.COUNT_BOX))]
    expect(len(count) == 1, "%d count boxes" % len(count))
    nodes = [node_named(window, "radio button", name) for name in MODES + ("文章",)]
    nodes += [count[0], node_named(window, "check box", "検定"), node_named(window, "combo box", "1分")]
    expected = [False] * len(MODES) + [not running, False, not running, not running]
    seen = {}

    def stilled():
        seen["enabled"] = [node.enabled() for node in nodes]
        return seen["enabled"] == expected and nodes[-2].checked()

    try:
        x11.wait_for("the choices of a 検定", stilled, timeout=5)
    except AssertionError:
        raise AssertionError("%s, 検定 %s: %s can be changed, not %s" % (
            "in the run" if running else "before the run", "ticked" if nodes[-2].checked() else "not ticked",
            [n.name or "the count" for n, on in zip(nodes, seen["enabled"]) if on],
            [n.name or "the count" for n, on in zip(nodes, expected) if on]))


def shifted(program, rect):
    origin = program.main_origin()
    return (origin[0] + rect[0], origin[1] + rect[1], rect[2], rect[3])


def choose_exam(program, screen):
    program.click_main(real_program.SENTENCES_RADIO)
    window = x11.wait_for("the main window on the accessibility bus", screen._main_window)
    exam = node_named(window, "check box", "検定")
    x11.click(*exam.centre())
    check_choices(program, screen, running=False)


def run_clock(screen):
    texts = screen.box_texts(real_program.TOTAL_CLOCK)
    return texts[0][0] if texts and texts[0] else None


def said(program, bus):
    """The text of the message box that shows."""
    program.wait_for_message()
    texts = x11.wait_for("the message's text", lambda: bus.message_texts(program.process.pid))
    return texts[0]


def play_exam(program, screen, sentences, table):
    """Starts the 検定, types whole sentences for TYPING seconds and half of the next (less if
    LAST_KEY comes first). Returns the presses, the characters completed, the sentences asked
    and when the test began at the latest."""
    program.click_main(real_program.START_BUTTON)
    message = said(program, screen.bus)
    expect(message.startswith("指をホームポジションに置いて"), "the 検定 begins with %r" % message)
    started = time.monotonic()  # the test's time starts once the message closes, after this
    program.dismiss_message()
    check_choices(program, screen, running=True)
    presses, characters, asked, previous = [], 0, 0, None
    while True:
        sentence = screen.wait_for_sentence("sentence %d in the strip" % (asked + 1), sentences, previous)
        asked += 1
        last = time.monotonic() > started + TYPING
        typed = type_sentence(screen, sentence, table, "sentence %d" % asked, check_ink=False,
                              miss_at=MISSED[1] if asked - 1 == MISSED[0] else None,
                              half=last, until=started + LAST_KEY)
        presses += typed.presses
        characters += typed.characters
        previous = sentence
        clock = run_clock(screen)
        expect(clock and re.fullmatch(r"0:[0-5]\d", clock), "the run clock reads %r during a 1分 検定" % clock)
        if last or not typed.finished:
            break
    expect(asked >= 2, "the typing took so long that only %d sentence was asked" % asked)
    return presses, characters, asked, started


def result_figures(window):
    """The 検定結果 window's figures by their captions, as a screen reader reads each: "caption
    figure"; and the lines that show without a figure."""
    figures, lines = {}, []
    for node in window.descendants():
        if node.role != "label" or not node.showing():
            continue
        caption, _, figure = node.current_name().partition(" ")
        if figure:
            figures[caption] = figure
        else:
            lines.append(caption)
    return figures, lines


def check_result(program, bus, run, presses, characters):
    window = x11.wait_for("the window 検定結果", lambda: bus.window(program.process.pid, "検定結果"))
    figures, lines = x11.wait_for("the 検定's figures", lambda: result_figures(window)
                                  if "総字数" in result_figures(window)[0] else None)
    hits = sum(1 for p in presses if p[3])
    misses = len(presses) - hits
    net = characters - misses
    expect((run["characters"], run["presses"] - run["hits"]) == (characters, misses),
           "History.db keeps %d characters and %d misses; %d and %d were typed" % (
               run["characters"], run["presses"] - run["hits"], characters, misses))
    grades = [name for name, needed in GRADES if net * 10 >= needed]
    exact = {"検定時間": "1分", "総字数": str(characters), "ミス": str(misses), "純字数": str(net),
             "10分換算": str(math.floor(net * 10)), "判定": grades[-1] if grades else "級外",
             "自己ベスト": "まだありません"}
    for caption, expected in exact.items():
        expect(figures.get(caption) == expected, "%s reads %r, not %r" % (caption, figures.get(caption), expected))
    near = {"文字/分": (characters * 60 / SECONDS, ""), "打鍵/秒": (hits / SECONDS, ""),
            "正確率": (100 * hits / len(presses), "%")}
    for caption, (expected, unit) in near.items():
        shown = figures.get(caption, "")
        expect(re.fullmatch(r"\d+\.\d" + unit, shown) and abs(float(shown.rstrip("%")) - expected) <= 0.05 + 1e-9,
               "%s reads %r for %.3f" % (caption, shown, expected))
    expect("自己ベスト更新！" in lines, "the first 検定 of its time is not said to be the best: %r" % lines)
    return window


def check_history(path, presses, asked):
    runs = real_program.sqlite(path, "SELECT * FROM runs ORDER BY id")
    expect(len(runs) == 1, "History.db holds %d runs after one" % len(runs))
    run = runs[0]
    expect((run["mode"], run["kind"], run["exam_minutes"], run["question_count"], run["asked"], run["finished"],
            run["time"], run["seconds"])
           == (real_program.MODE_CODES["exam"], real_program.KIND_CODES["sentences"], 1, 0, asked, 1, SECONDS,
               SECONDS),
           "the 検定 is kept as mode %(mode)r, kind %(kind)r, %(exam_minutes)r minutes, %(question_count)r "
           "questions, %(asked)r asked, finished %(finished)r, time %(time)r, %(seconds)r seconds" % run)
    romaji_answers.check_kept_presses(path, run["id"], presses)
    return run


def main():
    binary, data_dir, tool = sys.argv[1:4]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    table = romaji_answers.table_of(tool)
    sentences = read_sentence_list(os.path.join(data_dir, "sentences.txt"))
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "),
                                        env=accessibility.ENVIRONMENT, args=("--data", os.path.abspath(data_dir)))
        program.wait_for_main_window()
        bus = accessibility.Bus()
        screen = StripScreen(program, bus)
        choose_exam(program, screen)
        presses, characters, asked, started = play_exam(program, screen, sentences, table)

        program.wait_for_message(timeout=started + SECONDS + 15 - time.monotonic())
        message = said(program, bus)
        expect(message == " 1回目の練習が終わりました。", "the 検定's end says %r" % message)
        expect(run_clock(screen) == "0:00", "the run clock reads %r at the 検定's end" % run_clock(screen))
        run = check_history(program.history_path, presses, asked)
        program.dismiss_message()
        window = check_result(program, bus, run, presses, characters)
        x11.click(*node_named(window, "push button", "OK").centre())
        x11.wait_for("the 検定結果 window to close", lambda: bus.window(program.process.pid, "検定結果") is None)
        program.end()
        print("%d sentences asked, %d keys typed, %d characters in a 1分 検定" % (
            asked, len(presses), characters))
    finally:
        if program:
            program.stop()
    print("a 1分 検定 typed to its end, its result as kept: ok")


if __name__ == "__main__":
    main()
