#!/usr/bin/env python3
"""The records against what ends or disturbs a real program: the yubimaru binary on a real X
display, in a working folder of its own, stopped by real signals, with real files and a real
file-size limit. Each case looks at the bytes of "Key.conf" (and what lies beside it) afterwards.

    x11_records_survive_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh.

A save is made to fail with a file-size limit (RLIMIT_FSIZE) on the program's process: it binds
root too, where a read-only folder would not, and the program turns the limit into an ordinary
write error (File too large)."""

import os
import re
import resource
import signal
import shutil
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
import x11_display as x11  # noqa: E402

OLD_PLACES = [("佐藤", " 12.5 "), ("山田", " 30 ")]
KEY_CONF = real_program.key_conf_bytes(OLD_PLACES, " 30 ")

# The count box in the main window's option frame.
COUNT_BOX = real_program._main_rect((7920, 1560), (960, 960, 735, 315))


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def twenty_lines(path):
    with open(path, "wb") as f:
        f.write(b"".join(KEY_CONF.split(b"\r\n")[:20]) + b"\r\n")


def ended_pid():
    """The id of a process that has ended."""
    child = subprocess.Popen(["true"])
    child.wait()
    return child.pid


def wait_for_exit(program, what, timeout=20):
    code = program.wait_for_exit(timeout)
    print("  %s: the program ended with %d" % (what, code))
    return code


def set_count(program, text):
    program.click_main(COUNT_BOX)
    x11.focus(program.main)
    x11.key("ctrl+a")
    x11.type_text(text)


# What a working folder holds once the program has started in it: the files it was given, and the
# lock file by which every start meets the program that holds the folder.
FOLDER_AS_MADE = [".yubimaru.lock", "Key.conf", "failed.wav", "newrecord.wav"]


def only_main_windows():
    return x11.visible_windows(real_program.MAIN_TITLE)


# --- 1. A stop signal during the start-up error box ---------------------------------------------

def file_state(path):
    """What can be told of the thing at path without following a link or opening a pipe."""
    info = os.lstat(path)
    kind = stat.S_IFMT(info.st_mode)
    if stat.S_ISLNK(info.st_mode):
        return ("link", os.readlink(path), os.path.exists(path))
    if stat.S_ISFIFO(info.st_mode):
        return ("fifo",)
    with open(path, "rb") as f:
        head = f.read(1 << 16)
    return (kind, info.st_size, info.st_mtime_ns, head)


def make_fifo(path):
    os.mkfifo(path)


def make_dangling_link(path):
    os.symlink(os.path.join(os.path.dirname(path), "elsewhere.conf"), path)


def make_huge_file(path):
    with open(path, "wb") as f:
        f.truncate(2 << 30)  # sparse: 2 GB that take no room


def check_error_box_then_signal(binary, data_dir):
    cases = [("20 lines", twenty_lines, signal.SIGTERM), ("20 lines", twenty_lines, signal.SIGHUP),
             ("20 lines", twenty_lines, signal.SIGINT), ("a named pipe", make_fifo, signal.SIGTERM),
             ("a dangling link", make_dangling_link, signal.SIGHUP), ("a 2 GB file", make_huge_file, signal.SIGINT)]
    for what, make, number in cases:
        program = real_program.Program(binary, data_dir, make)
        try:
            before = file_state(program.key_conf_path)
            program.wait_for_message()
            time.sleep(0.2)  # the box has the program's attention, as a user looking at it
            program.process.send_signal(number)
            code = wait_for_exit(program, "%s, %s at the error box" % (what, signal.Signals(number).name))
            expect(code != 0, "the program reported success after a failed start")
            expect(file_state(program.key_conf_path) == before,
                   "%s at the error box changed Key.conf (%s)" % (signal.Signals(number).name, what))
            expect(sorted(os.listdir(program.folder)) == FOLDER_AS_MADE,
                   "the folder holds more than before: %s" % os.listdir(program.folder))
        finally:
            program.stop()


# --- 2 and 5. A failed save at End, from a file-size limit ----------------------------------------

def small_file_size_limit():
    resource.setrlimit(resource.RLIMIT_FSIZE, (16, resource.RLIM_INFINITY))


