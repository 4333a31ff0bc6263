#!/usr/bin/env python3
"""The whole road of a timed run, in the real program on a real X display with real key events
and real sound: Start, the start message, three questions (one missed once), the finished
message, the statistics, the ranking with the new place marked, a name, OK, End; then the
"Key.conf" it wrote, byte for byte, and the two sounds as they reached the sink.

    x11_timed_run_to_ranking_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh (or
tests/support/with_wayland.sh)."""

import array
import os
import re
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402

x11 = real_program.display
expect = real_program.expect

# Old names in code page 932: kanji, half-width katakana (single bytes) and 表/ソ, whose second
# bytes are 0x5C, the backslash, where careless code breaks Shift_JIS text.
OLD_PLACES = [
    ("佐藤", " .1 "),      # faster than any run the test can make: the record goes below it
    ("山田", " 30.5 "),
    ("ｶﾀｶﾅ", " 45 "),
    ("表ソ", " 60.25 "),
]
QUESTIONS = 3
NEW_PLACE = 1
# Typed through xdotool, which maps each character to a spare key; on Wayland, with no input
# method, the virtual keyboard types the letters of its keymap only.
TYPED_NAME = "田中" if x11.TYPES_KANJI else "Tanaka"


def shipped_sound_length(data_dir, name):
    with wave.open(os.path.join(data_dir, name)) as w:
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
        rate = w.getframerate()
    silence = array.array("h", [0] * rate)
    stretches = real_program.sound_stretches(silence + samples + silence, rate)
    expect(len(stretches) == 1, "%s is not one burst of sound: %s" % (name, stretches))
    return stretches[0][1]


def answer_questions(program):
    """Answers every asked key, missing the first once. Returns the clock marks around it."""
    marks = {}
    previous = None
    clock_at_start = None
    for number in range(1, QUESTIONS + 1):
        image = program.wait_for_question("question %d on the keyboard picture" % number, previous)
        asked = program.asked_keys(image)[0]
        if number == 1:
            marks["first question seen"] = time.monotonic()
            clock_at_start = program.area(image, real_program.TOTAL_CLOCK)
            # A wrong key: the miss sound plays to its end, the typed character shows, and the
            # same key stays asked.
            x11.key(real_program.wrong_drill_key(asked))
            image = program.wait_for_image(
                "the wrong key in the typed display",
                lambda img: 0x0000FF in program.area(img, real_program.TYPED_LABEL))
            expect(program.asked_keys(image) == [asked],
                   "after the miss the asked key moved from %s to %s" % (asked, program.asked_keys(image)))
        if number == QUESTIONS:
            # The run clock past its first tenth, so the run's time is above the best place's
            # 0.1 s however fast this machine answers.
            program.wait_for_image("the run clock to move",
                                   lambda img: program.area(img, real_program.TOTAL_CLOCK) != clock_at_start)
        x11.key(real_program.KEY_NAMES[asked])
        previous = asked
    marks["last key sent"] = time.monotonic()
    return marks


def check_ranking_window(window):
    image = x11.window_image(window)
    origin = (image.left, image.top)
    for place in range(10):
        background = image.pixel(*real_program.inside_corner(origin, real_program.name_label(place), 2))
        stars = sum(1 for p in real_program.area_pixels(image, origin, real_program.star_area(place)) if p == 0xFF0000)
        if place == NEW_PLACE:
            expect(background == real_program.YELLOW, "the new place's name is on %06x, not yellow" % background)
            expect(stars > 20, "no star before the new place")
        else:
            expect(background == real_program.WHITE, "place %d's name is on %06x, not white" % (place + 1, background))
            expect(stars == 0, "a star before place %d" % (place + 1))


