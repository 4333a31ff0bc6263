#!/usr/bin/env python3
""""History.db" as the program before かな and ことば left it (version 1: its tables, made from the
program's own text of them, holding three runs with misses on drill keys and on a key outside
the drill), opened by the real program: no message, the file brought up to the current version
with every run, press and summary kept, all as キー runs; then a timed run played with real X key
events goes in after them.

    x11_history_migration_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh."""

import ctypes
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import KEY_CHARS  # noqa: E402
import x11_display as x11  # noqa: E402
import x11_history_survive_test as survive  # noqa: E402
import x11_records_window_test as records  # noqa: E402

COUNT = 3
APPLICATION_ID = 0x59554249  # "YUBI"
DAY_MS = 86_400_000
OFFSET_MINUTES = 540  # the runs were made in Tokyo
VERSION1_COLUMNS = {
    "runs": "id, started_ms, utc_offset_minutes, day, mode, question_count, asked, finished, time, presses, hits",
    "presses": "run_id, seq, asked, pressed, typed, hit, answer_seconds, since_start_ms, miss_sounded",
    "key_days": "day, asked, presses, hits, timed_hits, timed_hit_seconds",
    "key_totals": "asked, presses, hits, timed_hits, timed_hit_seconds",
    "mistake_days": "day, asked, pressed, typed, count",
    "mistake_totals": "asked, pressed, typed, count",
}


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def version1_tables(data_dir):
    """The SQL that made version 1's tables, as the program's source keeps it."""
    source = os.path.join(data_dir, "..", "src", "history", "history_schema.cpp")
    with open(source, encoding="utf-8") as f:
        found = re.search(r'createVersion1 = R"sql\((.*?)\)sql"', f.read(), re.S)
    expect(found, "no version-1 tables in %s" % source)
    return found.group(1)


def key(char):
    return KEY_CHARS.index(char) + 1


# Three runs of days before: (mode, started ms ago, presses as (asked, pressed or None, typed,
# hit, answer seconds, ms since the start, miss sounded)).
RUNS = [
    (0, 3 * DAY_MS, [("A", "A", "A", 1, 0.5, 500, 0), ("S", "D", "D", 0, 0.25, 750, 1),
                     ("S", "S", "S", 1, 0.5, 1000, 0)]),
    (1, 2 * DAY_MS, [("J", None, ";", 0, 0.3, 300, 1), ("J", "K", "K", 0, 0.1, 400, 0),
                     ("J", "J", "J", 1, 0.75, 1150, 0), ("F", "F", "F", 1, 0.4, 1550, 0)]),
    (2, DAY_MS, [("Q", "W", "W", 0, 0.6, 600, 1), ("Q", "Q", "Q", 1, 0.9, 1500, 0)]),
]


