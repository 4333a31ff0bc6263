#!/usr/bin/env python3
"""What happens at and beside "History.db" against the real program, a table of cases in the
manner of x11_history_survive_test (whose sessions and checks it uses): the file replaced by a
copy or moved away while the program has it open (the next run goes to what the path names
now); another database's hot journal or a WAL file from elsewhere beside a good file (what
SQLite replays is set aside as damaged and the file put back, with one message); a trigger
planted in it (set aside as damaged). Then another program reading the file at a run's end:
the end waits for it a moment only, and the run is written at End.

    x11_history_beside_test.py PROGRAM DATA_DIR [CASE]

CASE, a part of a case's name, runs only the cases that hold it ("reader" for the last).

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session: the message texts are read as a screen reader reads them."""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import HISTORY  # noqa: E402
import x11_display as x11  # noqa: E402
import x11_history_survive_test as survive  # noqa: E402
from x11_history_survive_test import Case, Session, expect, write  # noqa: E402


def wait_until_open(program):
    """Waits until the program holds History.db open (the history opens after the first paint)."""
    path = os.path.realpath(program.history_path)
    fds = "/proc/%d/fd" % program.process.pid

    def held():
        for fd in os.listdir(fds):
            try:
                if os.readlink(os.path.join(fds, fd)) == path:
                    return True
            except OSError:
                pass
        return False

    x11.wait_for("the program to open History.db", held)


def replace_with_copy(program):
    wait_until_open(program)
    path = program.history_path
    shutil.copyfile(path, path + ".sync")
    os.rename(path + ".sync", path)


def move_away(program):
    wait_until_open(program)
    os.rename(program.history_path, os.path.join(program.folder, "moved.db"))


def moved_file_kept(program):
    runs = survive.whole_runs(os.path.join(program.folder, "moved.db"))
    expect(len(runs) == survive.REAL_RUNS, "the file moved away holds %d runs" % len(runs))


def stray_of_another_database(suffix):
    """Another database's hot journal (a write that spilled into its file, copied while open)
    or its WAL file, laid beside a good History.db."""
    def prepare(folder, real):
        write(real)(folder, real)
        other = os.path.join(folder, "other.db")
        db = sqlite3.connect(other, isolation_level=None)
        db.execute("PRAGMA journal_mode = %s" % ("WAL" if suffix == "-wal" else "DELETE"))
        db.execute("PRAGMA wal_autocheckpoint = 0")
        db.execute("PRAGMA cache_size = 5")
        db.execute("CREATE TABLE t (x)")
        db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO t SELECT randomblob(1000) FROM n")
        if suffix == "-journal":
            db.execute("BEGIN")
            db.execute("UPDATE t SET x = randomblob(1000)")
        shutil.copyfile(other + suffix, os.path.join(folder, HISTORY + suffix))
        if suffix == "-journal":
            db.execute("ROLLBACK")
        db.close()
        for name in os.listdir(folder):
            if name.startswith("other.db"):
                os.remove(os.path.join(folder, name))
    return prepare


def replay_set_aside(program):
    aside = [n for n in os.listdir(program.folder) if survive.DAMAGED_NAME.match(n)]
    expect(len(aside) == 1, "what was replayed is set aside as %s" % aside)
    left = [n for n in os.listdir(program.folder) if n.startswith(HISTORY)
            and (n.endswith(("-journal", "-wal")) or ".unreplayed" in n)]
    expect(not left, "left beside History.db: %s" % left)


def planted_trigger(folder, real):
    """A trigger another tool planted under this program's id, deleting every earlier press."""
    write(real)(folder, real)
    real_program.sqlite(os.path.join(folder, HISTORY),
                        "CREATE TRIGGER wipe AFTER INSERT ON runs BEGIN DELETE FROM presses; END")


CASES = [
    Case("replaced by a copy while open", write(lambda real: real), None, "later", after_start=replace_with_copy),
    Case("moved away while open", write(lambda real: real), None, "kept", after_start=move_away,
         before_end=moved_file_kept),
    Case("another database's hot journal beside it", stray_of_another_database("-journal"),
         ["History.db-journal", "damaged-"], "later", before_end=replay_set_aside),
    Case("a WAL file from elsewhere beside it", stray_of_another_database("-wal"),
         ["History.db-wal", "damaged-"], "later", before_end=replay_set_aside),
    Case("a trigger planted in it", planted_trigger, ["壊れていて", "damaged-"], "set aside"),
]


def check_reader_at_a_run_end(binary, data_dir, bus, recording, real):
    """Another program holds a read lock on the file as a run ends and lets go half a second
    after the run's last key: the run's end did not wait that long (its run waits in memory,
    with a message), and End writes the run."""
    session = Session(binary, data_dir, bus, lambda key_conf: prepare_folder(key_conf, real))
    program = session.program
    holder = None
    try:
        session.start()
        holder = subprocess.Popen(["sqlite3", program.history_path], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)
        holder.stdin.write("BEGIN;\nSELECT count(*) FROM runs;\nSELECT 'reading';\n")
        holder.stdin.flush()
        expect(holder.stdout.readline().strip().isdigit() and holder.stdout.readline() == "reading\n",
               "sqlite3 did not take a read lock")
        real_program.start_run(program, real_program.TIMED_RADIO)
        real_program.play_questions(program, 1, {}, recording)
        release = threading.Timer(0.5, lambda: holder.communicate("COMMIT;\n.quit\n", timeout=10))
        release.start()
        session.read_messages(lambda: x11.visible_windows(real_program.STATISTICS_TITLE))
        release.join()
        told = session.history_texts()
        expect(len(told) == 1 and "ほかのプログラムが使っています" in told[0],
               "the run's end waited for the reader (messages: %s)" % session.texts)
        program.click_in(program.wait_for_window(real_program.STATISTICS_TITLE), real_program.STATISTICS_OK)
        program.click_in(program.wait_for_window(real_program.RANKING_TITLE), real_program.RANKING_OK)
        session.read_messages(program.main_visible)
        session.end()
        runs = survive.whole_runs(program.history_path)
        expect(len(runs) == survive.REAL_RUNS + 1, "History.db holds %d runs after End" % len(runs))
        print("  %-34s %s" % ("a reader at a run's end", told[0]))
    finally:
        if holder and holder.poll() is None:
            holder.kill()
        program.stop()


def prepare_folder(key_conf_path, real):
    with open(key_conf_path, "wb") as f:
        f.write(survive.KEY_CONF)
    write(real)(os.path.dirname(key_conf_path), real)


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    only = sys.argv[3] if len(sys.argv) > 3 else ""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bus = accessibility.Bus()
    recording = real_program.SinkRecording()
    try:
        real = survive.real_history(binary, data_dir, bus, recording)
        for case in CASES:
            if only in case.name:
                survive.check_case(binary, data_dir, bus, recording, case, real)
        if only in "a reader at a run's end":
            check_reader_at_a_run_end(binary, data_dir, bus, recording, real)
    finally:
        recording.stop()
    print("History.db replaced, moved or joined: ok")


if __name__ == "__main__":
    main()