def state_home():
    """A folder of its own for the program's rescue files, never the tester's home."""
    folder = tempfile.mkdtemp(prefix="yubimaru-state.")
    os.chmod(folder, 0o777)
    return folder


def rescued_files(state):
    folder = os.path.join(state, "yubimaru")
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)) if os.path.isdir(folder) else []


def check_failed_save_at_end_still_ends(binary, data_dir):
    """End under a file-size limit that refuses Key.conf and a rescue file alike: one message,
    and the program ends with 1, as the records could be kept nowhere; nothing is half written."""
    state = state_home()
    program = real_program.Program(binary, data_dir, KEY_CONF, env={"XDG_STATE_HOME": state},
                                   preexec_fn=small_file_size_limit)
    try:
        program.wait_for_main_window()
        # History.db cannot be made under this limit either: its message shows once, after the
        # window is painted, and the drill goes on.
        program.dismiss_message()
        set_count(program, "12")
        program.click_main(real_program.END_BUTTON)
        program.wait_for_message()
        time.sleep(0.5)
        program.check_running()  # a message, no SIGXFSZ
        expect(program.read_key_conf() == KEY_CONF, "the failed save changed Key.conf")
        program.dismiss_message()
        code = wait_for_exit(program, "End with Key.conf and the rescue file refused")
        expect(code == 1, "End kept nothing but ended with %d:\n%s" % (code, program.log()))
        expect(program.read_key_conf() == KEY_CONF, "the failed save changed Key.conf")
        # The empty History.db SQLite made before the limit stopped its first page may stay.
        left = sorted(os.listdir(program.folder))
        history = os.path.join(program.folder, "History.db")
        if "History.db" in left and os.path.getsize(history) == 0:
            left.remove("History.db")
        expect(left == FOLDER_AS_MADE, "the failed save left something behind: %s" % os.listdir(program.folder))
        expect(not rescued_files(state), "a rescue file was left under the limit: %s" % rescued_files(state))
        print("  a failed save at End, nowhere to rescue to: one message, the program ended with 1")
    finally:
        program.stop()
        shutil.rmtree(state)


# --- 3. Two programs in one folder ---------------------------------------------------------------

def check_second_start(binary, data_dir):
    first = real_program.Program(binary, data_dir, KEY_CONF)
    second = None
    try:
        first.wait_for_main_window()
        set_count(first, "7")
        second = real_program.Program(binary, data_dir, None, folder=first.folder)
        code = wait_for_exit(second, "the second start in the folder")
        expect(code == 0, "the second program's hand-over ended with %d" % code)
        expect(only_main_windows() == [first.main], "windows titled ゆびまる: %s" % only_main_windows())
        expect(first.read_key_conf() == KEY_CONF, "the second program wrote Key.conf")
        first.check_running()
        first.end()
        expect(first.read_key_conf() == real_program.key_conf_bytes(OLD_PLACES, " 7 "),
               "the first program's End wrote %r" % first.read_key_conf())
    finally:
        if second:
            second.stop()
        first.stop()


# --- 4. A kill at the finished message, a stop with a name typed ----------------------------------

def finish_one_question_run(program, history_message=False):
    program.wait_for_main_window()
    if history_message:
        program.dismiss_message()  # History.db cannot be made here: said once, after the first paint
    program.click_main(real_program.START_BUTTON)
    program.dismiss_message()
    image = program.wait_for_image("the question", lambda img: len(program.asked_keys(img)) == 1)
    clock = program.area(image, real_program.TOTAL_CLOCK)
    program.wait_for_image("the run clock to move", lambda img: program.area(img, real_program.TOTAL_CLOCK) != clock)
    # The clock's first move is from "0" to "0.0"; a run shorter than the tenth it shows has a
    # time of 0, which never enters the ranking.
    time.sleep(0.3)
    x11.key(real_program.KEY_NAMES[program.asked_keys(image)[0]])
    program.wait_for_message()  # "1回目の練習が終わりました。"


