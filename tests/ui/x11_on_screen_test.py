#!/usr/bin/env python3
"""The windows on a small screen at a large scale: the real program at QT_SCALE_FACTOR=2 on a
1440x900 screen, where the designed places would put the main window's End button and parts
of the other windows off the screen. Every window must stand wholly on the screen, and End,
clicked where it shows, must end the program.

    x11_on_screen_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and
tests/support/with_xvfb.sh --screen 1440x900x24."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
import x11_display as x11  # noqa: E402

SCALE = 2
BUTTONS_FRAME = (6240, 3060)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def screen_size():
    width, height = x11.xdotool("getdisplaygeometry").split()
    return int(width), int(height)


def scaled(rect):
    return tuple(SCALE * v for v in rect)


def button(place):
    """A button of the main window's command frame, in device pixels from the window's corner."""
    return scaled(real_program._main_rect(BUTTONS_FRAME, place))


def expect_on_screen(window, what):
    left, top, width, height = x11.geometry(window)
    screen_width, screen_height = screen_size()
    expect(left >= 0 and top >= 0 and left + width <= screen_width and top + height <= screen_height,
           "%s at %d,%d %dx%d is not wholly on the %dx%d screen" % (
               what, left, top, width, height, screen_width, screen_height))
    print("  %s at %d,%d %dx%d" % (what, left, top, width, height))
    return left, top


def click_in(window, rect):
    left, top, _, _ = x11.geometry(window)
    x11.click(*real_program.centre((left, top), rect))


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([("佐藤", " 12.5 ")], " 30 "),
                                   env={"QT_SCALE_FACTOR": str(SCALE)})
    try:
        main_window = x11.wait_for("the main window", lambda: (program.check_running() or
                                                                x11.visible_windows(real_program.MAIN_TITLE)))[0]
        program.main = main_window
        origin = expect_on_screen(main_window, "the main window")
        screen_width, screen_height = screen_size()
        end_x, end_y = real_program.centre(origin, button((2160, 1140, 1515, 675)))
        expect(end_x < screen_width and end_y < screen_height, "End at %d,%d is off the screen" % (end_x, end_y))

        click_in(main_window, button((2160, 300, 1515, 315)))  # 成績一覧
        statistics = program.wait_for_window(real_program.STATISTICS_TITLE)
        expect_on_screen(statistics, "the statistics window")
        click_in(statistics, scaled(real_program.STATISTICS_OK))
        x11.wait_for("the statistics to close",
                     lambda: statistics not in x11.visible_windows(real_program.STATISTICS_TITLE))

        click_in(main_window, button((2160, 720, 1515, 315)))  # ランキング
        ranking = program.wait_for_window(real_program.RANKING_TITLE)
        expect_on_screen(ranking, "the ranking window")
        click_in(ranking, scaled(real_program.RANKING_OK))
        x11.wait_for("the ranking to close", lambda: ranking not in x11.visible_windows(real_program.RANKING_TITLE))

        x11.click(end_x, end_y)
        code = program.wait_for_exit()
        expect(code == 0, "End did not end the program cleanly (%d): %s" % (code, program.log()))
    except subprocess.CalledProcessError as error:
        raise AssertionError("an X tool failed: %s" % error)
    finally:
        program.stop()
    print("every window on a 1440x900 screen at scale 2: ok")


if __name__ == "__main__":
    main()
