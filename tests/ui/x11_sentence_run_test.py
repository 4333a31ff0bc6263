#!/usr/bin/env python3
"""A 文章 実践モード run of three sentences in the real program, typed with real X key events:
a sentence list of its own in the working folder (said once to be the learner's own list), with
「 」 shown and passed over, kanji parts, っ, ん, ー, 、 and 。. Each sentence is read from the strip
as a screen reader hears it and typed as the guide spells it, with one miss; before every key
the keyboard picture shows the guide's next key and the strip's lines read the sentence, its
reading and the romaji typed and to type; where a part has been typed in full, the typed colour
has grown in the reading, the written and the romaji line, and the question box shows the next
part. Then the run and each press as History.db keeps them, the written characters typed
among them.

    x11_sentence_run_test.py PROGRAM DATA_DIR SPELLING_TABLE_TOOL

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import expect  # noqa: E402
import romaji_answers  # noqa: E402
from sentence_answers import Sentence, StripScreen, type_sentence  # noqa: E402

x11 = real_program.display

LINES = [
    "「| 切手|きって を 買った|かった 」| 。",          # passed over at both ends; っ before t
    "新聞|しんぶん を 読んだ|よんだ 、 寝た|ねた 。",    # ん before b and d; 、
    "コーヒー を 一杯|いっぱい 飲んだ|のんだ 。",        # katakana with ー; っ before p
]
SENTENCES = [Sentence(line) for line in LINES]
COUNT = 3
MISSED = (1, 3)  # before the fourth key of the run's second sentence, a wrong key


def write_sentence_list(folder):
    with open(os.path.join(folder, "sentences.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# The sentences of this test.\n")
        f.writelines(line + "\n" for line in LINES)


def start_run(program, bus):
    """実践モード with its count of 3 on 文章; the own list is said before the run's message."""
    program.click_main(real_program.SENTENCES_RADIO)
    program.click_main(real_program.TIMED_RADIO)
    program.set_count(str(COUNT))
    program.click_main(real_program.START_BUTTON)
    program.wait_for_message()
    said = x11.wait_for("the message's text", lambda: bus.message_texts(program.process.pid))
    expect("あなたの文章の一覧として使います" in said[0], "the first message says %r" % said)
    program.dismiss_message()
    program.dismiss_message()  # "指をホームポジションに置いて…"


def play_run(screen, table):
    presses, characters = [], 0
    previous = None
    for number in range(COUNT):
        sentence = screen.wait_for_sentence("sentence %d in the strip" % (number + 1), SENTENCES, previous)
        typed = type_sentence(screen, sentence, table, "sentence %d" % (number + 1),
                              miss_at=MISSED[1] if number == MISSED[0] else None)
        presses += typed.presses
        characters += typed.characters
        previous = sentence
    return presses, characters


def check_history(path, presses, characters):
    runs = real_program.sqlite(path, "SELECT * FROM runs ORDER BY id")
    expect(len(runs) == 1, "History.db holds %d runs after one" % len(runs))
    run = runs[0]
    expect((run["mode"], run["kind"], run["question_count"], run["asked"], run["finished"], run["exam_minutes"])
           == (real_program.MODE_CODES["timed"], real_program.KIND_CODES["sentences"], COUNT, COUNT, 1, 0),
           "the run is kept as mode %(mode)r, kind %(kind)r, %(question_count)r questions, %(asked)r asked, "
           "finished %(finished)r, a 検定 of %(exam_minutes)r minutes" % run)
    hits = sum(1 for p in presses if p[3])
    expect((run["presses"], run["hits"], run["characters"]) == (len(presses), hits, characters),
           "the run counts %d presses, %d hits and %d characters; %d, %d and %d were typed" % (
               run["presses"], run["hits"], run["characters"], len(presses), hits, characters))
    expect(run["seconds"] is not None and run["seconds"] == run["time"] > 0,
           "the run's figures have %r seconds for a time of %r" % (run["seconds"], run["time"]))
    romaji_answers.check_kept_presses(path, run["id"], presses)


def main():
    binary, data_dir, tool = sys.argv[1:4]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    table = romaji_answers.table_of(tool)
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "),
                                        env=accessibility.ENVIRONMENT, args=("--data", os.path.abspath(data_dir)))
        write_sentence_list(program.folder)
        program.wait_for_main_window()
        bus = accessibility.Bus()
        screen = StripScreen(program, bus)

        started = time.monotonic()
        start_run(program, bus)
        presses, characters = play_run(screen, table)
        program.wait_for_message()  # finished: the run is kept before it shows
        check_history(program.history_path, presses, characters)
        program.dismiss_message()
        real_program.close_results(program, ranking=False)
        program.end()
        print("%d sentences, %d keys typed in %.1f s" % (COUNT, len(presses), time.monotonic() - started))
    finally:
        if program:
            program.stop()
    print("a 文章 run typed by the strip's guide, kept with its characters: ok")


if __name__ == "__main__":
    main()
