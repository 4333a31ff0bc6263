#!/usr/bin/env python3
"""Bad "History.db" files against the real program: one table of cases (garbage, a truncated
copy, an empty file, a folder or a dangling link in its place, no right to read, locked by
another program, a read-only folder, a file-size limit from the start and at a write, a file of
a later version), each in a folder of its own: the program says what happened in one message
box at most (End may add that this start's runs are lost), never writes over a file it did not
read, sets a damaged one aside byte for byte, and the drill and "Key.conf" go on (a timed run
takes its place in the ranking). Then SIGKILL while runs are being written.

    x11_history_survive_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session: the message texts are read as a screen reader reads them."""

import os
import pwd
import re
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
from real_program import HISTORY, wrong_drill_key  # noqa: E402
import x11_display as x11  # noqa: E402

KEY_CONF = real_program.key_conf_bytes([], " 1 ")
REAL_RUNS = 2
SMALL_LIMIT = 2048  # Key.conf fits; a page of History.db and its journal do not
DAMAGED_NAME = re.compile(r"History\.db\.damaged-(\d{8}-\d{6})$")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def file_state(path):
    """What can be told of the thing at path without following a link."""
    try:
        info = os.lstat(path)
    except FileNotFoundError:
        return None
    if stat.S_ISLNK(info.st_mode):
        return ("link", os.readlink(path), os.path.exists(path))
    if stat.S_ISDIR(info.st_mode):
        return ("folder", sorted(os.listdir(path)), info.st_mtime_ns)
    with open(path, "rb") as f:
        return ("file", stat.S_IMODE(info.st_mode), info.st_mtime_ns, f.read())


def integrity(path):
    return real_program.sqlite(path, "PRAGMA integrity_check")[0]["integrity_check"]


def whole_runs(path):
    """Every run in the file has all the presses it counts, and the per-key totals agree."""
    runs = real_program.history_runs(path)
    for run in runs:
        expect(len(run["press_rows"]) == run["presses"] and run["presses"] >= 1,
               "run %d keeps %d of its %d presses" % (run["id"], len(run["press_rows"]), run["presses"]))
    totals = real_program.sqlite(path, "SELECT asked, presses, hits FROM key_totals ORDER BY asked")
    counted = real_program.sqlite(
        path, "SELECT asked, count(*) AS presses, sum(hit) AS hits FROM presses GROUP BY asked ORDER BY asked")
    expect(totals == counted, "the per-key totals %s disagree with the presses %s" % (totals, counted))
    return runs


# --- Playing ------------------------------------------------------------------------------------


class Session:
    """One start of the program in a folder prepared by a case, with every message box it
    shows read (as a screen reader reads it) and closed."""

    def __init__(self, binary, data_dir, bus, prepare, preexec_fn=None, folder=None, readable=True, env=None):
        """readable: whether the program's words reach this test's accessibility bus (not when
        it runs as another user); a message that cannot be read is kept as None."""
        self.bus = bus
        self.readable = readable
        self.texts = []
        self.program = real_program.Program(binary, data_dir, prepare, folder=folder,
                                            env={**accessibility.ENVIRONMENT, **(env or {})}, preexec_fn=preexec_fn)

    def read_messages(self, until, timeout=30):
        """Reads and closes message boxes until `until()` holds with none showing."""
        def step():
            boxes = self.program.message_boxes()
            if not boxes:
                return until()
            texts = [None]
            if self.readable:
                texts = x11.wait_for("the message's text", lambda: self.bus.message_texts(self.program.process.pid))
            self.texts.append(texts[0])
            self.program.dismiss_message()
            return False

        x11.wait_for("the program to settle", step, timeout, interval=0.1)

    def history_texts(self):
        return [t for t in self.texts if t is None or HISTORY in t]

    def start(self, told=False):
        """Waits for the main window and, when the history is to say something, its message."""
        self.program.wait_for_main_window()
        if told:
            self.program.wait_for_message()
        else:
            time.sleep(0.5)  # the history opens after the first paint: time for a message to show
        self.read_messages(lambda: True)

    def timed_run(self, recording):
        """A one-question timed run with a miss, to the ranking and back."""
        program = self.program
        real_program.start_run(program, real_program.TIMED_RADIO)
        real_program.play_questions(program, 1, {0: [lambda a: [wrong_drill_key(a)]]}, recording)
        before = len(self.texts)
        self.read_messages(lambda: x11.visible_windows(real_program.STATISTICS_TITLE))
        if not self.readable:
            # The finished message, which cannot be told from others unread, is none of the history's.
            expect(len(self.texts) > before, "no finished message")
            del self.texts[-1]
        program.click_in(program.wait_for_window(real_program.STATISTICS_TITLE), real_program.STATISTICS_OK)
        ranking = program.wait_for_window(real_program.RANKING_TITLE)
        program.click_in(ranking, real_program.RANKING_OK)
        self.read_messages(program.main_visible)

    def end(self):
        """End, with any message it brings read; the program must end cleanly."""
        program = self.program
        program.click_main(real_program.END_BUTTON)
        self.read_messages(lambda: program.process.poll() is not None)
        code = program.wait_for_exit()
        expect(code == 0, "End ended the program with %d:\n%s" % (code, program.log()))