def check_kill_at_finished_message(binary, data_dir):
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes(OLD_PLACES, " 1 "))
    try:
        finish_one_question_run(program)
        program.process.kill()
        program.process.wait()

        lines = program.read_key_conf().split(b"\r\n")
        expect(len(lines) == 22, "Key.conf is not 21 lines after the kill: %r" % lines)
        expect(lines[0] == b"" and re.fullmatch(rb" (?:[1-9]\d*(?:\.\d*[1-9])?|\.\d*[1-9]) ", lines[1]),
               "the run's time is not at place 1: %r" % lines[:4])
        expect(lines[2:6] == [v for name, t in OLD_PLACES for v in (name.encode("cp932"), t.encode())],
               "the old places did not move down: %r" % lines[:8])
        print("  killed at the finished message: Key.conf holds the run's time %s" % lines[1].decode().strip())
    finally:
        program.stop()


def run_to_the_name_box(program):
    """A one-question run taking a place, through its finished message and the statistics window,
    up to the ranking window that asks for the record's name; returns that window."""
    finish_one_question_run(program)
    program.dismiss_message()
    statistics = program.wait_for_window(real_program.STATISTICS_TITLE)
    x11.click(*real_program.centre(x11.geometry(statistics)[:2], real_program.STATISTICS_OK))
    return program.wait_for_window(real_program.RANKING_TITLE)


def check_signal_with_a_name_typed(binary, data_dir):
    """A name typed for the record but not confirmed with OK is kept as typed when the program is
    stopped."""
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes(OLD_PLACES, " 1 "))
    try:
        ranking = run_to_the_name_box(program)
        real_program.type_name(ranking, "途中")
        time.sleep(0.3)
        program.process.send_signal(signal.SIGTERM)
        code = wait_for_exit(program, "SIGTERM with a name typed")
        expect(code == 0, "the stop did not save cleanly")
        lines = program.read_key_conf().split(b"\r\n")
        expect(lines[0] == "途中".encode("cp932"), "the typed name is not at place 1: %r" % lines[:4])
    finally:
        program.stop()


# --- 5. Leftovers of saves cut short ---------------------------------------------------------------

def check_leftovers_removed(binary, data_dir):
    dead = ended_pid()
    leftovers = ["Key.conf.tmp-%d-0" % dead, "Key.conf.tmp-%d-3" % dead]
    others = ["notes.txt", "Key.conf.tmp-%d-0" % os.getpid()]  # a live process's save stays

    def prepare(path):
        with open(path, "wb") as f:
            f.write(KEY_CONF)
        for name in leftovers + others:
            with open(os.path.join(os.path.dirname(path), name), "wb") as f:
                f.write(KEY_CONF[:40])

    program = real_program.Program(binary, data_dir, prepare)
    try:
        program.wait_for_main_window()
        names = set(os.listdir(program.folder))
        expect(not names & set(leftovers), "leftovers of ended saves stay: %s" % sorted(names))
        expect(set(others) <= names, "files that are no leftovers went: %s" % sorted(names))
        program.end()
    finally:
        program.stop()


# --- 6. A Key.conf changed behind the program ---------------------------------------------------

def replace_behind(program, content):
    """Puts new content in place as a restore or a sync tool does: a new file renamed over."""
    restored = os.path.join(program.folder, "restored.conf")
    with open(restored, "wb") as f:
        f.write(content)
    os.rename(restored, program.key_conf_path)


def check_changed_file_merged_at_end(binary, data_dir):
    """A two-place file moved into place while the program runs, then End: both places stay,
    with the program's own place and count, and one message says so."""
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([("鈴木", " 20 ")], " 30 "))
    try:
        program.wait_for_main_window()
        set_count(program, "12")
        replace_behind(program, KEY_CONF)
        start = time.monotonic()
        program.click_main(real_program.END_BUTTON)
        program.dismiss_message()
        code = wait_for_exit(program, "End after Key.conf was replaced")
        print("  End to exit, message included: %.2f s" % (time.monotonic() - start))
        expect(code == 0, "End did not end cleanly: %s" % program.log())
        merged = real_program.key_conf_bytes([OLD_PLACES[0], ("鈴木", " 20 "), OLD_PLACES[1]], " 12 ")
        expect(program.read_key_conf() == merged, "End wrote %r" % program.read_key_conf())
        print("  a two-place file put in place, then End: both places kept beside the program's own")
    finally:
        program.stop()


