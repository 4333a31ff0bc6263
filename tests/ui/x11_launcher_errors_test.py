#!/usr/bin/env python3
"""The launcher's errors reach a user who started it from the desktop menu: run the way the menu
runs it (no terminal), with HOME unset, empty, relative or read-only, or a Key.conf link that
leads nowhere, it shows why in a window (Japanese and English), says the same on stderr and
exits with status 1. Without a display, stderr alone.

    x11_launcher_errors_test.py PROGRAM DATA_DIR

Run it through tests/support/with_xvfb.sh."""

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


def check_case(copy, what, prepare, japanese, english):
    scratch = tempfile.mkdtemp(prefix="yubimaru-launch.")
    launcher = start_launcher(copy, scratch, prepare)
    try:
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
    finally:
        if launcher.poll() is None:
            launcher.kill()
            launcher.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def check_without_display(copy):
    scratch = tempfile.mkdtemp(prefix="yubimaru-launch.")
    launcher = start_launcher(copy, scratch, home_relative, display=False)
    try:
        status = launcher.wait(20)
        stderr = launcher.stderr.read().decode()
        expect(status == 1 and "HOME is not set" in stderr, "without a display: status %d, stderr:\n%s" % (
            status, stderr))
        print("  without a display: stderr only; status 1")
    finally:
        if launcher.poll() is None:
            launcher.kill()
            launcher.wait()
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # The launcher runs as nobody when this is root: a copy of it, the binary and the data files
    # that nobody can reach, wherever the build lies.
    with real_program.CopyForOtherUsers(binary, data_dir) as copy:
        for case in CASES:
            check_case(copy, *case)
        check_without_display(copy)
    print("the launcher's errors are shown: ok")


if __name__ == "__main__":
    main()