def write_version1(path, data_dir):
    """A version-1 file of RUNS, its summaries added up from the presses as version 1 did."""
    db = sqlite3.connect(path)
    db.executescript(version1_tables(data_dir))
    now_ms = int(time.time() * 1000)
    for number, (mode, ago, presses) in enumerate(RUNS, 1):
        started = now_ms - ago
        day = (started + OFFSET_MINUTES * 60_000) // DAY_MS
        hits = sum(p[3] for p in presses)
        db.execute("INSERT INTO runs VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)",
                   (number, started, OFFSET_MINUTES, day, mode, hits, hits, 0 if mode == 0 else 2.5, len(presses),
                    hits))
        for seq, (asked, pressed, typed, hit, seconds, since, sounded) in enumerate(presses, 1):
            db.execute("INSERT INTO presses VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       (number, seq, key(asked), key(pressed) if pressed else 0, typed, hit, seconds, since, sounded))
    timed = "sum(p.hit AND r.mode <> 0), total(CASE WHEN p.hit AND r.mode <> 0 THEN p.answer_seconds END)"
    db.executescript("""
        INSERT INTO key_days SELECT r.day, p.asked, count(*), sum(p.hit), %(timed)s
            FROM presses p JOIN runs r ON r.id = p.run_id GROUP BY r.day, p.asked;
        INSERT INTO key_totals SELECT p.asked, count(*), sum(p.hit), %(timed)s
            FROM presses p JOIN runs r ON r.id = p.run_id GROUP BY p.asked;
        INSERT INTO mistake_days SELECT r.day, p.asked, p.pressed, p.typed, count(*)
            FROM presses p JOIN runs r ON r.id = p.run_id WHERE NOT p.hit GROUP BY r.day, p.asked, p.pressed, p.typed;
        INSERT INTO mistake_totals SELECT asked, pressed, typed, count(*) FROM presses WHERE NOT hit
            GROUP BY asked, pressed, typed;
        PRAGMA application_id = %(id)d;
        PRAGMA user_version = 1;
    """ % {"timed": timed, "id": APPLICATION_ID})
    db.commit()
    db.close()


def lay_out(key_conf_path, key_conf, data_dir):
    """"Key.conf" and a version-1 History.db of RUNS beside it; returns the history's path."""
    with open(key_conf_path, "wb") as f:
        f.write(key_conf)
    history = os.path.join(os.path.dirname(key_conf_path), real_program.HISTORY)
    write_version1(history, data_dir)
    return history


def rows(path, table):
    columns = VERSION1_COLUMNS[table]
    return real_program.sqlite(path, "SELECT %s FROM %s ORDER BY %s" % (columns, table, columns))


def version(path):
    return real_program.sqlite(path, "PRAGMA user_version")[0]["user_version"]


def check_kept(path, before):
    """Every row of version 1 is there as it was, each run a キー run, each summary under キー."""
    expect(version(path) >= 2, "user_version %d" % version(path))
    for table, kept in before.items():
        found = rows(path, table)
        expect(found == kept, "%s after the step\n  %s\nnot as before\n  %s" % (table, found, kept))
    kinds = real_program.sqlite(path, "SELECT DISTINCT kind FROM runs UNION SELECT DISTINCT kind FROM key_totals "
                                      "UNION SELECT DISTINCT kind FROM mistake_days")
    expect(kinds == [{"kind": 0}], "kinds %s" % kinds)
    kana = real_program.sqlite(path, "SELECT count(*) AS n FROM presses WHERE question <> '' OR kana <> '' "
                                     "OR place <> 0")
    expect(kana == [{"n": 0}], "presses of version 1 with a kana: %s" % kana)


def lock_folder(folder, data_dir):
    survive.lock_folder(folder)


def unlock_folder(folder):
    subprocess.run(["chattr", "-i", folder], check=True)


LIBC = ctypes.CDLL(None, use_errno=True)
CLONE_NEWNS, MS_REC, MS_PRIVATE = 0x00020000, 0x4000, 1 << 18
SMALL_DISK = 8 << 20
LEFT_FREE = 256 << 10


def cannot_mount_small_disks():
    """Whether this test may mount a file system of its own (root, in a mount namespace of its
    own, which the program it starts shares): entered here once."""
    if os.geteuid() != 0:
        return True
    if not getattr(cannot_mount_small_disks, "entered", False):
        if LIBC.unshare(CLONE_NEWNS) != 0 or LIBC.mount(None, b"/", None, MS_REC | MS_PRIVATE, None) != 0:
            return True
        cannot_mount_small_disks.entered = True
    return False


def fill_small_disk(folder, data_dir):
    """The folder becomes a disk of its own of 8 MB, filled up to LEFT_FREE bytes: too little to
    bring the file up. What the program needs is laid in it again."""
    kept = {n: open(os.path.join(folder, n), "rb").read() for n in os.listdir(folder)}
    if LIBC.mount(b"tmpfs", folder.encode(), b"tmpfs", 0, b"size=%d" % SMALL_DISK) != 0:
        raise OSError(ctypes.get_errno(), "mount tmpfs")
    for name, data in kept.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    free = os.statvfs(folder).f_bavail * os.statvfs(folder).f_frsize
    with open(os.path.join(folder, "filler"), "wb") as f:
        f.write(b"x" * (free - LEFT_FREE))


def make_room(folder):
    os.remove(os.path.join(folder, "filler"))


def unmount_small_disk(folder):
    LIBC.umount2(folder.encode(), 2)  # MNT_DETACH


# How a folder refuses the step: (name, skip(), refuse(folder, data_dir), lift(folder) before the
# program ends (so that it can save "Key.conf"), undo(folder) after, told).
REFUSALS = [
    ("a read-only folder", survive.cannot_lock_folders, lock_folder, unlock_folder, lambda folder: None,
     ["書き込めません"]),
    ("a full disk", cannot_mount_small_disks, fill_small_disk, make_room, unmount_small_disk,
     ["を新しい版の形に書き換えるには、あと ", "の空きが「"]),
]


def check_refused(binary, data_dir, key_conf, name, refuse, lift, undo, told):
    """The version-1 file where it cannot be brought up: the message says the past is shown, the
    records window shows the three runs and the line that new runs wait, and the file is left
    as it was."""
    bus = accessibility.Bus()
    state = {}

    def prepare(key_conf_path):
        history = lay_out(key_conf_path, key_conf, data_dir)
        with open(history, "rb") as f:
            state["before"] = f.read()
        refuse(os.path.dirname(key_conf_path), data_dir)

    program = real_program.Program(binary, data_dir, prepare, env=accessibility.ENVIRONMENT)
    try:
        program.wait_for_main_window()
        program.wait_for_message()
        text = x11.wait_for("the message's text", lambda: bus.message_texts(program.process.pid))[0]
        expect(all(t in text for t in told) and "これまでの記録は表示できます" in text, "the message: %s" % text)
        program.dismiss_message()
        program.click_main(real_program.STATISTICS_BUTTON)
        window = records.open_records_from_statistics(program, bus)
        names = x11.wait_for("the records window's figures",
                             lambda: [n for n in records.showing_names(window, "label") if n == "回数 %d回" % len(RUNS)]
                             and records.showing_names(window, "label"))
        expect("まだ記録がありません" not in names, "the window says there are no records: %s" % names)
        line = [n for n in names if "これまでの記録は表示できます" in n and "もう一度保存を試みます" in n]
        expect(line, "no line that new runs wait: %s" % names)
        with open(program.history_path, "rb") as f:
            expect(f.read() == state["before"], "the version-1 file was changed")
        left = [n for n in os.listdir(program.folder) if n.startswith(real_program.HISTORY + "-")]
        expect(not left, "left beside the file: %s" % left)
        print("  %s: 回数 %d回; %s" % (name, len(RUNS), line[0]))
    finally:
        lift(program.folder)
        program.stop()
        undo(program.folder)
        shutil.rmtree(program.folder, ignore_errors=True)


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    key_conf = real_program.key_conf_bytes([], " %d " % COUNT)
    before = {}

    def prepare(key_conf_path):
        history = lay_out(key_conf_path, key_conf, data_dir)
        before.update({table: rows(history, table) for table in VERSION1_COLUMNS})

    recording = real_program.SinkRecording()
    program = None
    try:
        program = real_program.Program(binary, data_dir, prepare)
        program.wait_for_main_window()
        x11.wait_for("History.db brought up after the first paint", lambda: version(program.history_path) >= 2)
        time.sleep(0.3)
        expect(not program.message_boxes(), "bringing up a version-1 History.db came with a message")
        check_kept(program.history_path, before)

        real_program.start_run(program, real_program.TIMED_RADIO)
        presses = real_program.play_questions(program, COUNT, {}, recording)
        program.wait_for_message()
        program.dismiss_message()
        real_program.close_results(program, ranking=True)
        program.end()

        runs = real_program.history_runs(program.history_path)
        expect(len(runs) == len(RUNS) + 1, "History.db holds %d runs after one more" % len(runs))
        typed = [p.as_tuple() for p in presses]
        expect(runs[-1]["pressed"] == typed and runs[-1]["kind"] == 0,
               "the new run %s, kind %d, not as typed %s" % (runs[-1]["pressed"], runs[-1]["kind"], typed))
        real_program.check_summaries(program.history_path)
        print("%d version-1 runs kept with %d presses; user_version %d"
              % (len(RUNS), sum(len(r[2]) for r in RUNS), version(program.history_path)))
    finally:
        if program:
            program.stop()
        recording.stop()
    print("a version-1 History.db brought up whole: ok")
    for name, skip, refuse, lift, undo, told in REFUSALS:
        if skip():
            print("  %s: skipped, this user cannot be refused so here" % name)
            continue
        check_refused(binary, data_dir, key_conf, name, refuse, lift, undo, told)
    print("a version-1 History.db that cannot be brought up read as it is: ok")


if __name__ == "__main__":
    main()
