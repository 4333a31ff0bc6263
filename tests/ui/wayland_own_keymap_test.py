#!/usr/bin/env python3
"""Keys from keyboards that send a keymap of their own, and from the usual one after them: one
program, a sequential run through all 39 drill keys for each way of typing below. Every key typed
must be a hit (the run finishes with the keys typed once each) and no miss sound may play.

- wtype, a call for each key asked: each call uploads a keymap holding that one character, at
  code 9 (Escape's place).
- wtype, the whole walk in one call: its keymap gives the characters codes 9, 10, 11 … in the
  order first typed, so digits land at the digit row's codes of other digits ("7" at the code of
  4) and comma and period at codes of letters.
- The usual virtual keyboard again, every key with Shift: judged by place, "!" is the 1 key and
  "<" the comma key, as long as the program saw the keymap change back to a usual layout's.

    wayland_own_keymap_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_wayland.sh."""

import os
import signal
import subprocess
import sys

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


def usual_keyboard_with_shift(program):
    for char in ORDER:
        display.key("shift+" + KEY_NAMES.get(char, char.lower()))


WAYS_OF_TYPING = [
    ("wtype, a call per key", wtype_per_key),
    ("wtype, the walk in one call", wtype_walk_in_one_call),
    ("the usual virtual keyboard with Shift, after wtype", usual_keyboard_with_shift),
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