def check_changed_file_moves_the_pending_record(binary, data_dir):
    """The record awaiting its name moves below the better times of a file put in place while
    the name is typed; OK names the moved place."""
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes(OLD_PLACES, " 1 "))
    try:
        ranking = run_to_the_name_box(program)
        replace_behind(program, real_program.key_conf_bytes([("速い", " .1 "), ("遅い", " 99 ")], " 5 "))
        real_program.type_name(ranking, "新人")
        x11.click(*real_program.centre(x11.geometry(ranking)[:2], real_program.RANKING_OK))
        program.dismiss_message()  # the merge's message
        lines = program.read_key_conf().split(b"\r\n")
        names = lines[0:20:2]
        expect(names[:5] == ["速い".encode("cp932"), "新人".encode("cp932"), "佐藤".encode("cp932"),
                             "山田".encode("cp932"), "遅い".encode("cp932")],
               "the merged names are %r" % names)
        expect(lines[20] == b" 1 ", "the count is %r" % lines[20])
        program.end()
        print("  the record awaiting its name moved to place 2 and took the name there")
    finally:
        program.stop()


def check_changed_into_unreadable_not_written(binary, data_dir):
    """Key.conf changed behind the program into something it cannot read: End leaves it as it
    is, keeps the records in a rescue file, says so in one message and ends with 0."""
    state = state_home()
    program = real_program.Program(binary, data_dir, KEY_CONF, env={"XDG_STATE_HOME": state})
    try:
        program.wait_for_main_window()
        twenty_lines(program.key_conf_path + ".new")
        os.rename(program.key_conf_path + ".new", program.key_conf_path)
        broken = program.read_key_conf()
        program.click_main(real_program.END_BUTTON)
        program.dismiss_message()
        expect(wait_for_exit(program, "End with Key.conf unreadable") == 0, program.log())
        expect(program.read_key_conf() == broken, "the unreadable file was written over")
        rescued = rescued_files(state)
        expect(len(rescued) == 1, "rescue files: %s" % rescued)
        with open(rescued[0], "rb") as f:
            expect(f.read() == KEY_CONF, "the rescue file does not hold the records")
        print("  a file changed into 20 lines: End left it, kept the records in %s and ended" % rescued[0])
    finally:
        program.stop()
        shutil.rmtree(state)


# --- 7. A stop after a failed save: the rescue file ---------------------------------------------

NOBODY = 65534


def without_root():
    """Root writes into any folder: the program then runs as nobody, for whom the folder is
    read-only as it is for its owner after chmod."""
    if os.geteuid() == 0:
        os.setgid(NOBODY)
        os.setuid(NOBODY)


def runtime_folder_for_the_program():
    """A private run folder (for the folder lock) of the user the program runs as."""
    folder = tempfile.mkdtemp(prefix="yubimaru-runtime.")
    if os.geteuid() == 0:
        os.chown(folder, NOBODY, NOBODY)
    return folder


def read_only_folder_for_the_program(path):
    with open(path, "wb") as f:
        f.write(real_program.key_conf_bytes(OLD_PLACES, " 1 "))
    folder = os.path.dirname(path)
    os.chmod(folder, 0o555)


def place_rescues_of_other_programs(rescue_folder, seconds):
    """Rescue files another program could have left for each of the next `seconds` seconds:
    the program's own rescue meets one of their names and must not replace it."""
    os.makedirs(rescue_folder, exist_ok=True)
    os.chmod(rescue_folder, 0o777)
    placed = {}
    now = time.time()
    for second in range(-2, seconds):
        name = "Key.conf.unsaved-" + time.strftime("%Y%m%d-%H%M%S", time.localtime(now + second))
        content = real_program.key_conf_bytes([("他のフォルダー", "99.9")], " 5 ")
        with open(os.path.join(rescue_folder, name), "wb") as f:
            f.write(content)
        placed[name] = content
    return placed


def check_stop_after_failed_save_rescues(binary, data_dir):
    with real_program.CopyForOtherUsers(binary, data_dir) as shared:  # run as nobody when root
        stop_after_failed_save_rescues(shared.binary, data_dir)


