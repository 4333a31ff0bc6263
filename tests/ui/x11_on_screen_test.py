#!/usr/bin/env python3
"""The windows on a small screen at a large scale: the real program at QT_SCALE_FACTOR=SCALE on
the screen with_xvfb.sh gives it. Every window (main, statistics, ranking, reset) must stand
wholly on the screen, drawn smaller by one factor where its design does not fit and as designed
where it does, and every button, clicked where it shows, must work: 成績一覧, ランキング, Reset
and いいえ, each window's OK, 中断 during a run, and End, which ends the program.

    x11_on_screen_test.py PROGRAM DATA_DIR SCALE

Run it through tests/support/with_pulseaudio.sh and
tests/support/with_xvfb.sh --screen WIDTHxHEIGHTx24 (or tests/support/with_wayland.sh --output
WIDTHxHEIGHT@SCALE, where the program leaves room for a panel and a title bar it is not told of)."""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402

x11 = real_program.display

BUTTONS_FRAME = (6240, 3060)
STATISTICS_BUTTON = (2160, 300, 1515, 315)
RANKING_BUTTON = (2160, 720, 1515, 315)
END_BUTTON = (2160, 1140, 1515, 675)  # 中断 during a run
START_BUTTON = (180, 300, 1815, 1515)
RESET_BUTTON = tuple(real_program.px(v) for v in (4020, 4620, 1035, 255))
RESET_NO = tuple(real_program.px(v) for v in (2940, 600, 2415, 375))
RESET_TITLE = "Form4"

# Each window's designed size in logical pixels.
DESIGNED_SIZE = {"main": (690, 370), "statistics": (531, 420), "ranking": (348, 334), "reset": (369, 77)}


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


class Screen:
    def __init__(self, scale):
        self.scale = scale
        self.width, self.height = x11.display_size()

    def check_window(self, window, what):
        """The window's place, wholly on the screen, and the factor it is drawn at (1 as designed)."""
        left, top, width, height = x11.geometry(window)
        frame_left, frame_top, frame_width, frame_height = x11.frame_geometry(window)
        expect(frame_left >= 0 and frame_top >= 0 and frame_left + frame_width <= self.width
               and frame_top + frame_height <= self.height,
               "%s at %d,%d %dx%d, frame included, is not wholly on the %dx%d screen" % (
                   what, frame_left, frame_top, frame_width, frame_height, self.width, self.height))
        # Where the desktop does not tell its panels, a panel's room is left beside the window.
        expect(frame_height + x11.PANEL_ROOM <= self.height, "%s, %d high with its frame, leaves no room for a"
               " panel of %d on a screen %d high" % (what, frame_height, x11.PANEL_ROOM, self.height))
        designed_width, designed_height = (v * self.scale for v in DESIGNED_SIZE[what])
        factor = width / designed_width
        expect(factor <= 1.01, "%s is drawn larger than designed: %.3f" % (what, factor))
        room_width, room_height = x11.UNREPORTED_FRAME
        if designed_width + room_width <= self.width and designed_height + room_height <= self.height:
            expect(factor >= 0.99, "%s fits as designed but is drawn at %.3f" % (what, factor))
        print("  %s at %d,%d %dx%d, drawn at %.2f of its design" % (what, left, top, width, height, factor))
        return (left, top), factor

    def click(self, window, rect, what):
        """Clicks the centre of a control given in designed logical pixels from the window's corner."""
        (left, top), factor = self.check_window(window, what)
        x, y, w, h = (v * self.scale * factor for v in rect)
        px, py = int(left + x + w / 2), int(top + y + h / 2)
        expect(px < self.width and py < self.height, "a control of %s at %d,%d is off the screen" % (what, px, py))
        x11.click(px, py)


def main_button(place):
    return real_program._main_rect(BUTTONS_FRAME, place)


def gone(title, window):
    return lambda: window not in x11.visible_windows(title)


def open_by_click(screen, program, window, rect, title):
    """Clicks a control of the main window that opens the window `title`, and returns that window.
    The first click comes just after the main window appeared: on a loaded machine a compositor
    may still be placing it, and the click lands beside the control. So nothing opening in 5 s
    means another click, at the window's place as it is then; three without a window fail."""
    for attempt in range(3):
        screen.click(window, rect, "main")
        try:
            return program.wait_for_window(title, timeout=5)
        except AssertionError:
            if attempt == 2:
                raise


def main():
    binary, data_dir, scale = sys.argv[1], sys.argv[2], float(sys.argv[3])
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    screen = Screen(scale)
    program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([("佐藤", " 12.5 ")], " 30 "),
                           env={"QT_SCALE_FACTOR": sys.argv[3]})
    try:
        main_window = x11.wait_for("the main window", lambda: (program.check_running() or
                                                                x11.visible_windows(real_program.MAIN_TITLE)))[0]
        program.main = main_window
        screen.check_window(main_window, "main")

        statistics = open_by_click(screen, program, main_window, main_button(STATISTICS_BUTTON),
                                   real_program.STATISTICS_TITLE)
        screen.click(statistics, real_program.STATISTICS_OK, "statistics")
        x11.wait_for("the statistics to close", gone(real_program.STATISTICS_TITLE, statistics))

        screen.click(main_window, main_button(RANKING_BUTTON), "main")
        ranking = program.wait_for_window(real_program.RANKING_TITLE)
        screen.click(ranking, RESET_BUTTON, "ranking")
        reset = program.wait_for_window(RESET_TITLE)
        screen.click(reset, RESET_NO, "reset")
        x11.wait_for("the reset question to close", gone(RESET_TITLE, reset))
        screen.click(ranking, real_program.RANKING_OK, "ranking")
        x11.wait_for("the ranking to close", gone(real_program.RANKING_TITLE, ranking))

        # A run is started and broken off with 中断, the End button's place during a run.
        screen.click(main_window, main_button(START_BUTTON), "main")
        program.dismiss_message()
        screen.click(main_window, main_button(END_BUTTON), "main")
        program.dismiss_message()  # "1回目の練習が中断されました。"

        screen.click(main_window, main_button(END_BUTTON), "main")
        code = program.wait_for_exit()
        expect(code == 0, "End did not end the program cleanly (%d): %s" % (code, program.log()))
        expect(program.read_key_conf() == real_program.key_conf_bytes([("佐藤", " 12.5 ")], " 30 "),
               "the ranking changed: %r" % program.read_key_conf())
    except subprocess.CalledProcessError as error:
        raise AssertionError("an X tool failed: %s" % error)
    finally:
        program.stop()
    print("every window on a %dx%d screen at scale %s: ok" % (screen.width, screen.height, sys.argv[3]))


if __name__ == "__main__":
    main()