def real_history(binary, data_dir, bus, recording):
    """The bytes of a History.db the program wrote: REAL_RUNS timed runs."""
    session = Session(binary, data_dir, bus, KEY_CONF)
    try:
        session.start()
        for _ in range(REAL_RUNS):
            session.timed_run(recording)
        session.end()
        expect(not session.history_texts(), "a good start spoke of the history: %s" % session.texts)
        with open(session.program.history_path, "rb") as f:
            return f.read()
    finally:
        session.program.stop()


# --- The cases ------------------------------------------------------------------------------------


class Case:
    """prepare(folder, real) lays the folder out; `told` are the fragments the history's message
    holds (None: no message); `outcome` what becomes of the file:
      "set aside"  renamed aside byte for byte, a new history with this start's run;
      "kept"       the file is the history and takes this start's run;
      "later"      the file was left as it was and took the run when it could (at End);
      "untouched"  the thing at the path is as it was after End."""

    def __init__(self, name, prepare, told, outcome, preexec_fn=None, after_start=None, before_end=None,
                 skip=None, locked=False, readable=True, env=None):
        self.name, self.prepare, self.told, self.outcome = name, prepare, told, outcome
        self.preexec_fn, self.after_start, self.before_end, self.skip = preexec_fn, after_start, before_end, skip
        self.locked = locked  # the folder is made read-only once prepared
        self.readable = readable  # the program's messages can be read
        self.env = env  # a function giving variables for the program's environment


def write(data):
    def prepare(folder, real):
        with open(os.path.join(folder, HISTORY), "wb") as f:
            f.write(data(real) if callable(data) else data)
    return prepare


def newer_version(folder, real):
    write(real)(folder, real)
    real_program.sqlite(os.path.join(folder, HISTORY), "PRAGMA user_version = 99")


# Root reads a file with no rights, so as root the program runs as nobody for that case. Its
# words then do not reach this user's accessibility bus: its messages are counted, not read.
AS_NOBODY = os.geteuid() == 0


def unreadable(folder, real):
    write(real)(folder, real)
    os.chmod(os.path.join(folder, HISTORY), 0)
    if AS_NOBODY:
        nobody = pwd.getpwnam("nobody")
        for name in [""] + os.listdir(folder):
            os.chown(os.path.join(folder, name), nobody.pw_uid, nobody.pw_gid)
        # This test's private sound server, open to nobody too.
        socket = os.environ["PULSE_SERVER"].partition("unix:")[2]
        for place in (os.path.dirname(os.path.dirname(socket)), os.path.dirname(socket)):
            os.chmod(place, os.stat(place).st_mode | stat.S_IXOTH)
        os.chmod(socket, 0o777)


