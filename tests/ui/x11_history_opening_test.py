#!/usr/bin/env python3
"""A large "History.db" of version 1 (six million presses) opened by the real program, which
brings it up to the current version on a thread of its own while the window answers:

- the main window says "記録を更新しています…" (read as a screen reader reads it) while the work
  goes on; a second start in the folder meanwhile brings the first program forward and ends
  with 0; the line goes once the file is up, and the file holds every run and press;
- a stop signal while the work goes on waits for it (saying so on stderr) and ends with 0,
  the file brought up whole.

    x11_history_opening_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
import x11_display as x11  # noqa: E402
from x11_history_migration_test import APPLICATION_ID, version1_tables  # noqa: E402

RUNS = 60_000
PRESSES_PER_RUN = 100
UPDATING = "記録を更新しています…"
KEY_CONF = real_program.key_conf_bytes([], " 30 ")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def write_large_version1(path, data_dir):
    """RUNS timed キー runs of PRESSES_PER_RUN presses (a miss in every fifth), ten seconds apart up
    to an hour ago, with version 1's summaries. A run's presses follow from its id modulo 39, so
    the summaries are added up from one run of each pattern."""
    last_ms = int(time.time() * 1000) - 3_600_000
    counts = ("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < %d), "
              "s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %d) " % (RUNS, PRESSES_PER_RUN))
    started = "%d - (%d - r.n) * 10000" % (last_ms, RUNS)
    hits = PRESSES_PER_RUN - PRESSES_PER_RUN // 5
    press = ("SELECT r.n AS run_id, s.n AS seq, 1 + (r.n + s.n) % 39 AS asked, CASE WHEN s.n % 5 = 0 "
             "THEN 1 + (r.n + s.n + 1) % 39 ELSE 1 + (r.n + s.n) % 39 END AS pressed, 'a' AS typed, "
             "s.n % 5 <> 0 AS hit")
    db = sqlite3.connect(path, isolation_level=None)
    db.executescript("PRAGMA synchronous = OFF; PRAGMA cache_size = -200000;" + version1_tables(data_dir))
    db.executescript("""
        BEGIN;
        %(counts)s INSERT INTO runs SELECT r.n, %(started)s, 540, (%(started)s + 540 * 60000) / 86400000, 1,
            %(hits)d, %(hits)d, 1, 30.0, %(presses)d, %(hits)d FROM r;
        DROP INDEX presses_by_key;
        %(counts)s INSERT INTO presses %(press)s, 0.5, s.n * 500, 0 FROM r, s;
        CREATE INDEX presses_by_key ON presses (asked, run_id, seq);
        CREATE TEMP TABLE pattern AS %(counts)s %(press)s FROM r, s WHERE r.n <= 39;
        CREATE TEMP TABLE days AS SELECT day, id %% 39 AS kind, count(*) AS runs FROM runs GROUP BY day, kind;
        CREATE TEMP TABLE summed AS SELECT d.day, p.asked, p.pressed, p.typed, p.hit, sum(d.runs) AS count
            FROM days d JOIN pattern p ON p.run_id %% 39 = d.kind GROUP BY d.day, p.asked, p.pressed, p.typed, p.hit;
        INSERT INTO key_days SELECT day, asked, sum(count), sum(hit * count), sum(hit * count),
            total(hit * count * 0.5) FROM summed GROUP BY day, asked;
        INSERT INTO key_totals SELECT asked, sum(presses), sum(hits), sum(timed_hits), total(timed_hit_seconds)
            FROM key_days GROUP BY asked;
        INSERT INTO mistake_days SELECT day, asked, pressed, typed, sum(count) FROM summed WHERE NOT hit
            GROUP BY day, asked, pressed, typed;
        INSERT INTO mistake_totals SELECT asked, pressed, typed, sum(count) FROM mistake_days
            GROUP BY asked, pressed, typed;
        PRAGMA application_id = %(id)d;
        PRAGMA user_version = 1;
        COMMIT;
    """ % {"counts": counts, "started": started, "hits": hits, "presses": PRESSES_PER_RUN, "press": press,
           "id": APPLICATION_ID})
    db.close()


def check_brought_up_whole(path):
    expect(real_program.sqlite(path, "PRAGMA user_version")[0]["user_version"] == 3, "the file is not version 3")
    found = real_program.sqlite(path, "SELECT (SELECT count(*) FROM runs) AS runs, "
                                      "(SELECT count(*) FROM presses) AS presses")[0]
    expect(found == {"runs": RUNS, "presses": RUNS * PRESSES_PER_RUN}, "the file holds %s" % found)
    real_program.check_summaries(path)


def updating_line(bus, program):
    """Whether the main window shows the line, as a screen reader finds it."""
    window = bus.window(program.process.pid, real_program.MAIN_TITLE)
    if window is None:
        return False
    try:
        return any(n.role == "label" and n.name == UPDATING and n.showing() for n in window.descendants())
    except accessibility.dbus.DBusException:
        return False  # the window changed while it was read


def start_with(binary, data_dir, large):
    def prepare(path):
        with open(path, "wb") as f:
            f.write(KEY_CONF)
        shutil.copy(large, os.path.join(os.path.dirname(path), real_program.HISTORY))

    return real_program.Program(binary, data_dir, prepare, env=accessibility.ENVIRONMENT)


def check_second_start_during_the_work(binary, data_dir, bus, large):
    first = start_with(binary, data_dir, large)
    second = None
    try:
        first.wait_for_main_window()
        x11.wait_for("the line " + UPDATING, lambda: updating_line(bus, first), 30)
        x11.focus(int(x11.xdotool("search", "--maxdepth", "0", "--name", "", check=False).split()[0]))
        second = real_program.Program(binary, data_dir, None, folder=first.folder,
                                      env={"DESKTOP_STARTUP_ID": "", "XDG_ACTIVATION_TOKEN": ""})
        code = second.wait_for_exit(20)
        expect(code == 0, "the second start ended with %d:\n%s" % (code, second.log()))
        still = updating_line(bus, first)
        x11.wait_for("the first window marked urgent", lambda: "urgency hint" in subprocess.run(
            ["xprop", "-id", str(first.main), "WM_HINTS"], stdout=subprocess.PIPE, text=True).stdout.lower(), 5)
        expect(x11.visible_windows(real_program.MAIN_TITLE) == [first.main],
               "windows titled ゆびまる: %s" % x11.visible_windows(real_program.MAIN_TITLE))
        x11.wait_for("the line to go", lambda: not updating_line(bus, first), 120)
        first.end()
        check_brought_up_whole(first.history_path)
        print("  a second start during the work: handed over (the line %s as it ended), the file brought up whole"
              % ("still showing" if still else "gone"))
    finally:
        if second:
            second.stop()
        first.stop()


def check_stop_during_the_work(binary, data_dir, large):
    program = start_with(binary, data_dir, large)
    try:
        # The work begins with the window's first paint and takes a second or two on an idle
        # machine; the line shows after 0.2 s of it and a stop waits 0.2 s before saying so, so
        # the signal goes as soon as the window is painted, not once the line is seen.
        program.wait_for_main_window()
        program.process.send_signal(signal.SIGTERM)
        code = program.wait_for_exit(120)
        expect(code == 0, "the stop ended with %d:\n%s" % (code, program.log()))
        expect("終わるのを待って" in program.log(), "stderr does not say the program waits:\n" + program.log())
        check_brought_up_whole(program.history_path)
        print("  a stop signal during the work: waited for it, the file brought up whole")
    finally:
        program.stop()


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bus = accessibility.Bus()
    work = tempfile.mkdtemp(prefix="yubimaru-large-history.")
    try:
        large = os.path.join(work, "History.db")
        start = time.monotonic()
        write_large_version1(large, data_dir)
        print("  a version-1 file of %d presses made in %.1f s" % (RUNS * PRESSES_PER_RUN, time.monotonic() - start))
        check_second_start_during_the_work(binary, data_dir, bus, large)
        check_stop_during_the_work(binary, data_dir, large)
    finally:
        shutil.rmtree(work)
    print("a large version-1 History.db brought up while the window answers: ok")


if __name__ == "__main__":
    main()
