#!/usr/bin/env python3
""""History.db" as the real program keeps it: four runs played with real X key events (a whole
sequential run with a miss, a timed run with a drill key, ";" and space pressed by mistake, a
苦手克服 run, and an aborted run), then a run cut short by SIGTERM in a second start; the file
read back with the sqlite3 command-line tool, every press in order.

    x11_history_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
from real_program import KEY_CHARS, Press, wrong_drill_key  # noqa: E402
import x11_display as x11  # noqa: E402

COUNT = 3
APPLICATION_ID = 0x59554249  # "YUBI"


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Expected:
    """A run as the test played it."""

    def __init__(self, mode, question_count, asked, finished, presses, began, ended):
        self.mode, self.question_count, self.asked, self.finished = mode, question_count, asked, finished
        self.presses, self.began, self.ended = presses, began, ended


def run_in_file(program, number):
    """The file's run `number` (from 1), read while the program shows a message about it."""
    runs = real_program.history_runs(program.history_path)
    expect(len(runs) >= number, "History.db holds %d runs when run %d's end message shows" % (len(runs), number))
    return runs[number - 1]


def sequential_run(program, recording):
    began = time.time()
    real_program.start_run(program, real_program.SEQUENTIAL_RADIO)
    presses = real_program.play_questions(program, len(KEY_CHARS), {0: [lambda a: [wrong_drill_key(a)]]}, recording)
    program.wait_for_message()  # finished
    run_in_file(program, 1)
    program.dismiss_message()
    return Expected("sequential", len(KEY_CHARS), len(KEY_CHARS), True, presses, began, time.time())


def timed_run(program, recording):
    """Question 1: a drill key and ";" at once (the second silenced by the burst rule); question
    2: space."""
    began = time.time()
    real_program.start_run(program, real_program.TIMED_RADIO)
    misses = {0: [lambda a: [wrong_drill_key(a), "semicolon"]], 1: [["space"]]}
    presses = real_program.play_questions(program, COUNT, misses, recording)
    program.wait_for_message()
    run_in_file(program, 2)
    program.dismiss_message()
    real_program.close_results(program, ranking=True)
    return Expected("timed", COUNT, COUNT, True, presses, began, time.time())


def weak_keys_run(program, recording):
    began = time.time()
    real_program.start_run(program, real_program.WEAK_KEYS_RADIO)
    presses = real_program.play_questions(program, COUNT, {1: [lambda a: [wrong_drill_key(a)]]}, recording)
    program.wait_for_message()
    run_in_file(program, 3)
    program.dismiss_message()
    real_program.close_results(program, ranking=False)
    expect(not x11.visible_windows(real_program.RANKING_TITLE), "a 苦手克服 run opened the ranking")
    return Expected("weak keys", COUNT, COUNT, True, presses, began, time.time())


def aborted_run(program, recording, mode="timed", radio=real_program.TIMED_RADIO):
    """One hit, then at the second question ";" and the abort."""
    began = time.time()
    real_program.start_run(program, radio)
    presses = real_program.play_questions(program, 1, {}, recording)
    presses += real_program.abort_run(program, [["semicolon"]], recording)
    return Expected(mode, COUNT, 2, False, presses, began, time.time())


def check_run(found, expected, number):
    what = "run %d (%s)" % (number, expected.mode)
    expect(found["mode"] == real_program.MODE_CODES[expected.mode], "%s: mode %r" % (what, found["mode"]))
    expect((found["question_count"], found["asked"], bool(found["finished"]))
           == (expected.question_count, expected.asked, expected.finished),
           "%s: %d questions, %d asked, finished %r" % (what, found["question_count"], found["asked"],
                                                        found["finished"]))
    typed = [p.as_tuple() for p in expected.presses]
    expect(found["pressed"] == typed, "%s: the presses\n  %s\nnot as typed\n  %s" % (what, found["pressed"], typed))
    counts = (len(expected.presses), sum(p.hit for p in expected.presses))
    expect((found["presses"], found["hits"]) == counts,
           "%s: %d presses and %d hits counted, not %d and %d" % (what, found["presses"], found["hits"], *counts))

    # Times: the run starts between the Start click and its end; the presses follow each other.
    expect(expected.began * 1000 - 1000 <= found["started_ms"] <= expected.ended * 1000,
           "%s: started at %d ms, played from %.0f to %.0f" % (what, found["started_ms"], expected.began * 1000,
                                                              expected.ended * 1000))
    expect(found["utc_offset_minutes"] == time.localtime().tm_gmtoff // 60,
           "%s: UTC offset %d min" % (what, found["utc_offset_minutes"]))
    moments = [p["since_start_ms"] for p in found["press_rows"]]
    expect(moments == sorted(moments) and moments[0] >= 0, "%s: press moments out of order: %s" % (what, moments))
    for p in found["press_rows"]:
        expect(0 < p["answer_seconds"] <= p["since_start_ms"] / 1000 + 0.05,
               "%s: press %d answered in %.3f s, %d ms into the run" % (what, p["seq"], p["answer_seconds"],
                                                                     p["since_start_ms"]))
    if expected.mode == "sequential":
        expect(found["time"] == 0, "%s: a sequential run kept the time %r" % (what, found["time"]))
    elif expected.finished:
        # The run's time is its clock at the last hit, cut to the tenth it shows.
        last = moments[-1] / 1000
        expect(0.1 <= found["time"] <= last + 0.05 and last - found["time"] < 0.25,
               "%s: time %.2f s, the last press %.3f s into the run" % (what, found["time"], last))