def nobody_home():
    """A home folder of nobody's own (for the program's cache), when the program runs as nobody."""
    if not AS_NOBODY:
        return {}
    home = tempfile.mkdtemp(prefix="yubimaru-nobody.")
    nobody = pwd.getpwnam("nobody")
    os.chown(home, nobody.pw_uid, nobody.pw_gid)
    return {"HOME": home, "XDG_RUNTIME_DIR": home}


def become_nobody():
    if AS_NOBODY:
        nobody = pwd.getpwnam("nobody")
        os.setgroups([])
        os.setgid(nobody.pw_gid)
        os.setuid(nobody.pw_uid)


def lock_folder(folder):
    """Makes the folder refuse new entries, for root too (the immutable flag), so History.db's
    journal cannot be made while the file itself can be read."""
    subprocess.run(["chattr", "+i", folder], check=True)


def unlock_folder(program):
    subprocess.run(["chattr", "-i", program.folder], check=True)


def cannot_lock_folders():
    probe = os.path.join(os.environ.get("TMPDIR", "/tmp"), "yubimaru-chattr-probe.%d" % os.getpid())
    os.mkdir(probe)
    try:
        ok = subprocess.run(["chattr", "+i", probe], stderr=subprocess.DEVNULL).returncode == 0
        if ok:
            subprocess.run(["chattr", "-i", probe], check=True)
        return not ok
    finally:
        os.rmdir(probe)


# Processes of the sqlite3 tool holding a History.db's exclusive lock, by folder.
LOCK_HOLDERS = {}


def locked_by_another_program(folder, real):
    write(real)(folder, real)
    hold_lock(folder)


