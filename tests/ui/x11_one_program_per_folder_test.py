#!/usr/bin/env python3
"""One program per working folder, against what another local user or a hurried learner does:
the yubimaru binary on a real X display, in working folders of its own.

    x11_one_program_per_folder_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh. What another
user does is done as "nobody" (runuser), so those cases need root and are skipped without it.

- another user's flock on the records folder does not keep the program from opening;
- a socket another user planted under the name the program used to listen on (in /tmp) neither
  keeps it from opening nor receives its hand-over;
- a folder the learner may enter and write but not list (mode 0300) is held like any other:
  a second start there hands over instead of sharing "Key.conf";
- two starts 10 ms apart, 50 times over: one window each time and no message box."""

import hashlib
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
import x11_display as x11  # noqa: E402

KEY_CONF = real_program.key_conf_bytes([("佐藤", " 12.5 ")], " 30 ")
IS_ROOT = os.geteuid() == 0


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def private_runtime_dir(owner=None):
    """A runtime folder as a session gives it: mode 0700, of the user who runs the program."""
    path = tempfile.mkdtemp(prefix="yubimaru-runtime.")
    if owner:
        os.chown(path, owner.pw_uid, owner.pw_gid)
    return path


def main_windows():
    return x11.visible_windows(real_program.MAIN_TITLE)


def wait_for_exit(program, what, timeout=20):
    code = program.wait_for_exit(timeout)
    print("  %s: the program ended with %d" % (what, code))
    return code


class AsNobody:
    """A process run as the user nobody, ended when the block ends."""

    def __init__(self, command):
        self.process = subprocess.Popen(["runuser", "-u", "nobody", "--"] + command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(5)

    def output(self):
        self.__exit__()
        return self.process.stdout.read().decode(errors="replace")


class OwnProcess(AsNobody):
    """The same, run as this user (for a test run without root)."""

    def __init__(self, command):  # pylint: disable=super-init-not-called
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)


# --- Another user's lock on the records folder -------------------------------------------------

def check_foreign_flock(binary, data_dir, runtime):
    holder = []

    def prepare(path):
        with open(path, "wb") as f:
            f.write(KEY_CONF)
        folder = os.path.dirname(path)
        os.chmod(folder, 0o755)  # a records folder others may enter, as in a 0755 home
        holder.append(AsNobody(["flock", "-x", folder, "sleep", "60"]))
        x11.wait_for("the other user's lock", lambda: subprocess.call(["flock", "-n", folder, "true"]) != 0, 10)

    program = real_program.Program(binary, data_dir, prepare, env={"XDG_RUNTIME_DIR": runtime})
    try:
        try:
            program.wait_for_main_window()
        except ValueError:  # a window of another size than the main window's: the message box
            raise AssertionError("the program showed no main window but %s" % main_windows())
        program.end()
        expect(program.read_key_conf() == KEY_CONF, "End wrote %r" % program.read_key_conf())
        print("  another user's flock on the folder: the program opened and saved")
    finally:
        program.stop()
        for process in holder:
            process.__exit__()


# --- A socket planted under the old name in /tmp -------------------------------------------------

LISTENER = """
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(8)
print("listening", flush=True)
while True:
    start, _ = server.accept()
    start.settimeout(1)
    try:
        print("heard %r" % start.recv(64), flush=True)
    except OSError:
        print("connected", flush=True)
"""


def old_socket_name(folder):
    """Where the program once listened: a name in /tmp anyone could work out from the folder's path."""
    digest = hashlib.sha256(os.path.realpath(folder).encode()).hexdigest()[:32]
    return os.path.join(tempfile.gettempdir(), "yubimaru-%d-%s" % (os.getuid(), digest))


def check_planted_socket(binary, data_dir, runtime):
    planted = []

    def prepare(path):
        with open(path, "wb") as f:
            f.write(KEY_CONF)
        name = old_socket_name(os.path.dirname(path))
        command = ["/usr/bin/python3", "-c", LISTENER, name]
        planted.append(AsNobody(command) if IS_ROOT else OwnProcess(command))
        x11.wait_for("the planted socket", lambda: os.path.exists(name), 10)
        planted.append(name)

    first = real_program.Program(binary, data_dir, prepare, env={"XDG_RUNTIME_DIR": runtime})
    second = None
    try:
        first.wait_for_main_window()
        second = real_program.Program(binary, data_dir, None, folder=first.folder, env={"XDG_RUNTIME_DIR": runtime})
        expect(wait_for_exit(second, "a second start beside the planted socket") == 1, "the second start did not end")
        expect(main_windows() == [first.main], "windows titled ゆびまる: %s" % main_windows())
        first.end()
        heard = planted[0].output()
        expect("heard" not in heard and "connected" not in heard, "the planted socket was reached: %s" % heard)
        print("  a socket planted under the old name: ignored")
    finally:
        if second:
            second.stop()
        first.stop()
        if planted:
            planted[0].__exit__()
            if len(planted) > 1 and os.path.exists(planted[1]):
                os.unlink(planted[1])


