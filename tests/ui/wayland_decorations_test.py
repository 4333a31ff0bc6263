#!/usr/bin/env python3
"""The window's colours when the compositor has it draw its own title bar after it shows (sway's
`border csd`): the keys' and fingers' colours and the black of the question and clock labels
stay on the screen, read back with grim.

    wayland_decorations_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_wayland.sh."""

import collections
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402

display = real_program.display

# Each colour covers a few hundred pixels of the main window as designed.
COLOURS = {"finger %06x" % c: c for c in real_program.FINGER_COLOURS}
COLOURS["black"] = real_program.BLACK
ENOUGH = 200


def missing_colours(image):
    counts = collections.Counter(image.pixel(x, y) for y in range(image.top, image.top + image.height)
                                 for x in range(image.left, image.left + image.width))
    return sorted(name for name, colour in COLOURS.items() if counts[colour] < ENOUGH)


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "))
    try:
        window = program.wait_for_main_window()
        missing = missing_colours(display.window_image(window))
        if missing:
            raise AssertionError("before the switch the window lacks %s" % missing)
        designed = display.geometry(window)

        subprocess.run(["swaymsg", "[con_id=%d] border csd" % window], check=True, stdout=subprocess.DEVNULL)
        display.wait_for("Qt's own title bar", lambda: display.geometry(window)[3] > designed[3])
        last = []

        def all_colours():
            last[:] = missing_colours(display.window_image(window))
            return not last

        try:
            display.wait_for("the colours back after the switch", all_colours, timeout=5)
        except AssertionError:
            raise AssertionError("with its own title bar the window lacks %s" % last)
    finally:
        program.stop()
    print("colours kept through the switch to the program's own title bar: ok")


if __name__ == "__main__":
    main()
