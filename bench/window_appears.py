#!/usr/bin/env python3
"""Start-up of ゆびまる on the display the lane gives it, X11 or Wayland, measured the same way
on both so the two can be set side by side: time from exec to the main window listed by the
display server, and to its keyboard picture painted (key "A" in its finger's colour), polled
through the tests' display tools (xdotool and xwd, or swaymsg and grim). Median of ROUNDS
starts after one unrecorded start. A poll costs 10-40 ms, so the figures are coarse: use
bench/startup.sh for X11 figures to the millisecond.

    tests/support/with_xvfb.sh    bench/window_appears.py PROGRAM DATA_DIR [ROUNDS]
    YUBIMARU_WAYLAND_INPUT=build/ci/tests/wayland_input \\
    tests/support/with_wayland.sh bench/window_appears.py PROGRAM DATA_DIR [ROUNDS]"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "ui"))

import real_program  # noqa: E402

display = real_program.display


def one_start(binary, data_dir):
    started = time.monotonic()
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "))
    try:
        display.wait_for("the main window", lambda: program.check_running() or
                         display.visible_windows(real_program.MAIN_TITLE), interval=0.002)
        listed = time.monotonic() - started
        program.wait_for_main_window()
        painted = time.monotonic() - started
    finally:
        program.stop()
    return listed, painted


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    one_start(binary, data_dir)
    listed, painted = zip(*(one_start(binary, data_dir) for _ in range(rounds)))
    lane = "wayland" if os.environ.get("QT_QPA_PLATFORM") == "wayland" else "x11"
    print("%s: main window listed %.0f ms, painted %.0f ms (median of %d)"
          % (lane, 1000 * statistics.median(listed), 1000 * statistics.median(painted), rounds))


if __name__ == "__main__":
    main()