def stop_after_failed_save_rescues(binary, data_dir):
    state_home = tempfile.mkdtemp(prefix="yubimaru-state.")
    os.chmod(state_home, 0o777)
    runtime = runtime_folder_for_the_program()
    program = real_program.Program(binary, data_dir, read_only_folder_for_the_program,
                                   env={"XDG_STATE_HOME": state_home, "XDG_RUNTIME_DIR": runtime},
                                   preexec_fn=without_root)
    env = {"XDG_STATE_HOME": state_home}
    later = None
    try:
        finish_one_question_run(program, history_message=True)  # the failed save's message shows first
        program.dismiss_message()
        program.dismiss_message()  # "1回目の練習が終わりました。"
        program.wait_for_window(real_program.STATISTICS_TITLE)
        expect(program.read_key_conf() == real_program.key_conf_bytes(OLD_PLACES, " 1 "),
               "Key.conf changed in the read-only folder")
        # Another program, from another working folder, rescued its records in the same second.
        rescue_folder = os.path.join(state_home, "yubimaru")
        others = place_rescues_of_other_programs(rescue_folder, 30)
        program.process.send_signal(signal.SIGTERM)
        code = wait_for_exit(program, "SIGTERM after a failed save")
        expect(code != 0, "the stop reported a clean save")

        rescued = [name for name in os.listdir(rescue_folder) if name not in others]
        expect(len(rescued) == 1 and re.fullmatch(r"Key\.conf\.unsaved-\d{8}-\d{6}-2", rescued[0]),
               "the state folder holds %s beside the other programs' files" % rescued)
        for name, content in others.items():
            with open(os.path.join(rescue_folder, name), "rb") as f:
                expect(f.read() == content, "another program's rescue file %s was written over" % name)
        rescue_path = os.path.join(rescue_folder, rescued[0])
        expect(rescue_path in program.log(), "stderr does not name the rescue file:\n" + program.log())
        with open(rescue_path, "rb") as f:
            lines = f.read().split(b"\r\n")
        expect(len(lines) == 22 and lines[0] == b"" and lines[1] != b" 0 ", "the run's record is not rescued: %r"
               % lines[:4])
        expect(lines[2:6] == [v for name, t in OLD_PLACES for v in (name.encode("cp932"), t.encode())],
               "the old places are not rescued behind the record: %r" % lines[:8])
        print("  a stop after a failed save: %s holds the record, the other program's file is kept" % rescue_path)

        # The next start names the rescue file in one message.
        later = real_program.Program(binary, data_dir, KEY_CONF, env=env)
        x11.wait_for("the main window and the message",
                     lambda: later.check_running() or len(only_main_windows()) == 2)
        later.main = max(only_main_windows(), key=lambda w: x11.geometry(w)[2])
        box = later.wait_for_message()
        text = x11.message_text(box)
        expect(rescue_path in text, "the start's message does not name %s:\n%s" % (rescue_path, text))
        later.dismiss_message()
        later.end()
        print("  the next start names it")
    finally:
        os.chmod(program.folder, 0o755)
        program.stop()
        if later:
            later.stop()
        shutil.rmtree(state_home, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


def check_many_rescue_files_named_in_a_message_that_fits(binary, data_dir):
    """300 rescue files of one second: the start's message names ten in natural order ("-2"
    before "-10"), the count and the folder, and stays on the 1280x1024 screen with its OK."""
    state_home = tempfile.mkdtemp(prefix="yubimaru-state.")
    rescue_folder = os.path.join(state_home, "yubimaru")
    os.makedirs(rescue_folder)
    names = ["Key.conf.unsaved-20261214-010203"] + ["Key.conf.unsaved-20261214-010203-%d" % n
                                                     for n in range(2, 301)]
    for name in names:
        with open(os.path.join(rescue_folder, name), "wb") as f:
            f.write(KEY_CONF)
    program = real_program.Program(binary, data_dir, KEY_CONF, env={"XDG_STATE_HOME": state_home})
    try:
        x11.wait_for("the main window and the message",
                     lambda: program.check_running() or len(only_main_windows()) == 2)
        program.main = max(only_main_windows(), key=lambda w: x11.geometry(w)[2])
        box = program.wait_for_message()
        _, top, _, height = x11.geometry(box)
        text = x11.message_text(box)
        listed = [line for line in text.splitlines() if line.startswith(rescue_folder + "/")]
        expect(listed == [os.path.join(rescue_folder, name) for name in names[:10]], "the message lists %s" % listed)
        expect(rescue_folder in text and "300個" in text and "ほか290個" in text, "the message says:\n" + text)
        expect(top >= 0 and top + height <= 1024, "the message box stands at %d, %d px tall" % (top, height))
        print("  300 rescue files: a message of %d px names ten, the count and the folder" % height)
        program.dismiss_message()
        program.end()
    finally:
        program.stop()
        shutil.rmtree(state_home, ignore_errors=True)


# --- 8. The display lost -------------------------------------------------------------------------

def local_socket(folder):
    """Where the program of this folder listens for later starts: in the user's private run
    folder, named by the folder's device and inode."""
    info = os.stat(folder)
    return os.path.join(os.environ["XDG_RUNTIME_DIR"], "yubimaru", "%x-%x.socket" % (info.st_dev, info.st_ino))


def check_killed_connection_with_a_name_typed(binary, data_dir):
    """xdotool windowkill cuts the program's X connection while a record's name is typed: the
    name, the ranking and the count are saved as a stop signal saves them, and the socket goes."""
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes(OLD_PLACES, " 1 "))
    try:
        ranking = run_to_the_name_box(program)
        real_program.type_name(ranking, "切断")
        time.sleep(0.3)
        socket_path = local_socket(program.folder)
        expect(os.path.exists(socket_path), "no socket at %s" % socket_path)
        start = time.monotonic()
        x11.xdotool("windowkill", str(ranking))
        code = wait_for_exit(program, "the X connection killed")
        print("  connection killed to exit: %.2f s" % (time.monotonic() - start))
        expect("The X11 connection broke" in program.log(), program.log())
        lines = program.read_key_conf().split(b"\r\n")
        expect(lines[0] == "切断".encode("cp932") and lines[1] != b" 0 ",
               "the typed name is not at place 1: %r (exit %d)\n%s" % (lines[:4], code, program.log()))
        expect(lines[20] == b" 1 ", "the count is %r" % lines[20])
        expect(not os.path.exists(socket_path), "the socket %s stays" % socket_path)
        print("  a killed X connection: the name as typed saved, the socket removed")
    finally:
        program.stop()


