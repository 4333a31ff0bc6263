#!/usr/bin/env python3
"""SIGKILL at each step of a replay into "History.db" against the real program: a journal or WAL
file beside a good history makes the program copy the file, let SQLite replay, check what came
out and then keep it or set it aside and put the copy back. The program is started with a
library (kill_at_call) that kills it just before its Nth rename, link or removal of a History.db
file, for N = 1, 2, … until a start runs through; after each kill a plain start must finish what
was cut short: every run of the history there, no copy left behind, a learner's own
"History.db.unreplayed" untouched, at most one file set aside.

    x11_history_replay_kill_test.py PROGRAM DATA_DIR KILL_LIBRARY

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session: the message texts are read as a screen reader reads them."""

import os
import shutil
import signal
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import HISTORY  # noqa: E402
import x11_display as x11  # noqa: E402
import x11_history_beside_test as beside  # noqa: E402
import x11_history_survive_test as survive  # noqa: E402
from x11_history_survive_test import KEY_CONF, Session, expect  # noqa: E402

LEARNERS = HISTORY + ".unreplayed"
LEARNERS_BYTES = b"a learner's older history, kept under the name the copy once had"
MOST_STEPS = 16


def own_wal(folder, real):
    """The history switched to WAL by another tool, with frames of its own not yet in the file."""
    path = os.path.join(folder, HISTORY)
    survive.write(real)(folder, real)
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA wal_autocheckpoint = 0")
    db.execute("UPDATE runs SET hits = hits")
    shutil.copyfile(path + "-wal", path + ".frames")
    db.close()
    os.rename(path + ".frames", path + "-wal")


CASES = [
    ("another database's hot journal", beside.stray_of_another_database("-journal"), True),
    ("a WAL file of its own", own_wal, False),
]


def leftovers(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith(HISTORY + ".unreplayed-"))


def set_aside(folder):
    return sorted(n for n in os.listdir(folder) if survive.DAMAGED_NAME.match(n))


def killed_start(binary, data_dir, folder, library, at, log):
    """A start killed before its `at`th step on a History.db file; False when it ran through."""
    env = {"LD_PRELOAD": library, "YUBIMARU_KILL_AT": str(at), "YUBIMARU_KILL_NAMES": HISTORY,
           "YUBIMARU_KILL_LOG": log,
           # In the sanitizer build the preloaded module stands before the sanitizer's runtime.
           "ASAN_OPTIONS": ":".join(o for o in (os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0") if o)}
    program = real_program.Program(binary, data_dir, None, folder=folder, env=env)
    try:
        def settled():
            if program.process.poll() is not None:
                return True
            # The history opens after the first paint; then nothing more is done to it.
            if not x11.visible_windows(real_program.MAIN_TITLE) or not os.path.exists(log):
                return False
            return time.time() - os.path.getmtime(log) > 1.5

        x11.wait_for("the start to be killed or to settle", settled, 30, interval=0.1)
        code = program.process.poll()
        expect(code in (None, -signal.SIGKILL), "the start ended with %s:\n%s" % (code, program.log()))
        return code is not None
    finally:
        program.stop()


def check_finished(binary, data_dir, bus, folder, stray_set_aside):
    """A plain start after a kill: the replay is finished, the history whole, the copy gone."""
    session = Session(binary, data_dir, bus, None, folder=folder)
    try:
        session.program.wait_for_main_window()
        x11.wait_for("the cut replay finished", lambda: os.path.exists(os.path.join(folder, HISTORY))
                     and not leftovers(folder), 30)
        time.sleep(0.5)
        session.read_messages(lambda: True)
        session.end()
    finally:
        session.program.stop()
    path = os.path.join(folder, HISTORY)
    runs = survive.whole_runs(path)
    expect(len(runs) == survive.REAL_RUNS, "History.db holds %d runs, not %d" % (len(runs), survive.REAL_RUNS))
    expect(survive.integrity(path) == "ok", "History.db fails its integrity check")
    expect(not leftovers(folder), "copies left: %s" % leftovers(folder))
    with open(os.path.join(folder, LEARNERS), "rb") as f:
        expect(f.read() == LEARNERS_BYTES, "the learner's History.db.unreplayed was changed")
    aside = set_aside(folder)
    expect(len(aside) <= (1 if stray_set_aside else 0), "set aside: %s" % aside)
    for suffix in ("-journal", "-wal"):
        expect(not os.path.exists(path + suffix), "History.db%s left beside" % suffix)
    expect(len(session.history_texts()) <= 1, "more than one message: %s" % session.texts)
    return session.history_texts()


def check_case(binary, data_dir, bus, library, real, name, prepare, stray_set_aside):
    steps = None
    for at in range(1, MOST_STEPS + 1):
        folder = real_program.make_folder(data_dir, KEY_CONF)
        log = os.path.join(tempfile.mkdtemp(prefix="yubimaru-kill-log."), "calls")
        try:
            prepare(folder, real)
            with open(os.path.join(folder, LEARNERS), "wb") as f:
                f.write(LEARNERS_BYTES)
            killed = killed_start(binary, data_dir, folder, library, at, log)
            with open(log) as f:
                calls = f.read().splitlines()
            texts = check_finished(binary, data_dir, bus, folder, stray_set_aside)
            if not killed:
                steps = calls
                break
            print("  %s: killed before %s; the next start finished it%s" % (
                name, calls[-1].replace(folder + "/", ""), ", saying so" if texts else ""))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
            shutil.rmtree(os.path.dirname(log), ignore_errors=True)
    expect(steps is not None, "%s: still killed after %d steps" % (name, MOST_STEPS))
    expect(any(".unreplayed-" in c.split()[-1] for c in steps if c.startswith("link")), "no copy made: %s" % steps)
    expect(any(c.startswith(("unlink", "remove")) and ".unreplayed-" in c for c in steps), "the copy not removed: %s" % steps)
    print("  %s: ran through after %d steps" % (name, len(steps)))


def main():
    binary, data_dir, library = sys.argv[1], sys.argv[2], sys.argv[3]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bus = accessibility.Bus()
    recording = real_program.SinkRecording()
    try:
        real = survive.real_history(binary, data_dir, bus, recording)
    finally:
        recording.stop()
    for name, prepare, stray_set_aside in CASES:
        check_case(binary, data_dir, bus, os.path.abspath(library), real, name, prepare, stray_set_aside)
    print("a replay killed at each step: ok")


if __name__ == "__main__":
    main()
