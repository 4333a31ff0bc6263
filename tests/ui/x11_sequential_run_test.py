#!/usr/bin/env python3
"""The real program driven by real X key events: a sequential run through all 39 drill keys as
an X server delivers them (digit row, letters, comma, period, minus), then a timed run during
which the statistics are opened from their command while the clocks go on, aborted with End.

    x11_sequential_run_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh (or
tests/support/with_wayland.sh)."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402

x11 = real_program.display
expect = real_program.expect

PLACES = [("鈴木", " 12.3 "), ("ﾔﾏﾀﾞ", " 20 ")]
COUNT = " 5 "


def sequential_run(program):
    """Every key in the practice order, each pressed once when it is asked: a key that reached
    the drill as anything else would be a miss and stay asked."""
    clocks_before = program.area(program.main_image(), real_program.TOTAL_CLOCK)
    real_program.start_run(program, real_program.SEQUENTIAL_RADIO)
    for number, char in enumerate(real_program.PRACTICE_ORDER, 1):
        program.wait_for_image("question %d, %r, asked" % (number, char),
                               lambda img: program.asked_keys(img) == [char])
        x11.key(real_program.KEY_NAMES[char])
    program.dismiss_message()  # the finished message

    # No results follow a sequential run: the main window stays, no statistics open.
    deadline = time.monotonic() + 0.5
    while time.monotonic() < deadline:
        expect(program.main_visible(), "the main window hid after a sequential run")
        expect(not x11.visible_windows(real_program.STATISTICS_TITLE), "statistics opened after a sequential run")
        time.sleep(0.05)
    clocks_after = program.area(program.main_image(), real_program.TOTAL_CLOCK)
    expect(clocks_after == clocks_before, "the run clock moved in a sequential run")


def statistics_during_timed_run(program):
    """Opened from their command, the statistics leave the run and its clocks going."""
    real_program.start_run(program, real_program.TIMED_RADIO)
    program.wait_for_question("the first question")

    program.click_main(real_program.STATISTICS_BUTTON)
    statistics = program.wait_for_window(real_program.STATISTICS_TITLE)
    expect(program.main_visible(), "the main window hid when the statistics opened")
    image = program.main_image()
    total, question = program.area(image, real_program.TOTAL_CLOCK), program.area(image, real_program.QUESTION_CLOCK)
    program.wait_for_image(
        "both clocks to move with the statistics open",
        lambda img: program.area(img, real_program.TOTAL_CLOCK) != total
        and program.area(img, real_program.QUESTION_CLOCK) != question, timeout=10)
    expect(statistics in x11.visible_windows(real_program.STATISTICS_TITLE), "the statistics closed by themselves")

    program.click_in(statistics, real_program.STATISTICS_OK)
    x11.wait_for("the statistics to close", lambda: not x11.visible_windows(real_program.STATISTICS_TITLE))
    expect(program.main_visible(), "the main window hid when the statistics closed")

    # "中　断" ends the run with its message and no results.
    program.click_main(real_program.END_BUTTON)
    program.dismiss_message()
    expect(not x11.visible_windows(real_program.STATISTICS_TITLE), "an aborted run showed its statistics")


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    key_conf = real_program.key_conf_bytes(PLACES, COUNT)
    with real_program.recorded_program(binary, data_dir, key_conf) as (program, recording):
        sequential_run(program)
        statistics_during_timed_run(program)

        program.end()
        samples = recording.stop()

        # Nothing was missed, so no sound; the aborted run changed no record, so End wrote back
        # exactly what was read.
        stretches = real_program.sound_stretches(samples)
        expect(not stretches, "sound reached the sink although no key was missed: %s" % stretches)
        written = program.read_key_conf()
        expect(written == key_conf, "Key.conf changed:\n%r\nwas\n%r" % (written, key_conf))
    print("real keys, sequential run and statistics during a timed run: ok")


if __name__ == "__main__":
    main()
