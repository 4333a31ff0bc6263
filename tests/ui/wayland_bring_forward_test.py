#!/usr/bin/env python3
"""A second start brings the running window forward on a Wayland desktop: the yubimaru binary
under a headless sway, with another program's window in front.

    wayland_bring_forward_test.py PROGRAM DATA_DIR token|none

Run it through tests/support/with_pulseaudio.sh and tests/support/with_wayland.sh. sway
(1.7) does one thing with every window activated by a token, whoever asked for the token: by
default it marks the window urgent, and with focus_on_window_activation focus it focuses it.
So each case runs on the sway that tells it apart from nothing happening:

- token (with focus_on_window_activation focus): a second start with an activation token the
  compositor gave, as a launcher gets one for the program it starts, gives the running window
  the focus;
- none (sway as it comes): a second start with no token (a terminal, a script) leaves the focus
  where it is and marks the running window urgent.

Either way the second start ends with 0 and no window appears."""

import json
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
import wayland_display as wayland  # noqa: E402

KEY_CONF = real_program.key_conf_bytes([("佐藤", " 12.5 ")], " 30 ")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def windows_of(program):
    """sway's own view of the program's windows (both share the title)."""
    def walk(node):
        if node.get("pid") == program.process.pid:
            yield node
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            yield from walk(child)

    return list(walk(json.loads(subprocess.check_output(["swaymsg", "-r", "-t", "get_tree"]))))


def window_state(program):
    """Whether the program's one window has the focus and whether it is marked urgent."""
    windows = windows_of(program)
    return (windows[0].get("focused"), windows[0].get("urgent")) if len(windows) == 1 else windows


def check_second_start(binary, data_dir, what, token_env, focused, urgent):
    first = real_program.Program(binary, data_dir, KEY_CONF)
    other = None
    second = None
    try:
        first.wait_for_main_window()
        # Another program's window, shown later, has the focus: the learner works there.
        other = real_program.Program(binary, data_dir, KEY_CONF)
        wayland.wait_for("the other window focused", lambda: window_state(other) == (True, False), 30)
        expect(window_state(first) == (False, False), "before: %s" % (window_state(first),))
        windows = sorted(wayland.visible_windows(real_program.MAIN_TITLE))
        env = {"XDG_ACTIVATION_TOKEN": "", "DESKTOP_STARTUP_ID": ""}
        env.update(token_env())
        second = real_program.Program(binary, data_dir, None, folder=first.folder, env=env)
        code = second.wait_for_exit()
        expect(code == 0, "a second start with %s ended with %d:\n%s" % (what, code, second.log()))
        try:
            wayland.wait_for("the running window", lambda: window_state(first) == (focused, urgent), 5)
        except AssertionError:
            raise AssertionError("after a second start with %s the running window is (focused, urgent) %s, not %s"
                                 % (what, window_state(first), (focused, urgent)))
        expect(sorted(wayland.visible_windows(real_program.MAIN_TITLE)) == windows,
               "windows titled ゆびまる: %s, before %s" % (wayland.visible_windows(real_program.MAIN_TITLE), windows))
        print("  a second start with %s: focused %s, urgent %s, ended with 0" % (what, focused, urgent))
    finally:
        for program in (second, other, first):
            if program:
                program.stop()


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    cases = {
        "token": ("an activation token", lambda: {"XDG_ACTIVATION_TOKEN": wayland.activation_token()}, True, False),
        "none": ("no token", dict, False, True),
    }
    check_second_start(binary, data_dir, *cases[sys.argv[3]])
    print("bringing the window forward on Wayland: ok")


if __name__ == "__main__":
    main()
