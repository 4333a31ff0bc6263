#!/usr/bin/env python3
"""Keys from a keyboard that sends a keymap of its own: a sequential run through all 39 drill
keys typed with wtype, which uploads a keymap holding only the characters it types, at codes
that are not their places. Each key asked is typed once; every one must be a hit (the next key
is asked at once) and no miss sound may play.

    wayland_own_keymap_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_wayland.sh."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402

display = real_program.display


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    recording = real_program.SinkRecording()
    program = None
    samples = None
    hits = []
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "))
        program.wait_for_main_window()
        program.click_main(real_program.SEQUENTIAL_RADIO)
        program.click_main(real_program.START_BUTTON)
        program.dismiss_message()
        display.focus(program.main)
        for number, char in enumerate(real_program.PRACTICE_ORDER, 1):
            program.wait_for_image("question %d, %r, asked" % (number, char),
                                   lambda img: program.asked_keys(img) == [char])
            # Given on standard input: wtype takes an argument "-" for that.
            subprocess.run(["wtype", "-"], input=char.lower(), text=True, check=True)
            following = real_program.PRACTICE_ORDER[number] if number < len(real_program.PRACTICE_ORDER) else None
            try:
                if following:
                    program.wait_for_image("the key after %r" % char,
                                           lambda img: program.asked_keys(img) != [char], timeout=5)
                else:
                    program.wait_for_message(timeout=5)  # the finished message
                hits.append(char)
            except AssertionError:
                raise AssertionError("%d of 39 hits: %r typed by wtype was not taken for itself (next %r)"
                                     % (len(hits), char, following))
        program.dismiss_message()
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
    print("wtype's own keymap, sequential run: %d of 39 hits" % len(hits))


if __name__ == "__main__":
    main()