def check_key_conf(data, typed_name, run_time_bounds):
    lines = data.split(b"\r\n")
    expect(data.endswith(b"\r\n") and len(lines) == 22 and lines[-1] == b"",
           "Key.conf is not 21 lines each ended by CR LF: %r" % data)
    lines = lines[:-1]
    expect(all(b"\r" not in line and b"\n" not in line for line in lines),
           "a line holds a stray CR or LF: %r" % data)

    expected_places = OLD_PLACES[:NEW_PLACE] + [(typed_name, None)] + OLD_PLACES[NEW_PLACE:]
    expected_places += [("", " 0 ")] * (10 - len(expected_places))
    for place, (name, time_text) in enumerate(expected_places):
        name_line, time_line = lines[2 * place], lines[2 * place + 1]
        expect(name_line == name.encode("cp932"),
               "place %d's name is %r, not %r in code page 932" % (place + 1, name_line, name))
        if time_text is not None:
            expect(time_line == time_text.encode("ascii"),
                   "place %d's time is %r, not %r" % (place + 1, time_line, time_text))
    expect(lines[20] == b" 3 ", "the count line is %r, not ' 3 '" % lines[20])

    # The run's time in print form: a blank, digits with no "0" before the point and no
    # trailing zeros, a blank; whole tenths, as the run clock shows them; within what the wall
    # clock allows.
    time_line = lines[2 * NEW_PLACE + 1].decode("ascii")
    expect(re.fullmatch(r" (?:[1-9]\d*(?:\.\d*[1-9])?|\.\d*[1-9]) ", time_line),
           "the run's time %r is not in print form" % time_line)
    value = float(time_line)
    expect(abs(value * 10 - round(value * 10)) < 1e-6, "the run's time %s is not whole tenths" % value)
    low, high = run_time_bounds
    expect(low <= value <= high, "the run's time %.2f s is outside %.2f..%.2f s of wall time" % (value, low, high))
    return value


def sound_played_out(samples, bursts):
    """Whether the recording holds that many bursts of sound, the last followed by silence."""
    stretches = real_program.sound_stretches(samples)
    if len(stretches) < bursts:
        return False
    start, length = stretches[-1]
    return len(samples) / real_program.SinkRecording.RATE - (start + length) > 0.3


def check_sounds(samples, data_dir):
    miss = shipped_sound_length(data_dir, "failed.wav")
    record = shipped_sound_length(data_dir, "newrecord.wav")
    stretches = real_program.sound_stretches(samples)
    expect(len(stretches) == 2,
           "the sink heard %d bursts of sound, not the miss and the record: %s" % (len(stretches), stretches))
    for (start, length), (name, expected) in zip(stretches, [("failed.wav", miss), ("newrecord.wav", record)]):
        # Never cut short; a busy machine may stretch a sound a little with an underrun.
        expect(expected - 0.08 <= length <= expected + 0.4,
               "%s reached the sink as %.3f s of sound, the file holds %.3f s" % (name, length, expected))
    return stretches


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    key_conf = real_program.key_conf_bytes(OLD_PLACES, " 3 ")
    with real_program.recorded_program(binary, data_dir, key_conf) as (program, recording):
        real_program.start_run(program)
        enter_sent = time.monotonic()

        marks = answer_questions(program)

        # The finished message, then the main window hides and the statistics open.
        program.wait_for_message()
        finished_seen = time.monotonic()
        program.dismiss_message()
        statistics = program.wait_for_window(real_program.STATISTICS_TITLE)
        expect(not program.main_visible(), "the main window still shows beside the statistics")
        program.click_in(statistics, real_program.STATISTICS_OK)

        ranking = program.wait_for_window(real_program.RANKING_TITLE)
        expect(statistics not in x11.visible_windows(real_program.STATISTICS_TITLE), "the statistics stay open")
        def new_place():
            return real_program.inside_corner(x11.geometry(ranking)[:2], real_program.name_label(NEW_PLACE), 2)
        x11.wait_for("the ranking painted",
                     lambda: x11.window_image(ranking).pixel(*new_place()) == real_program.YELLOW)
        check_ranking_window(ranking)

        real_program.type_name(ranking, TYPED_NAME)
        program.click_in(ranking, real_program.RANKING_OK)
        x11.wait_for("the main window back", program.main_visible)
        expect(ranking not in x11.visible_windows(real_program.RANKING_TITLE), "the ranking stays open")

        # A user ends the program later than a script; let the record sound play out first, or
        # the program's end would cut it off in the recording.
        x11.wait_for("the record sound to play out", lambda: sound_played_out(recording.samples(), 2),
                     timeout=10, interval=0.1)
        program.end()
        samples = recording.stop()

        # The clocks tell real time, the miss sound included: the run lasted at least from the
        # first question on screen to the last key, less the tenth the clock cuts off.
        run_time_bounds = (max(0.1, marks["last key sent"] - marks["first question seen"] - 0.15),
                           finished_seen - enter_sent + 0.2)
        run_time = check_key_conf(program.read_key_conf(), TYPED_NAME, run_time_bounds)
        stretches = check_sounds(samples, data_dir)
        print("run time %.1f s (wall %.2f s); sounds %s" % (
            run_time, finished_seen - enter_sent,
            ", ".join("%.3f s at %.2f s" % (length, start) for start, length in stretches)))
    print("the whole road of a timed run: ok")


if __name__ == "__main__":
    main()
