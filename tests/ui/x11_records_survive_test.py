#!/usr/bin/env python3
"""The records against what ends or disturbs a real program: the yubimaru binary on a real X
display, in a working folder of its own, stopped by real signals, with real files and a real
file-size limit. Each case looks at the bytes of "Key.conf" (and what lies beside it) afterwards.

    x11_records_survive_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh.

A save is made to fail with a file-size limit (RLIMIT_FSIZE) on the program's process: it binds
root too, where a read-only folder would not, and the program turns the limit into an ordinary
write error (File too large). The limit is lifted from outside (prlimit) to let End succeed."""

import os
import re
import resource
import signal
import stat
import subprocess
import sys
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
            expect(sorted(os.listdir(program.folder)) == ["Key.conf", "failed.wav", "newrecord.wav"],
                   "the folder holds more than before: %s" % os.listdir(program.folder))
        finally:
            program.stop()


# --- 2 and 5. A failed save at End, from a file-size limit ----------------------------------------

def small_file_size_limit():
    resource.setrlimit(resource.RLIMIT_FSIZE, (16, resource.RLIM_INFINITY))


def check_failed_save_keeps_the_program(binary, data_dir):
    program = real_program.Program(binary, data_dir, KEY_CONF, preexec_fn=small_file_size_limit)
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
        time.sleep(0.3)
        program.check_running()
        expect(program.main_visible(), "the main window went away after the failed save")
        # The empty History.db SQLite made before the limit stopped its first page may stay.
        left = sorted(os.listdir(program.folder))
        history = os.path.join(program.folder, "History.db")
        if "History.db" in left and os.path.getsize(history) == 0:
            left.remove("History.db")
        expect(left == ["Key.conf", "failed.wav", "newrecord.wav"],
               "the failed save left something behind: %s" % os.listdir(program.folder))

        # The disk has room again: End saves what this session holds, and ends.
        resource.prlimit(program.process.pid, resource.RLIMIT_FSIZE,
                         (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        program.end()
        expect(program.read_key_conf() == real_program.key_conf_bytes(OLD_PLACES, " 12 "),
               "End after the failed save wrote %r" % program.read_key_conf())
        print("  a failed save at End: message, program kept, saved on the second End")
    finally:
        program.stop()


# --- 3. Two programs in one folder ---------------------------------------------------------------

def check_second_start(binary, data_dir):
    first = real_program.Program(binary, data_dir, KEY_CONF)
    second = None
    try:
        first.wait_for_main_window()
        set_count(first, "7")
        second = real_program.Program(binary, data_dir, None, folder=first.folder)
        code = wait_for_exit(second, "the second start in the folder")
        expect(code != 0, "the second program reported a normal end")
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

def finish_one_question_run(program):
    program.wait_for_main_window()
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


def check_signal_with_a_name_typed(binary, data_dir):
    """A name typed for the record but not confirmed with OK is kept as typed when the program is
    stopped."""
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes(OLD_PLACES, " 1 "))
    try:
        finish_one_question_run(program)
        program.dismiss_message()
        statistics = program.wait_for_window(real_program.STATISTICS_TITLE)
        x11.click(*real_program.centre(x11.geometry(statistics)[:2], real_program.STATISTICS_OK))
        ranking = program.wait_for_window(real_program.RANKING_TITLE)
        x11.click(*real_program.centre(x11.geometry(ranking)[:2], real_program.NAME_BOX))
        x11.focus(ranking)
        x11.type_text("途中")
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


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    for check in (check_error_box_then_signal, check_failed_save_keeps_the_program, check_second_start,
                  check_kill_at_finished_message, check_signal_with_a_name_typed, check_leftovers_removed):
        print(check.__name__)
        check(binary, data_dir)
    print("the records survive: ok")


if __name__ == "__main__":
    main()
