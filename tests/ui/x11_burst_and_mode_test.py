#!/usr/bin/env python3
"""The real program under a burst of fast key presses, with real sound: during a timed run
hundreds of random key presses are sent as fast as X takes them, then End is clicked; the run
must answer (its abort message shows) within one miss sound and half a second of the last
press, however many presses piled up behind the miss sounds. Before that, a click on
"練習モード" during the timed run must change nothing: the mode options stand disabled while
a run is in progress, the run clock goes on, and they come back when the run has ended.

    x11_burst_and_mode_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh."""

import os
import random
import signal
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
import x11_display as x11  # noqa: E402

PRESSES = 600
MODE_OPTIONS = (real_program.SEQUENTIAL_RADIO[0], real_program.SEQUENTIAL_RADIO[1], real_program.SEQUENTIAL_RADIO[2],
                real_program.TIMED_RADIO[1] + real_program.TIMED_RADIO[3] - real_program.SEQUENTIAL_RADIO[1])


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def sound_length(data_dir, name):
    with wave.open(os.path.join(data_dir, name)) as w:
        return w.getnframes() / w.getframerate()


def mode_options(program):
    return program.area(program.main_image(), MODE_OPTIONS)


def start_timed_run(program):
    program.click_main(real_program.START_BUTTON)
    program.dismiss_message()
    return program.wait_for_image("the first question", lambda img: len(program.asked_keys(img)) == 1)


def mode_stays_during_the_run(program, options_idle):
    """A click on "練習モード" during a timed run leaves the options and the run as they were."""
    x11.wait_for("the options to stand disabled", lambda: mode_options(program) != options_idle, timeout=5)
    options_running = mode_options(program)
    program.click_main(real_program.SEQUENTIAL_RADIO)
    image = program.main_image()
    clock = program.area(image, real_program.TOTAL_CLOCK)
    expect(mode_options(program) == options_running, "a mode option changed during the run")
    program.wait_for_image("the run clock to go on after the click",
                           lambda img: program.area(img, real_program.TOTAL_CLOCK) != clock, timeout=5)
    return options_running


def burst(program, miss_length):
    """Random drill keys as fast as X takes them, then End; returns the seconds from the last
    press to the abort message."""
    rng = random.Random(7)
    names = list(real_program.KEY_NAMES.values())
    keys = [rng.choice(names) for _ in range(PRESSES)]
    end_button = real_program.centre(program.main_origin(), real_program.END_BUTTON)
    x11.xdotool("key", "--delay", "1", *keys)
    last_press = time.monotonic()
    x11.click(*end_button)

    def abort_message():
        boxes = program.message_boxes()
        return boxes[0] if boxes else None

    x11.wait_for("the abort message", abort_message, timeout=60 + PRESSES * miss_length, interval=0.01)
    return time.monotonic() - last_press


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    miss_length = sound_length(data_dir, "failed.wav")
    recording = real_program.SinkRecording()
    program = None
    samples = None
    try:
        key_conf = real_program.key_conf_bytes([], " 999 ")
        program = real_program.Program(binary, data_dir, key_conf)
        program.wait_for_main_window()
        options_idle = mode_options(program)

        start_timed_run(program)
        options_running = mode_stays_during_the_run(program, options_idle)

        answered = burst(program, miss_length)
        expect(answered <= miss_length + 0.5,
               "End took effect %.2f s after the last of %d presses; the miss sound is %.2f s"
               % (answered, PRESSES, miss_length))
        program.dismiss_message()
        x11.wait_for("the options to come back after the run",
                     lambda: mode_options(program) == options_idle, timeout=5)
        expect(options_idle != options_running, "the options looked the same disabled and enabled")

        # The mode the run kept is still the chosen one: the next run is timed again.
        start_timed_run(program)
        image = program.main_image()
        clock = program.area(image, real_program.TOTAL_CLOCK)
        program.wait_for_image("the next run's clock to move",
                               lambda img: program.area(img, real_program.TOTAL_CLOCK) != clock, timeout=5)
        program.click_main(real_program.END_BUTTON)
        program.dismiss_message()

        program.end()
        samples = recording.stop()
        stretches = real_program.sound_stretches(samples)
        expect(1 <= len(stretches) <= PRESSES // 20,
               "%d stretches of miss sound for a burst of %d presses" % (len(stretches), PRESSES))
        print("End answered %.3f s after the last of %d presses (miss sound %.2f s); %d miss sound(s) played"
              % (answered, PRESSES, miss_length, len(stretches)))
    finally:
        if program:
            program.stop()
        if samples is None:
            recording.stop()
    print("a burst of presses and the mode options during a run: ok")


if __name__ == "__main__":
    main()
