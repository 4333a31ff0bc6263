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
- two starts 10 ms apart, 50 times over: one window each time and no message box;
- starts with another XDG_RUNTIME_DIR, none, or another XDG_CACHE_HOME (su, ssh, a second
  session) meet the first program all the same: one window, and they end with 0;
- a first program that is stopped (SIGSTOP): a second start says so with its process id after
  a second, and ends with 1;
- the startup id a second start brings reaches the running window (_NET_STARTUP_ID), for the
  window manager to give it the focus; without one, or with one that is no plain short text, the
  window is marked urgent (WM_HINTS) instead, until it becomes active."""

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
        expect(wait_for_exit(second, "a second start beside the planted socket") == 0,
               "the second start did not hand over")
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
        expect(wait_for_exit(second, "a second start in a 0300 folder") == 0, "the second start did not hand over")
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
            expect(loser.process.returncode == 0, "round %d: a start ended with %d; its output:\n%s"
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


# --- Starts of other environments, a stopped program, the launch's token --------------------------

def other_windows(first):
    return [w for w in main_windows() if w != first.main]


def check_starts_of_other_environments(binary, data_dir, runtime):
    scratch = tempfile.mkdtemp(prefix="yubimaru-environments.")
    environments = [
        ("another runtime folder", {"XDG_RUNTIME_DIR": private_runtime_dir()}),
        ("no runtime folder (su, ssh)", {"XDG_RUNTIME_DIR": "", "HOME": scratch}),
        ("another cache", {"XDG_RUNTIME_DIR": "", "XDG_CACHE_HOME": os.path.join(scratch, "cache")}),
    ]
    first = real_program.Program(binary, data_dir, KEY_CONF, env={"XDG_RUNTIME_DIR": runtime})
    try:
        first.wait_for_main_window()
        for what, env in environments:
            second = real_program.Program(binary, data_dir, None, folder=first.folder, env=env)
            try:
                code = wait_for_exit(second, "a start with " + what)
                expect(code == 0, "a start with %s ended with %d; its output:\n%s" % (what, code, second.log()))
                expect(main_windows() == [first.main], "windows titled ゆびまる: %s" % main_windows())
            finally:
                second.stop()
        first.end()
        expect(first.read_key_conf() == KEY_CONF, "End wrote %r" % first.read_key_conf())
        print("  starts with another runtime folder, none, another cache: one window, each ended with 0")
    finally:
        first.stop()
        shutil.rmtree(environments[0][1]["XDG_RUNTIME_DIR"], ignore_errors=True)
        shutil.rmtree(scratch, ignore_errors=True)


def check_stopped_first_program(binary, data_dir, runtime):
    env = {"XDG_RUNTIME_DIR": runtime}
    first = real_program.Program(binary, data_dir, KEY_CONF, env=env)
    second = None
    try:
        first.wait_for_main_window()
        time.sleep(0.3)  # listening from the turn after the first paint
        first.process.send_signal(signal.SIGSTOP)
        started = time.monotonic()
        second = real_program.Program(binary, data_dir, None, folder=first.folder, env=env)
        box = x11.wait_for("the second start's message", lambda: second.check_running() or
                           next(iter(other_windows(first)), None), 10)
        shown_after = time.monotonic() - started
        text = x11.message_text(box)
        print("  a stopped first program: the second start's message after %.2f s" % shown_after)
        expect("ゆびまるはすでに動いていますが、応答がありません。" in text and str(first.process.pid) in text,
               "the message does not name the stopped program %d:\n%s" % (first.process.pid, text))
        expect(shown_after < 4, "the message took %.2f s" % shown_after)
        x11.focus(box)
        x11.key("Return")
        code = wait_for_exit(second, "the message dismissed")
        expect(code == 1, "the second start ended with %d" % code)
        first.process.send_signal(signal.SIGCONT)
        first.end()
        expect(first.read_key_conf() == KEY_CONF, "End wrote %r" % first.read_key_conf())
    finally:
        if first.process.poll() is None:
            first.process.send_signal(signal.SIGCONT)
        if second:
            second.stop()
        first.stop()


def window_property(window, name):
    result = subprocess.run(["xprop", "-id", str(window), name], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True, check=True)
    return result.stdout


def is_urgent(window):
    return "urgency hint" in window_property(window, "WM_HINTS").lower()


def startup_id(window):
    text = window_property(window, "_NET_STARTUP_ID")
    return text.partition(" = ")[2].strip().strip('"') if " = " in text else None


def check_launch_token(binary, data_dir, runtime):
    """Each second start finds the first window without the focus (given to the root window, as
    when the learner works in another program)."""
    good = "yubimaru-test/yubimaru/4242-0-host_TIME777"
    cases = [
        ("a startup id", {"DESKTOP_STARTUP_ID": good}, good, False),
        ("no token", {}, None, True),
        ("a startup id with a quote", {"DESKTOP_STARTUP_ID": 'a"b_TIME1'}, None, True),
        ("a startup id of 300 characters", {"DESKTOP_STARTUP_ID": "x" * 300}, None, True),
    ]
    env = {"XDG_RUNTIME_DIR": runtime}
    for what, token, expected_id, urgent in cases:
        first = real_program.Program(binary, data_dir, KEY_CONF, env=env)
        try:
            first.wait_for_main_window()
            time.sleep(0.3)
            root = int(x11.xdotool("search", "--maxdepth", "0", "--name", "", check=False).split()[0])
            x11.focus(root)
            second_env = dict(env, DESKTOP_STARTUP_ID="", XDG_ACTIVATION_TOKEN="")
            second_env.update(token)
            second = real_program.Program(binary, data_dir, None, folder=first.folder, env=second_env)
            try:
                code = wait_for_exit(second, "a second start with " + what)
                expect(code == 0, "the second start with %s ended with %d:\n%s" % (what, code, second.log()))
            finally:
                second.stop()
            if urgent:
                x11.wait_for("the window marked urgent", lambda: is_urgent(first.main), 5)
            else:
                # Whether the window manager gives the focus is its own call; here there is none.
                x11.wait_for("the startup id on the window", lambda: startup_id(first.main), 5)
                expect(not is_urgent(first.main), "the window is marked urgent")
            expect(startup_id(first.main) == expected_id, "%s: _NET_STARTUP_ID is %r" % (what, startup_id(first.main)))
            if urgent:
                x11.focus(first.main)
                x11.wait_for("the urgency to end once the window is active", lambda: not is_urgent(first.main), 5)
            print("  a second start with %s: %s" % (what, "the window marked urgent" if urgent
                                                       else "the startup id on the window"))
            first.end()
        finally:
            first.stop()


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    runtime = private_runtime_dir()
    try:
        checks = [check_starts_of_other_environments, check_stopped_first_program, check_launch_token,
                  check_planted_socket, check_two_starts_at_once]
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
