#!/usr/bin/env python3
"""A かな 実践モード run of 20 kana in the real program, typed with real X key events: each kana
read from the question box as a screen reader hears it and answered with its second spelling
where it has one (し "si", ち "ti", しゃ "sya", きゃ "kixya" …), one wrong key in the middle of a
question. Before every key the keyboard picture and the finger row show the guide's next key.
Then the statistics window's figures for every key and the run's own, the sound the sink heard,
and the run and each press as History.db keeps them.

    x11_kana_run_test.py PROGRAM DATA_DIR SPELLING_TABLE_TOOL [ibus]

The count is typed into its box. With "ibus" all is typed with the ibus-anthy input method on in
hiragana mode (run it through tests/support/with_ibus_anthy.sh); a one-question キー run then
takes a place, and its name box turns "ka" into か, proof that the method reached the program.
Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and dbus-run-session
(which with_ibus_anthy.sh starts itself)."""

import decimal
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import KEY_CHARS, px  # noqa: E402
import romaji_answers  # noqa: E402
from romaji_answers import Question, key_char, key_name  # noqa: E402

x11 = real_program.display

COUNT = 20
# The one wrong key goes after the first letter of the first question from this one on whose
# spelling has two letters or more.
MISS_FROM = 4


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Press:
    """One press as History.db is to keep it; its kana is the question itself, however many
    characters it has (しゃ)."""

    FIELDS = ("asked", "pressed", "typed", "hit", "miss_sounded", "question", "place", "kana")

    def __init__(self, asked, pressed, hit, sounded, question, place):
        self.values = (asked, pressed, pressed, hit, sounded, question.text, place, question.text)

    def __getattr__(self, name):
        return self.values[Press.FIELDS.index(name)]

    def __repr__(self):
        return "Press%r" % (self.values,)


def play_run(program, screen, table, recording):
    """Answers the run's questions; returns the presses sent and the questions asked."""
    presses, asked = [], []
    previous = None
    for number in range(1, COUNT + 1):
        shown = screen.wait_for_question("question %d in the question box" % number, previous)
        question = Question(shown, table)
        expect(len(question.kana) <= 2, "question %d is %r, not one kana" % (number, shown))
        spelling = question.second_spelling()
        for at, letter in enumerate(spelling):
            typed = spelling[:at]
            screen.wait_for_guide(question, typed, "question %d (%s) after %r" % (number, shown, typed))
            guide_letter, _, place = question.guide(typed)
            if number >= MISS_FROM and at == 1 and not any(not p.hit for p in presses):
                wrong = question.wrong_letter(typed)
                mark = recording.seconds()
                x11.key(key_name(wrong))
                recording.wait_played_out(mark)
                presses.append(Press(key_char(guide_letter), key_char(wrong), False, True, question, place))
                # A miss does not move on: the guide stays, and the typed box holds only what was hit.
                screen.wait_for_guide(question, typed, "question %d (%s) after the wrong key %s" % (
                    number, shown, key_char(wrong)))
            x11.key(key_name(letter))
            presses.append(Press(key_char(letter), key_char(letter), True, False, question, place))
        asked.append(shown)
        previous = shown
    expect(sum(not p.hit for p in presses) == 1, "no question had two letters to miss between")
    return presses, asked


# --- The statistics window -----------------------------------------------------------------------

def half_up(value):
    return str(decimal.Decimal(value).quantize(decimal.Decimal("0.01"), decimal.ROUND_HALF_UP))


def expected_figures(presses, press_rows):
    """Each key's accuracy over the presses made for it and its average time over its hits, as
    History.db keeps their times."""
    accuracy = {c: "---" for c in KEY_CHARS}
    times = {c: "---" for c in KEY_CHARS}
    for char in {p.asked for p in presses}:
        mine = [p for p in presses if p.asked == char]
        accuracy[char] = half_up(decimal.Decimal(sum(p.hit for p in mine)) / len(mine))
        seconds = [r["answer_seconds"] for r in press_rows if r["hit"] and KEY_CHARS[r["asked"] - 1] == char]
        if seconds:
            times[char] = half_up("%.15g" % (sum(seconds) / len(seconds)))  # as the window reads a double
    return accuracy, times


