#!/usr/bin/env python3
"""Keys from keyboards with a keymap of their own, and from the usual one after them: one
program, a sequential run through all 39 drill keys for each way of typing below. Every key typed
must be a hit (the run finishes with the keys typed once each) and no miss sound may play.

On Wayland:
- wtype, a call for each key asked: each call uploads a keymap holding that one character, at
  code 9 (Escape's place).
- wtype, the whole walk in one call: its keymap gives the characters codes 9, 10, 11 … in the
  order first typed, so digits land at the digit row's codes of other digits ("7" at the code of
  4) and comma and period at codes of letters.
- The usual virtual keyboard again, every key with Shift.
On X11:
- The same keymap as wtype's for the walk, loaded into the server with xkbcomp (as a remote-
  desktop server loads its own), every key typed with xdotool.
- The US map again (setxkbmap), every key with Shift.
Typed with Shift on a usual layout, the keys are hits only when judged by place ("!" is the 1
key, "<" the comma key): the program must have seen the keymap change back.

    x11_own_keymap_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh or
tests/support/with_wayland.sh."""

import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402

display = real_program.display

ORDER = real_program.PRACTICE_ORDER
KEY_NAMES = {",": "comma", ".": "period", "-": "minus"}


def asked_number(program):
    """How many questions have been answered: the place in the walk of the key asked now."""
    asked = program.asked_keys(program.main_image())
    return ORDER.index(asked[0]) if len(asked) == 1 else None


def wtype_per_key(program):
    for number, char in enumerate(ORDER, 1):
        program.wait_for_image("question %d, %r, asked" % (number, char),
                               lambda img: program.asked_keys(img) == [char])
        # Given on standard input: wtype takes an argument "-" for that.
        subprocess.run(["wtype", "-"], input=char.lower(), text=True, check=True)


def wtype_walk_in_one_call(program):
    subprocess.run(["wtype", ORDER.lower()], check=True)


def key_name(char):
    return KEY_NAMES.get(char, char.lower())


def usual_keyboard_with_shift(program):
    for char in ORDER:
        display.key("shift+" + key_name(char))


def own_x_keymap():
    """The keymap wtype makes for the walk, in xkbcomp's format: the characters at codes 9, 10,
    11 … in walk order."""
    codes = "".join("<K%d> = %d;\n" % (i + 1, i + 9) for i in range(len(ORDER)))
    symbols = "".join("key <K%d> {[ %s ]};\n" % (i + 1, key_name(c)) for i, c in enumerate(ORDER))
    return ('xkb_keymap {\nxkb_keycodes "own" {\nminimum = 8;\nmaximum = 255;\n%s};\n'
            'xkb_types "own" { include "complete" };\nxkb_compatibility "own" { include "complete" };\n'
            'xkb_symbols "own" {\n%s};\n};\n' % (codes, symbols))


def xdotool_on_own_x_keymap(program):
    with tempfile.NamedTemporaryFile("w", suffix=".xkb") as keymap:
        keymap.write(own_x_keymap())
        keymap.flush()
        subprocess.run(["xkbcomp", "-w", "0", keymap.name, os.environ["DISPLAY"]], check=True)
    keycodes = subprocess.run(["xmodmap", "-pke"], check=True, stdout=subprocess.PIPE, text=True).stdout
    if "keycode  13 = 7" not in keycodes:
        raise AssertionError("the keymap of its own is not in force:\n" + keycodes)
    for char in ORDER:
        display.key(key_name(char))


def us_x_keymap_with_shift(program):
    subprocess.run(["setxkbmap", "-layout", "us"], check=True)
    usual_keyboard_with_shift(program)


if os.environ.get("QT_QPA_PLATFORM") == "wayland":
    WAYS_OF_TYPING = [
        ("wtype, a call per key", wtype_per_key),
        ("wtype, the walk in one call", wtype_walk_in_one_call),
        ("the usual virtual keyboard with Shift, after wtype", usual_keyboard_with_shift),
    ]
else:
    WAYS_OF_TYPING = [
        ("xdotool on a keymap of its own", xdotool_on_own_x_keymap),
        ("xdotool with Shift on the US map again", us_x_keymap_with_shift),
    ]


def sequential_run(program, what, type_walk):
    program.click_main(real_program.SEQUENTIAL_RADIO)
    program.click_main(real_program.START_BUTTON)
    program.dismiss_message()
    display.focus(program.main)
    program.wait_for_image("the first question", lambda img: program.asked_keys(img) == [ORDER[0]])
    type_walk(program)
    try:
        program.wait_for_message(timeout=10)  # the finished message
    except AssertionError:
        hits = asked_number(program)
        raise AssertionError("%s: %s of 39 hits, the run stopped at %r" % (
            what, hits, ORDER[hits] if hits is not None else "no single key"))
    program.dismiss_message()


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    recording = real_program.SinkRecording()
    program = None
    samples = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "))
        program.wait_for_main_window()
        for what, type_walk in WAYS_OF_TYPING:
            sequential_run(program, what, type_walk)
            print("%s: 39 of 39 hits" % what)
        program.end()
        samples = recording.stop()
        stretches = real_program.sound_stretches(samples)
        if stretches:
            raise AssertionError("the miss sound played: %s" % stretches)
    finally:
        if program:
            program.stop()
        if samples is None:
            recording.stop()


if __name__ == "__main__":
    main()