def check_file_settings(path):
    application_id = real_program.sqlite(path, "PRAGMA application_id")[0]["application_id"]
    version = real_program.sqlite(path, "PRAGMA user_version")[0]["user_version"]
    journal = real_program.sqlite(path, "PRAGMA journal_mode")[0]["journal_mode"]
    expect(application_id == APPLICATION_ID, "application_id %#x" % application_id)
    expect(version >= 1, "user_version %d" % version)
    expect(journal != "wal", "journal_mode %s" % journal)
    return application_id, version, journal


def check_ranking_time(program, runs):
    """The timed run's time is the one the ranking took, and the 苦手克服 run's never enters it."""
    lines = program.read_key_conf().split(b"\r\n")
    expect(float(lines[1]) == round(runs[1]["time"], 1),
           "Key.conf's place 1 is %r, the timed run's time %r" % (lines[1], runs[1]["time"]))
    expect(lines[3] == b" 0 ", "Key.conf's place 2 holds %r after a timed and a 苦手克服 run" % lines[3])


def stopped_during_a_run(binary, data_dir, folder, recording):
    """A second start in the same folder: SIGTERM in the middle of a run keeps it as aborted."""
    program = real_program.Program(binary, data_dir, None, folder=folder)
    try:
        program.wait_for_main_window()
        began = time.time()
        real_program.start_run(program, real_program.TIMED_RADIO)
        presses = real_program.play_questions(program, 1, {}, recording)
        image = program.wait_for_image("question 2", lambda img: len(program.asked_keys(img)) == 1
                                       and program.asked_keys(img) != [presses[-1].asked])
        asked = program.asked_keys(image)[0]
        mark = recording.seconds()
        x11.key(wrong_drill_key(asked))
        recording.wait_played_out(mark)
        presses.append(Press(asked, real_program.DRILL_KEY_OF_NAME[wrong_drill_key(asked)],
                             real_program.DRILL_KEY_OF_NAME[wrong_drill_key(asked)], False, True))
        program.process.send_signal(signal.SIGTERM)
        code = program.wait_for_exit()
        expect(code == 0, "SIGTERM during a run ended the program with %d:\n%s" % (code, program.log()))
        return Expected("timed", COUNT, 2, False, presses, began, time.time())
    finally:
        program.stop()


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    recording = real_program.SinkRecording()
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " %d " % COUNT))
        program.wait_for_main_window()
        x11.wait_for("History.db made after the first paint", lambda: os.path.exists(program.history_path))
        time.sleep(0.3)
        expect(not program.message_boxes(), "a new History.db came with a message")

        played = [sequential_run(program, recording), timed_run(program, recording),
                  weak_keys_run(program, recording), aborted_run(program, recording)]
        program.end()

        runs = real_program.history_runs(program.history_path)
        expect(len(runs) == len(played), "History.db holds %d runs, %d were played" % (len(runs), len(played)))
        for number, (found, expected) in enumerate(zip(runs, played), 1):
            check_run(found, expected, number)
        real_program.check_summaries(program.history_path)
        check_ranking_time(program, runs)
        settings = check_file_settings(program.history_path)

        stopped = stopped_during_a_run(binary, data_dir, program.folder, recording)
        runs = real_program.history_runs(program.history_path)
        expect(len(runs) == len(played) + 1, "after SIGTERM History.db holds %d runs" % len(runs))
        check_run(runs[-1], stopped, len(runs))
        real_program.check_summaries(program.history_path)
        print("%d runs with %d presses read back; application_id %#x, user_version %d, journal %s"
              % (len(runs), sum(r["presses"] for r in runs), *settings))
    finally:
        if program:
            program.stop()
        recording.stop()
    print("every press of every run in History.db: ok")


if __name__ == "__main__":
    main()