def statistics_figures(window):
    """The accuracy and average time the window shows for each key, found by their places: three
    columns of 13 keys."""
    left, top, _, _ = window.extents()
    labels = {}
    for node in window.descendants():
        if node.role == "label":
            x, y, _, _ = node.extents()
            labels[(x - left, y - top)] = node.name
    accuracy, times = {}, {}
    for i, char in enumerate(KEY_CHARS):
        column, row_top = i // 13, 600 + 300 * (i % 13)
        accuracy[char] = labels.get((px((720, 3240, 5640)[column]), px(row_top)))
        times[char] = labels.get((px((1500, 4020, 6420)[column]), px(row_top)))
    return accuracy, times


def check_statistics(program, bus, presses, press_rows):
    def shown():
        for window in bus.windows(program.process.pid):
            if window.name.startswith(real_program.STATISTICS_TITLE):
                return window
        return None

    window = x11.wait_for("the statistics on the accessibility bus", shown)
    texts = [window.name] + [n.name for n in window.descendants() if n.role == "label"]
    expect(any("かな" in text for text in texts), "the statistics do not say they show a かな run: %s" % texts)
    for name, found, expected in zip(("accuracy", "average time"), statistics_figures(window),
                                     expected_figures(presses, press_rows)):
        wrong = {c: (found[c], expected[c]) for c in KEY_CHARS if found[c] != expected[c]}
        expect(not wrong, "the statistics' %s (shown, typed): %s" % (name, wrong))
    # Below the keys the run's own figures, each heard with its caption.
    expect("前回の練習：かな" in texts, "the statistics do not name the last run: %s" % texts)
    for caption, figure in (("打鍵数", r"\d+"), ("ミス", r"\d+"), ("正確率", r"(\d+\.\d%|---)"),
                            ("打鍵/秒", r"\d+\.\d"), ("文字/分", r"\d+\.\d")):
        heard = [text for text in texts if re.fullmatch(re.escape(caption) + " " + figure, text)]
        expect(len(heard) == 1, "the statistics' %s is not heard with its figure: %s" % (caption, texts))
    program.click_in(program.wait_for_window(window.name), real_program.STATISTICS_OK)
    x11.wait_for("the main window back", program.main_visible)


# --- History.db ------------------------------------------------------------------------------------

def check_history(path, presses, began, ended):
    runs = real_program.sqlite(path, "SELECT * FROM runs ORDER BY id")
    expect(len(runs) == 1, "History.db holds %d runs after one" % len(runs))
    run = runs[0]
    expect((run["mode"], run["kind"], run["question_count"], run["asked"], run["finished"])
           == (real_program.MODE_CODES["timed"], real_program.KIND_CODES["kana"], COUNT, COUNT, 1),
           "the run is kept as mode %(mode)r, kind %(kind)r, %(question_count)r questions, %(asked)r asked, "
           "finished %(finished)r" % run)
    expect((run["presses"], run["hits"]) == (len(presses), sum(p.hit for p in presses)),
           "the run counts %d presses and %d hits" % (run["presses"], run["hits"]))
    expect(began * 1000 - 1000 <= run["started_ms"] <= ended * 1000, "the run started at %d ms" % run["started_ms"])

    rows = real_program.sqlite(path, "SELECT * FROM presses WHERE run_id = %d ORDER BY seq" % run["id"])
    kept = [tuple(KEY_CHARS[r[f] - 1] if f in ("asked", "pressed") else bool(r[f]) if f in ("hit", "miss_sounded")
                  else r[f] for f in Press.FIELDS) for r in rows]
    typed = [p.values for p in presses]
    expect(kept == typed, "the presses kept\n  %s\nnot as typed\n  %s" % ("\n  ".join(map(str, kept)),
                                                                       "\n  ".join(map(str, typed))))
    # A press's time runs from the press before it in the same question; a question's first
    # press's from the moment its question showed, a little after the last press of the
    # question before (or the run's start).
    moments = [0] + [r["since_start_ms"] for r in rows]
    expect(moments == sorted(moments), "press moments out of order: %s" % moments[1:])
    questions = [None] + [r["question"] for r in rows]
    for r, before, question_before in zip(rows, moments, questions):
        since_before = (r["since_start_ms"] - before) / 1000
        if r["question"] == question_before:
            right = abs(r["answer_seconds"] - since_before) < 0.003
        else:
            right = 0 < r["answer_seconds"] < since_before + 0.003 and since_before - r["answer_seconds"] < 0.5
        expect(right, "press %d (%s) took %.4f s, %.3f s after the press before it" % (
            r["seq"], r["question"], r["answer_seconds"], since_before))
    return rows


