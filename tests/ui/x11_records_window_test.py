#!/usr/bin/env python3
""""これまでの記録" in the real program: after a timed run with chosen misses (the key next to
the asked one, and ";"), opened from the statistics window's button, its keyboard heat map
(accuracy and average time), the keys hit by mistake and the totals read back, as a screen
reader hears them, exactly what was typed, and under 出題 かな nothing of that キー run; then the CSV export of that run through the save
dialog, parsed with the csv module, a cancelled export and one into a folder that refuses
writes. Last the window with no history and with a damaged one.

    x11_records_window_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import csv
import decimal
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import KEY_CHARS, KEY_NAMES, KEY_ROWS  # noqa: E402
import x11_display as x11  # noqa: E402

COUNT = 3
RECORDS_TITLE = "これまでの記録"
EXPORT_TITLE = "CSVに書き出す"
HEADER = ["日時", "モード", "出題", "問題", "求めたキー", "入力", "正誤", "時間"]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def neighbour(char):
    """The key next to char in its row of the keyboard: a miss there is "隣のキー"."""
    for _, _, keys in KEY_ROWS:
        if char in keys:
            column = keys.index(char)
            return keys[column + 1] if column + 1 < len(keys) else keys[column - 1]
    raise ValueError(char)


def played_run(program, recording):
    """A timed run: question 1 the neighbouring key first, question 2 ";" first. Returns the
    presses."""
    real_program.start_run(program, real_program.TIMED_RADIO)
    misses = {0: [lambda a: [KEY_NAMES[neighbour(a)]]], 1: [["semicolon"]]}
    presses = real_program.play_questions(program, COUNT, misses, recording)
    program.dismiss_message()  # finished
    return presses


def open_records_from_statistics(program, bus):
    statistics = program.wait_for_window(real_program.STATISTICS_TITLE)
    program.click_in(statistics, real_program.STATISTICS_RECORDS)
    x11.wait_for("the records window", lambda: x11.visible_windows(RECORDS_TITLE))
    return x11.wait_for("the records window on the accessibility bus",
                        lambda: bus.window(program.process.pid, RECORDS_TITLE))


def showing_names(window, role=None):
    return [n.name for n in window.descendants() if (role is None or n.role == role) and n.showing()]


# --- What the window shows -------------------------------------------------------------------------

def expected_accuracy(presses):
    figures = {c: "---" for c in KEY_CHARS}
    for char in {p.asked for p in presses}:
        mine = [p for p in presses if p.asked == char]
        figures[char] = "%.2f" % (sum(p.hit for p in mine) / len(mine))
    return figures


def expected_average_times(history_path):
    """Each key's average answer time over its hits, as the history keeps them, in the window's
    print form (two decimals, halves up)."""
    figures = {c: "---" for c in KEY_CHARS}
    hits = [p for p in real_program.history_runs(history_path)[0]["press_rows"] if p["hit"]]
    for asked in {p["asked"] for p in hits}:
        times = [p["answer_seconds"] for p in hits if p["asked"] == asked]
        average = decimal.Decimal(repr(sum(times) / len(times)))
        figures[KEY_CHARS[asked - 1]] = str(average.quantize(decimal.Decimal("0.01"), decimal.ROUND_HALF_UP))
    return figures


def heat_map_figures(window, figure):
    """The figure each key of the heat map reads, by its character."""
    names = [n for n in showing_names(window, "label") if re.match(r"^\S %s " % figure, n)]
    return {n.split(" ")[0]: n.split(" ", 2)[2] for n in names}


def check_heat_map(window, presses, history_path):
    """The keys' accuracy, then (chosen beside the map) their average times."""
    for figure, expected in (("正解率", expected_accuracy(presses)),
                             ("平均時間", expected_average_times(history_path))):
        if figure != "正解率":
            option = [n for n in window.descendants() if n.role == "radio button" and n.name == figure]
            x11.click(*option[0].centre())
            x11.wait_for("the heat map to show " + figure, lambda: len(heat_map_figures(window, figure)) == 39)
        shown = heat_map_figures(window, figure)
        expect(sorted(shown) == sorted(KEY_CHARS), "the heat map names keys %s" % sorted(shown))
        wrong = {c: (shown[c], expected[c]) for c in KEY_CHARS if shown[c] != expected[c]}
        expect(not wrong, "heat map %s (shown, typed): %s" % (figure, wrong))


