#!/usr/bin/env python3
"""The launcher's errors reach a user who started it from the desktop menu: run the way the menu
runs it (no terminal), with HOME unset, empty, relative or read-only, or a Key.conf link that
leads nowhere, it shows why in a window (Japanese and English), says the same on stderr and
exits with status 1. Without a display, stderr alone. Links to nothing in the place of the word
list and a sound are no error: the program starts, nothing is made where the links lead, and a
ことば run says the list is missing.

    x11_launcher_errors_test.py PROGRAM DATA_DIR

Run it through tests/support/with_xvfb.sh."""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
import x11_display as x11  # noqa: E402

NOBODY = 65534


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def home_unset(scratch, env):
    env.pop("HOME", None)


def home_empty(scratch, env):
    env["HOME"] = ""


def home_relative(scratch, env):
    env["HOME"] = "home"


def home_read_only(scratch, env):
    home = os.path.join(scratch, "home")
    os.mkdir(home, 0o555)
    os.chmod(home, 0o555)
    env["HOME"] = home


def key_conf_dangling_link(scratch, env):
    work = os.path.join(scratch, "home", ".local", "share", "yubimaru")
    os.makedirs(work)
    os.symlink(os.path.join(scratch, "moved", "Key.conf"), os.path.join(work, "Key.conf"))
    env["HOME"] = os.path.join(scratch, "home")


def work_folder(scratch):
    return os.path.join(scratch, "home", ".local", "share", "yubimaru")


def words_and_sound_dangling_links(scratch, env):
    """words.txt and failed.wav link to names in a folder the launcher could write into."""
    work = work_folder(scratch)
    os.makedirs(work)
    elsewhere = os.path.join(scratch, "elsewhere")
    os.mkdir(elsewhere)
    for name in LINKED:
        os.symlink(os.path.join(elsewhere, name), os.path.join(work, name))
    if os.geteuid() == 0:
        for place, folders, _ in os.walk(os.path.join(scratch, "home")):
            os.chown(place, NOBODY, NOBODY)
        os.chown(elsewhere, NOBODY, NOBODY)
    env["HOME"] = os.path.join(scratch, "home")


LINKED = ("words.txt", "failed.wav")


def without_root():
    """Root writes into a read-only folder: the launcher runs as nobody, for whom it is one."""
    if os.geteuid() == 0:
        os.setgid(NOBODY)
        os.setuid(NOBODY)


# (what, how, words on stderr and in the window: Japanese, English)
CASES = [
    ("HOME unset", home_unset, "HOME が設定されていない", "HOME is not set"),
    ("HOME empty", home_empty, "HOME が設定されていない", "HOME is not set"),
    ("HOME relative", home_relative, "HOME が設定されていない", "HOME is not set"),
    ("HOME read-only", home_read_only, "を作れません（Permission denied）", "cannot be made (Permission denied)"),
    ("a dangling Key.conf link", key_conf_dangling_link, "へのリンクです", "which does not exist"),
]


def start_launcher(copy, scratch, prepare, display=True):
    """Starts the copied launcher on the copied binary and data files."""
    env = dict(os.environ)
    env.pop("XDG_DATA_HOME", None)
    if not display:
        env.pop("DISPLAY", None)
    prepare(scratch, env)
    cwd = os.path.join(scratch, "cwd")
    os.makedirs(cwd, exist_ok=True)
    os.chmod(scratch, 0o755)
    os.chmod(cwd, 0o777)
    return subprocess.Popen(["bash", copy.launcher, copy.binary, copy.data_dir], cwd=cwd,
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=without_root)