# --- The input method ------------------------------------------------------------------------------

def ibus_engine():
    return subprocess.run(["ibus", "engine"], stdout=subprocess.PIPE, text=True).stdout.strip()


def name_through_input_method(program, recording):
    """A one-question キー run takes a place in the ranking, and "ka" and Enter in its name box
    read か there: the program's keys went through the input method in hiragana mode, which a
    name box takes and the answer box and the count box leave alone. Returns the name."""
    program.click_main(real_program.KEYS_RADIO)
    program.set_count("1")
    real_program.start_run(program, real_program.TIMED_RADIO)
    real_program.play_questions(program, 1, {}, recording)
    program.dismiss_message()  # finished
    program.click_in(program.wait_for_window(real_program.STATISTICS_TITLE), real_program.STATISTICS_OK)
    ranking = program.wait_for_window(real_program.RANKING_TITLE)
    program.click_in(ranking, real_program.NAME_BOX)
    x11.focus(ranking)
    x11.key("k", "a", "Return")

    def committed():
        x11.key("ctrl+a", "ctrl+c")
        return x11.clipboard_text() == "か"

    x11.wait_for("か in the name box", committed, timeout=10)
    program.click_in(ranking, real_program.RANKING_OK)
    x11.wait_for("the main window back", program.main_visible)
    return "か"


def main():
    binary, data_dir, tool = sys.argv[1:4]
    with_ibus = sys.argv[4:] == ["ibus"]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    table = romaji_answers.table_of(tool)
    if with_ibus:
        expect(ibus_engine() == "anthy", "the input method's engine is %r, not anthy" % ibus_engine())
        expect(os.environ.get("QT_IM_MODULE") == "ibus", "QT_IM_MODULE is not ibus")
    recording = real_program.SinkRecording()
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "),
                                        env=accessibility.ENVIRONMENT)
        program.wait_for_main_window()
        bus = accessibility.Bus()
        screen = romaji_answers.QuestionScreen(program, bus)

        began = time.time()
        program.click_main(real_program.KANA_RADIO)
        program.set_count(str(COUNT))
        x11.wait_for("the count box to read %d" % COUNT, lambda: screen.count_box_text() == str(COUNT), timeout=5)
        real_program.start_run(program, real_program.TIMED_RADIO)
        presses, asked = play_run(program, screen, table, recording)
        program.wait_for_message()  # finished: the run is kept before it shows
        rows = check_history(program.history_path, presses, began, time.time())
        program.dismiss_message()
        check_statistics(program, bus, presses, rows)
        expect(not x11.visible_windows(real_program.RANKING_TITLE), "a かな run opened the ranking")
        stretches = real_program.sound_stretches(recording.samples())
        expect(len(stretches) == 1, "one wrong key, but the sink heard %s" % stretches)

        name = name_through_input_method(program, recording) if with_ibus else None
        program.end()
        if name:
            expect(program.read_key_conf().startswith(name.encode("cp932") + b"\r\n"),
                   "Key.conf's first place is not %s: %r" % (name, program.read_key_conf()))
        print("%d kana, %d presses, one miss: %s" % (COUNT, len(presses), " ".join(asked)))
    finally:
        if program:
            program.stop()
        recording.stop()
    print("a かな run typed in its second spellings%s: ok" % (" with ibus-anthy on" if with_ibus else ""))


if __name__ == "__main__":
    main()