def check_mistakes(window, presses):
    expected = []
    for p in presses:
        if not p.hit:
            relation = "隣のキー" if p.pressed else "記号"
            expected.append("%s のところで %s、1回、%s" % (p.asked, p.pressed or p.typed, relation))
    rows = [n for n in showing_names(window) if "のところで" in n]
    # A row's three cells each carry the row's spoken text.
    found = sorted(set(rows))
    expect(found == sorted(expected), "the mistaken keys read %s, typed %s" % (found, sorted(expected)))


def check_totals(window, presses, run_time):
    names = showing_names(window, "label")
    hits = sum(p.hit for p in presses)
    expected = ["回数 1回", "打鍵数 %d" % len(presses), "正解率 %.2f" % (hits / len(presses)),
                "練習時間 %.1f秒" % run_time]
    missing = [t for t in expected if t not in names]
    expect(not missing, "the totals do not read %s; the labels are %s" % (missing, names))
    expect("まだ記録がありません" not in names, "the window says there are no records")


def choose_option(window, name):
    option = [n for n in window.descendants() if n.role == "radio button" and n.name == name]
    expect(len(option) == 1, "radio buttons named %s: %d" % (name, len(option)))
    x11.click(*option[0].centre())


def check_kind_choice(window, presses):
    """The キー run is not among the かな runs, nor in their export, and is back under キー."""
    choose_option(window, "かな")
    x11.wait_for("the window to show no かな runs", lambda: "回数 0回" in showing_names(window, "label"))
    names = showing_names(window)
    expect("まだ記録がありません" in names and "打ち間違いはありません" in names,
           "under かな the window shows %s" % names)
    target = tempfile.mkdtemp(prefix="yubimaru-export.")
    try:
        path = os.path.join(target, "kana.csv")
        export_to(window, path)
        x11.wait_for("the export written", lambda: export_status(window) == ["書き出しました"])
        with open(path, "rb") as f:
            rows = list(csv.reader(io.StringIO(f.read()[3:].decode("utf-8"), newline="")))
        expect(rows == [HEADER], "the export of かな holds %s" % rows)
    finally:
        shutil.rmtree(target, ignore_errors=True)
    choose_option(window, "キー")
    x11.wait_for("the window to show the キー run", lambda: "回数 1回" in showing_names(window, "label"))
    check_mistakes(window, presses)


# --- The CSV export ----------------------------------------------------------------------------------

def export_dialog(window):
    button = [n for n in window.descendants() if n.role == "push button" and n.name == "CSVに書き出す…"]
    expect(button, "no export button")
    x11.click(*button[0].centre())
    dialog = x11.wait_for("the save dialog", lambda: x11.visible_windows(EXPORT_TITLE))[0]
    x11.focus(dialog)
    return dialog


def export_to(window, path, confirm="Return"):
    dialog = export_dialog(window)
    x11.key("ctrl+a")
    x11.type_text(path)
    x11.key(confirm)
    x11.wait_for("the save dialog to close", lambda: dialog not in x11.visible_windows(EXPORT_TITLE))


def export_status(window):
    return [n for n in showing_names(window, "label") if n in ("書き出しました", "取り消しました")]


def check_csv(path, presses, history_path):
    with open(path, "rb") as f:
        data = f.read()
    expect(data.startswith(b"\xef\xbb\xbf"), "no byte-order mark: %r" % data[:8])
    lines = data.split(b"\r\n")
    expect(lines[-1] == b"" and all(b"\n" not in line for line in lines), "not CR LF line ends: %r" % data[:200])
    rows = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline="")))
    expect(rows[0] == HEADER, "header %s" % rows[0])
    body = rows[1:]
    typed = [["実践", "キー", p.asked, p.asked, p.typed, "○" if p.hit else "×"] for p in presses]
    expect([r[1:7] for r in body] == typed, "rows\n  %s\nnot as typed\n  %s" % ([r[1:7] for r in body], typed))

    # The moments and answer times are the ones the history keeps.
    run = real_program.history_runs(history_path)[0]
    for row, press in zip(body, run["press_rows"]):
        moment = (run["started_ms"] + press["since_start_ms"]) / 1000 + run["utc_offset_minutes"] * 60
        expect(row[0] == time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(moment)) + ".%03d" % (
            (run["started_ms"] + press["since_start_ms"]) % 1000), "moment %r for %s" % (row[0], press))
        expect(re.fullmatch(r"\d+\.\d{3}", row[7]) and abs(float(row[7]) - press["answer_seconds"]) <= 0.0011,
               "answer time %r, kept %r" % (row[7], press["answer_seconds"]))
    return len(body)