def check_display_server_ending(binary, data_dir):
    """The X server ends under a program that waits: Key.conf is saved (the plain time " 9.5"
    comes back in print form) and the socket goes."""
    server = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    program = None
    try:
        display = server.stdout.readline().decode().strip()
        expect(display.isdigit(), "the private X server gave no display: %r" % display)
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([("佐藤", "9.5")], "30"),
                               env={"DISPLAY": ":" + display})
        socket_path = local_socket(program.folder)
        x11.wait_for("the program's socket", lambda: program.check_running() or os.path.exists(socket_path))
        time.sleep(0.3)
        server.terminate()
        server.wait(10)
        wait_for_exit(program, "the X server ended")
        expect(program.read_key_conf() == real_program.key_conf_bytes([("佐藤", " 9.5 ")], " 30 "),
               "Key.conf was not saved: %r\n%s" % (program.read_key_conf(), program.log()))
        expect(not os.path.exists(socket_path), "the socket %s stays" % socket_path)
        print("  the X server ended: saved, the socket removed")
    finally:
        if program:
            program.stop()
        if server.poll() is None:
            server.kill()
            server.wait()


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    for check in (check_error_box_then_signal, check_failed_save_at_end_still_ends, check_second_start,
                  check_kill_at_finished_message, check_signal_with_a_name_typed, check_leftovers_removed,
                  check_changed_file_merged_at_end, check_changed_file_moves_the_pending_record,
                  check_changed_into_unreadable_not_written, check_stop_after_failed_save_rescues,
                  check_many_rescue_files_named_in_a_message_that_fits, check_killed_connection_with_a_name_typed, check_display_server_ending):
        print(check.__name__)
        check(binary, data_dir)
    print("the records survive: ok")


if __name__ == "__main__":
    main()