@contextlib.contextmanager
def launched(copy, prepare, display=True):
    """The launcher started in a fresh scratch folder: (scratch, process). Both are gone after."""
    scratch = tempfile.mkdtemp(prefix="yubimaru-launch.")
    launcher = None
    try:
        launcher = start_launcher(copy, scratch, prepare, display)
        yield scratch, launcher
    finally:
        if launcher and launcher.poll() is None:
            launcher.kill()
            launcher.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def check_case(copy, what, prepare, japanese, english):
    with launched(copy, prepare) as (_, launcher):
        box = x11.wait_for("the launcher's window (%s)" % what,
                           lambda: launcher.poll() is not None or x11.visible_windows(real_program.MAIN_TITLE))
        if launcher.poll() is not None:
            raise AssertionError("%s: the launcher ended without a window: %s" % (what, launcher.stderr.read().decode()))
        box = box[0]
        text = x11.message_text(box)
        expect(japanese in text and english in text, "%s: the window says:\n%s" % (what, text))
        x11.focus(box)
        x11.key("Return")
        status = launcher.wait(10)
        stderr = launcher.stderr.read().decode()
        expect(status == 1, "%s: exit status %d" % (what, status))
        expect(japanese in stderr and english in stderr, "%s: stderr says:\n%s" % (what, stderr))
        expect(not launcher.stdout.read(), "%s: something was started" % what)
        print("  %s: a window and stderr say %r; status 1" % (what, text.splitlines()[0]))


def check_dangling_links(copy):
    with launched(copy, words_and_sound_dangling_links) as (scratch, launcher):
        work = work_folder(scratch)

        def largest():
            if launcher.poll() is not None:
                raise AssertionError("the launcher ended: %s" % launcher.stderr.read().decode())
            windows = x11.visible_windows(real_program.MAIN_TITLE)
            return max(windows, key=lambda w: x11.geometry(w)[2] * x11.geometry(w)[3]) if windows else None

        main = x11.wait_for("the main window", largest, 30)
        expect(x11.geometry(main)[2] >= real_program.MAIN_SIZE[0], "the launcher's message instead of the program")
        origin = x11.geometry(main)[:2]
        x11.click(*real_program.centre(origin, real_program.WORDS_RADIO))
        x11.click(*real_program.centre(origin, real_program.START_BUTTON))
        box = x11.wait_for("the word list's message",
                           lambda: [w for w in x11.visible_windows(real_program.MAIN_TITLE) if w != main])[0]
        text = x11.message_text(box)
        expect("「words.txt」を開けません" in text and "「ことば」は選べません" in text, "the message says:\n" + text)
        x11.focus(box)
        x11.key("Return")
        x11.wait_for("the message to close", lambda: box not in x11.visible_windows(real_program.MAIN_TITLE))
        x11.click(*real_program.centre(origin, real_program.END_BUTTON))
        status = launcher.wait(20)
        expect(status == 0, "exit status %d: %s" % (status, launcher.stderr.read().decode()))

        elsewhere = os.path.join(scratch, "elsewhere")
        for name in LINKED:
            link = os.path.join(work, name)
            expect(os.path.islink(link) and os.readlink(link) == os.path.join(elsewhere, name),
                   "%s is no longer the link it was" % name)
        expect(not os.listdir(elsewhere), "made where the links lead: %r" % os.listdir(elsewhere))
        mode = 0o666 & ~current_umask()
        for name in ("Key.conf", "newrecord.wav"):
            copied = os.path.join(work, name)
            with open(copied, "rb") as mine, open(os.path.join(copy.data_dir, name), "rb") as shipped:
                expect(mine.read() == shipped.read(), "%s was not copied" % name)
            expect(os.lstat(copied).st_mode & 0o7777 == mode, "%s has mode %o" % (name, os.lstat(copied).st_mode))
        left = [n for n in os.listdir(work) if n.startswith(".yubimaru-copy")]
        expect(not left, "the copies left %r behind" % left)
        print("  links to nothing for words.txt and failed.wav: the program starts; ことば says the list is missing")


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def check_without_display(copy):
    with launched(copy, home_relative, display=False) as (_, launcher):
        status = launcher.wait(20)
        stderr = launcher.stderr.read().decode()
        expect(status == 1 and "HOME is not set" in stderr, "without a display: status %d, stderr:\n%s" % (
            status, stderr))
        print("  without a display: stderr only; status 1")


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # The launcher runs as nobody when this is root: a copy of it, the binary and the data files
    # that nobody can reach, wherever the build lies.
    with real_program.CopyForOtherUsers(binary, data_dir) as copy:
        for case in CASES:
            check_case(copy, *case)
        check_dangling_links(copy)
        check_without_display(copy)
    print("the launcher's errors are shown: ok")


if __name__ == "__main__":
    main()