def check_exports(program, bus, window, presses):
    target = tempfile.mkdtemp(prefix="yubimaru-export.")
    try:
        written = os.path.join(target, "runs.csv")
        export_to(window, written)
        x11.wait_for("the export written", lambda: export_status(window) == ["書き出しました"])
        rows = check_csv(written, presses, program.history_path)

        cancelled = os.path.join(target, "cancelled.csv")
        export_to(window, cancelled, confirm="Escape")
        time.sleep(0.5)
        expect(not os.path.exists(cancelled), "a cancelled export left a file")

        refused = os.path.join(target, "refused")
        os.mkdir(refused)
        subprocess.run(["chattr", "+i", refused], check=True)
        try:
            export_to(window, os.path.join(refused, "runs.csv"))
            program.wait_for_message()
            texts = x11.wait_for("the failure's text", lambda: bus.message_texts(program.process.pid))
            program.dismiss_message()
            expect(os.listdir(refused) == [], "a failed export left %s" % os.listdir(refused))
        finally:
            subprocess.run(["chattr", "-i", refused], check=True)
        print("  export: %d rows; cancelled: no file; refused folder: %s" % (rows, texts[0].replace("\n", " ")))
    finally:
        shutil.rmtree(target, ignore_errors=True)


# --- No history, a damaged one -------------------------------------------------------------------------

def check_without_history(binary, data_dir, bus, history, told):
    """The window from the statistics command, before any run: it says there are no records, and
    why the history is not there when it is damaged."""
    def prepare(path):
        with open(path, "wb") as f:
            f.write(real_program.key_conf_bytes([], " %d " % COUNT))
        if history is not None:
            with open(os.path.join(os.path.dirname(path), real_program.HISTORY), "wb") as f:
                f.write(history)

    program = real_program.Program(binary, data_dir, prepare, env=accessibility.ENVIRONMENT)
    try:
        program.wait_for_main_window()
        time.sleep(0.5)
        if told:
            program.wait_for_message()
            program.dismiss_message()
        program.click_main(real_program.STATISTICS_BUTTON)
        window = open_records_from_statistics(program, bus)
        names = showing_names(window, "label")
        expect("まだ記録がありません" in names, "the window does not say it has no records: %s" % names)
        problem = [n for n in names if told and all(t in n for t in told)]
        expect(bool(problem) == bool(told), "the history's problem shown: %s (labels %s)" % (problem, names))
        print("  %s: %s" % ("a damaged history" if told else "no history",
                            problem[0] if problem else "まだ記録がありません"))
    finally:
        program.stop()


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bus = accessibility.Bus()
    recording = real_program.SinkRecording()
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " %d " % COUNT),
                                       env=accessibility.ENVIRONMENT)
        program.wait_for_main_window()
        presses = played_run(program, recording)
        window = open_records_from_statistics(program, bus)
        run_time = real_program.history_runs(program.history_path)[0]["time"]
        check_heat_map(window, presses, program.history_path)
        check_mistakes(window, presses)
        check_totals(window, presses, run_time)
        print("  heat map, mistaken keys and totals read back %d presses" % len(presses))
        check_kind_choice(window, presses)
        print("  出題: none of them under かな, nor in its export; all of them under キー")
        check_exports(program, bus, window, presses)

        check_without_history(binary, data_dir, bus, None, None)
        check_without_history(binary, data_dir, bus, bytes(range(256)) * 40, ["壊れていて", "damaged-"])
    finally:
        if program:
            program.stop()
        recording.stop()
    print("the records window reads back what was typed: ok")


if __name__ == "__main__":
    main()