# --- A folder that can be entered but not listed ---------------------------------------------------

def check_unlistable_folder(binary, data_dir):
    """Root reads any folder, so as root the learner is nobody."""
    with real_program.CopyForOtherUsers(binary, data_dir) as shared:
        unlistable_folder(shared.binary, data_dir)


def unlistable_folder(binary, data_dir):
    learner = pwd.getpwnam("nobody") if IS_ROOT else None
    runtime = private_runtime_dir(learner)

    def prepare(path):
        with open(path, "wb") as f:
            f.write(KEY_CONF)
        folder = os.path.dirname(path)
        if learner:
            for name in [folder] + [os.path.join(folder, f) for f in os.listdir(folder)]:
                os.chown(name, learner.pw_uid, learner.pw_gid)
        os.chmod(folder, 0o300)

    def become_learner():
        if learner:
            os.setgid(learner.pw_gid)
            os.setgroups([])
            os.setuid(learner.pw_uid)

    env = {"XDG_RUNTIME_DIR": runtime, "HOME": runtime}
    first = real_program.Program(binary, data_dir, prepare, env=env, preexec_fn=become_learner)
    second = None
    try:
        first.wait_for_main_window()
        second = real_program.Program(binary, data_dir, None, folder=first.folder, env=env, preexec_fn=become_learner)
        expect(wait_for_exit(second, "a second start in a 0300 folder") == 1, "the second start did not end")
        expect(main_windows() == [first.main], "windows titled ゆびまる: %s" % main_windows())
        os.chmod(first.folder, 0o700)
        expect(first.read_key_conf() == KEY_CONF, "the second start wrote Key.conf")
        os.chmod(first.folder, 0o300)
        first.end()
        os.chmod(first.folder, 0o700)
        expect(first.read_key_conf() == KEY_CONF, "End wrote %r" % first.read_key_conf())
        print("  a 0300 folder: held, the second start handed over")
    finally:
        if second:
            second.stop()
        os.chmod(first.folder, 0o700)
        first.stop()
        shutil.rmtree(runtime, ignore_errors=True)


# --- Two starts at once ----------------------------------------------------------------------------

def check_two_starts_at_once(binary, data_dir, runtime, rounds=50):
    for round_number in range(rounds):
        env = {"XDG_RUNTIME_DIR": runtime}
        first = real_program.Program(binary, data_dir, KEY_CONF, env=env)
        time.sleep(0.01)
        second = real_program.Program(binary, data_dir, None, folder=first.folder, env=env)
        programs = [first, second]
        try:
            # One of them hands over and ends; one that showed a message box would not end.
            loser = x11.wait_for("one of two starts to end",
                                 lambda: next((p for p in programs if p.process.poll() is not None), None), 10)
            winner = second if loser is first else first
            expect(loser.process.returncode == 1, "round %d: a start ended with %d; its output:\n%s"
                   % (round_number, loser.process.returncode, loser.log()))
            winner.wait_for_main_window()
            time.sleep(0.05)
            expect(main_windows() == [winner.main], "round %d: windows titled ゆびまる: %s"
                   % (round_number, main_windows()))
            winner.process.send_signal(signal.SIGTERM)
            expect(winner.wait_for_exit() == 0, "round %d: the program did not end cleanly" % round_number)
        finally:
            second.stop()
            first.stop()
    print("  two starts 10 ms apart, %d times: one window, no message box" % rounds)


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    runtime = private_runtime_dir()
    try:
        checks = [check_planted_socket, check_two_starts_at_once]
        if IS_ROOT:
            checks.insert(0, check_foreign_flock)
        else:
            print("check_foreign_flock: skipped (acting as another user needs root)")
        for check in checks:
            print(check.__name__)
            check(binary, data_dir, runtime)
        print("check_unlistable_folder")
        check_unlistable_folder(binary, data_dir)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    print("one program per folder: ok")


if __name__ == "__main__":
    main()