def hold_lock(folder):
    holder = subprocess.Popen(["sqlite3", os.path.join(folder, HISTORY)], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    holder.stdin.write(".timeout 10000\nBEGIN EXCLUSIVE;\nSELECT 'locked';\n")
    holder.stdin.flush()
    expect(holder.stdout.readline() == "locked\n", "sqlite3 did not take the lock")
    LOCK_HOLDERS[folder] = holder


def release_lock(program):
    holder = LOCK_HOLDERS.pop(program.folder, None)
    if holder:
        holder.communicate("ROLLBACK;\n.quit\n", timeout=10)


def small_file_size_limit():
    resource.setrlimit(resource.RLIMIT_FSIZE, (SMALL_LIMIT, resource.RLIM_INFINITY))


def limit_file_size(program):
    resource.prlimit(program.process.pid, resource.RLIMIT_FSIZE, (SMALL_LIMIT, resource.RLIM_INFINITY))


def lift_file_size_limit(program):
    resource.prlimit(program.process.pid, resource.RLIMIT_FSIZE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


CASES = [
    Case("garbage bytes", write(bytes(range(256)) * 40), ["壊れていて", "damaged-"], "set aside"),
    Case("a truncated copy", write(lambda real: real[:len(real) // 3]), ["壊れていて", "damaged-"], "set aside"),
    Case("a 0-byte file", write(b""), None, "kept"),
    Case("a folder in its place", lambda folder, real: os.mkdir(os.path.join(folder, HISTORY)),
         ["同じ名前のフォルダー"], "untouched"),
    Case("a dangling link", lambda folder, real: os.symlink(os.path.join(folder, "gone.db"),
                                                            os.path.join(folder, HISTORY)),
         ["リンク先のファイルがありません"], "untouched"),
    Case("no right to read (chmod 000)", unreadable, ["開けません"], "untouched", preexec_fn=become_nobody,
         readable=not AS_NOBODY, env=nobody_home),
    Case("locked by another program", locked_by_another_program, ["ほかのプログラムが使っています"], "later",
         before_end=release_lock),
    Case("a read-only folder", write(lambda real: real), ["書き込めません"], "later", before_end=unlock_folder,
         skip=cannot_lock_folders, locked=True),
    Case("a file-size limit from the start", lambda folder, real: None, ["作れません"], "later",
         preexec_fn=small_file_size_limit, before_end=lift_file_size_limit),
    Case("a file-size limit at a write", write(lambda real: real), ["保存できません"], "later",
         after_start=limit_file_size, before_end=lift_file_size_limit),
    Case("a later version", newer_version, ["新しい版"], "untouched"),
]


def check_case(binary, data_dir, bus, recording, case, real):
    state = {}

    def prepare(key_conf_path):
        folder = os.path.dirname(key_conf_path)
        with open(key_conf_path, "wb") as f:
            f.write(KEY_CONF)
        case.prepare(folder, real)
        state["before"] = file_state(os.path.join(folder, HISTORY))
        if case.locked:
            lock_folder(folder)

    started = time.time()
    env = case.env() if case.env else {}
    session = Session(binary, data_dir, bus, prepare, preexec_fn=case.preexec_fn, readable=case.readable, env=env)
    program = session.program
    try:
        session.start(told=case.told is not None and not case.after_start)
        if case.after_start:
            case.after_start(program)
        session.timed_run(recording)
        if case.outcome == "untouched":
            expect(file_state(program.history_path) == state["before"], "the run changed what lies at History.db")
        if case.before_end:
            case.before_end(program)
        session.end()

        told = session.history_texts()
        if case.told is None:
            expect(not told, "the program spoke of the history: %s" % told)
        else:
            expect(told and (told[0] is None or all(fragment in told[0] for fragment in case.told)),
                   "the history's message %s does not say %s" % (told, case.told))
            # One message for the case; End may add one that the runs of this start are lost.
            expect(len(told) == 1 or (len(told) == 2 and (told[1] is None or "失われます" in told[1])),
                   "%d messages about the history in one start: %s" % (len(told), told))

        lines = program.read_key_conf().split(b"\r\n")
        expect(re.fullmatch(rb" (?:[1-9]\d*(?:\.\d*[1-9])?|\.\d*[1-9]) ", lines[1]) and lines[20] == b" 1 ",
               "Key.conf did not take the run's record: %r" % lines[:3])

        check_outcome(case, program, state["before"], told, started)
        said = " / ".join((t or "(a message box, unread)").replace("\n", " ") for t in told)
        print("  %-34s %s" % (case.name, said or "(no message)"))
    finally:
        release_lock(program)
        if "HOME" in env:
            shutil.rmtree(env["HOME"], ignore_errors=True)
        if case.locked:
            subprocess.run(["chattr", "-i", program.folder], stderr=subprocess.DEVNULL)
        if os.path.lexists(program.history_path) and not os.path.islink(program.history_path):
            os.chmod(program.history_path, 0o644)
        program.stop()


def check_outcome(case, program, before, told, started):
    path = program.history_path
    if case.outcome == "untouched":
        expect(file_state(path) == before, "History.db is not as it was: %r" % (file_state(path),))
        expect(not [n for n in os.listdir(program.folder) if n.startswith(HISTORY + ".")],
               "something was left beside History.db: %s" % os.listdir(program.folder))
        if case.name == "a dangling link":
            expect(not os.path.exists(os.readlink(path)), "the link's target was made")
        return
    if case.outcome == "set aside":
        aside = [n for n in os.listdir(program.folder) if DAMAGED_NAME.match(n)]
        expect(len(aside) == 1, "set aside as %s" % aside)
        named = time.mktime(time.strptime(DAMAGED_NAME.match(aside[0]).group(1), "%Y%m%d-%H%M%S"))
        expect(started - 2 <= named <= time.time(), "%s is not named by the local time of the start" % aside[0])
        expect(file_state(os.path.join(program.folder, aside[0]))[1:] == before[1:],
               "the damaged file was not set aside byte for byte")
        expect(aside[0] in told[0], "the message does not name %s: %s" % (aside[0], told[0]))
    expect(integrity(path) == "ok", "History.db fails its integrity check")
    runs = whole_runs(path)
    kept_before = REAL_RUNS if case.outcome == "later" and before is not None else 0
    expect(len(runs) == kept_before + 1, "History.db holds %d runs, not %d" % (len(runs), kept_before + 1))


# --- SIGKILL while runs are written --------------------------------------------------------------

def journal_size(folder):
    journal = os.path.join(folder, HISTORY + "-journal")
    return os.path.getsize(journal) if os.path.exists(journal) else None


def one_question_run(session):
    """Starts a timed run of one question and sends its key; returns once the key is sent."""
    program = session.program
    real_program.start_run(program, real_program.TIMED_RADIO)
    image = program.wait_for_image("the question", lambda img: len(program.asked_keys(img)) == 1)
    time.sleep(0.2)  # a time above 0, so the run takes the ranking's place
    x11.key(real_program.KEY_NAMES[program.asked_keys(image)[0]])


def kill_while_writing(binary, data_dir, bus, folder, delay, waiting_runs):
    """One start: runs wait in memory while another program holds the file's lock, the lock is
    let go, and SIGKILL comes `delay` seconds after the key that ends the next run, whose end
    writes them all, one transaction each. Returns whether a journal was left behind."""
    session = Session(binary, data_dir, bus, None, folder=folder)
    program = session.program
    try:
        session.start()
        expect(not session.history_texts(), "a start spoke of the history: %s" % session.texts)
        hold_lock(folder)
        for _ in range(waiting_runs):
            one_question_run(session)
            session.read_messages(lambda: x11.visible_windows(real_program.STATISTICS_TITLE))
            program.click_in(program.wait_for_window(real_program.STATISTICS_TITLE), real_program.STATISTICS_OK)
            program.click_in(program.wait_for_window(real_program.RANKING_TITLE), real_program.RANKING_OK)
            session.read_messages(program.main_visible)
        release_lock(program)
        one_question_run(session)
        time.sleep(delay)
        program.process.kill()
        program.process.wait()
        return bool(journal_size(folder))
    finally:
        release_lock(program)
        program.stop()


def check_kill_during_writes(binary, data_dir, bus, waiting_runs=6, tries=6):
    """SIGKILL inside the writes of runs (kill_while_writing), the delay after the key doubled
    while no run was written yet and halved once all were, until a kill leaves a journal behind.
    Each next start rolls the cut write back: the file passes its integrity check and holds
    whole runs only."""
    folder = real_program.make_folder(data_dir, KEY_CONF)
    path = os.path.join(folder, HISTORY)
    delay = 0.015
    try:
        for _ in range(tries):
            before = len(whole_runs(path)) if os.path.exists(path) else 0
            journal = kill_while_writing(binary, data_dir, bus, folder, delay, waiting_runs)
            # The next start rolls back the write the kill cut short.
            session = Session(binary, data_dir, bus, None, folder=folder)
            try:
                session.start()
                expect(not session.history_texts(), "the start after the kill spoke of the history: %s"
                       % session.texts)
                session.end()
            finally:
                session.program.stop()
            expect(integrity(path) == "ok", "History.db fails its integrity check after the kill")
            written = len(whole_runs(path)) - before
            expect(0 <= written <= waiting_runs + 1, "%d runs written of %d" % (written, waiting_runs + 1))
            print("  killed %.0f ms after the key: %d of %d runs written, %s" % (
                delay * 1000, written, waiting_runs + 1, "a journal left behind" if journal else "no journal"))
            if journal:
                return
            delay = delay * 2 if written == 0 else delay / 2
        # Every kill came before or after the writes: each still left a whole file. The store's
        # own test kills a writer inside its transaction every time.
        print("  no kill landed inside a write in %d tries; every file was whole" % tries)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bus = accessibility.Bus()
    recording = real_program.SinkRecording()
    try:
        real = real_history(binary, data_dir, bus, recording)
        print("a real History.db of %d bytes" % len(real))
        # A case may run the program as nobody: from a copy nobody can reach, wherever the build lies.
        with real_program.CopyForOtherUsers(binary, data_dir) as shared:
            for case in CASES:
                if case.skip and case.skip():
                    print("  %-34s skipped: this user cannot be kept from it" % case.name)
                    continue
                check_case(shared.binary, data_dir, bus, recording, case, real)
        print("SIGKILL while runs are written")
        check_kill_during_writes(binary, data_dir, bus)
    finally:
        recording.stop()
    print("bad History.db files: ok")


if __name__ == "__main__":
    main()
