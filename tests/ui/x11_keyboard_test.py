#!/usr/bin/env python3
"""The real program on a JIS keyboard map, driven by real X key events: keys outside the drill
are misses or nothing at all, never drill keys, and a held key is judged once.

    x11_keyboard_test.py PROGRAM DATA_DIR

A sequential run asks 6, Y, H, N, 7, U, J, M, 8, I, K, ",", 9, O, L, "." … in turn:
  - with "6" asked, Shift alone and the kana and conversion keys play nothing and keep the key;
  - "6" held down for 1.5 s while the server auto-repeats it is one hit: "Y" is asked, no miss;
  - with "N" asked, the ^ key (which the old code numbering judged as "N") is a miss: the fail
    sound reaches the sink and "N" stays asked;
  - with "." asked, Delete (judged "." before) is no hit and plays nothing.

Run it through tests/support/with_pulseaudio.sh and tests/support/with_xvfb.sh."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_program  # noqa: E402
import x11_display as x11  # noqa: E402

# Long enough for a miss sound to reach the sink had one been played.
SETTLE = 1.0
KEYS_THAT_TYPE_NOTHING = ["Shift_L", "Hiragana_Katakana", "Henkan", "Muhenkan", "Zenkaku_Hankaku",
                          "Eisu_toggle"]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def output(*command):
    return subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True).stdout


class JisKeyboard:
    """The JIS map on the X server. Xvfb falls back to the US map when its last client leaves,
    so a client stays connected for as long as the map is wanted."""

    def __init__(self):
        self.keeper = subprocess.Popen(["xprop", "-root", "-spy"], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)
        expect(self.keeper.poll() is None, "xprop could not connect to the X server")
        subprocess.run(["setxkbmap", "-layout", "jp"], check=True)
        subprocess.run(["xset", "r", "on"], check=True)
        self.check()

    @staticmethod
    def check():
        keycodes = output("xmodmap", "-pke")
        expect("keycode  21 = asciicircum" in keycodes, "the JIS map is not in force:\n" + keycodes)
        expect("auto repeat:  on" in output("xset", "q"), "the X server does not auto-repeat keys")

    def close(self):
        self.keeper.terminate()
        self.keeper.wait()


class Sounds:
    """The sink recording, checked stretch by stretch as the test goes."""

    def __init__(self, recording):
        self.recording = recording

    def count(self):
        return len(real_program.sound_stretches(self.recording.samples()))

    def expect_none_after(self, what, before):
        time.sleep(SETTLE)
        stretches = real_program.sound_stretches(self.recording.samples())
        expect(len(stretches) == before, "%s played a sound: %s of %.2f s" % (
            what, stretches, len(self.recording.samples()) / real_program.SinkRecording.RATE))

    def wait_for_one_more(self, what, before):
        x11.wait_for("the fail sound after " + what, lambda: self.count() > before, timeout=10)


def asked(program, char, what):
    program.wait_for_image("%r asked %s" % (char, what), lambda img: program.asked_keys(img) == [char])


def still_asked(program, char, what):
    expect(program.asked_keys(program.main_image()) == [char], "%r is no longer asked after %s" % (char, what))


def answer(program, chars):
    for char in chars:
        asked(program, char, "before it is typed")
        x11.key(real_program.KEY_NAMES[char])


def keys_that_type_nothing(program, sounds):
    for name in KEYS_THAT_TYPE_NOTHING:
        x11.key(name)
    sounds.expect_none_after("a key that types nothing", 0)
    still_asked(program, "6", "keys that type nothing")


def held_key(program, sounds):
    x11.xdotool("keydown", "6")
    time.sleep(1.5)
    x11.xdotool("keyup", "6")
    asked(program, "Y", "after 6 was held")
    sounds.expect_none_after("6 held down", 0)
    still_asked(program, "Y", "6 was held: its repeats were judged")


def circumflex_is_a_miss(program, sounds):
    answer(program, "YH")
    asked(program, "N", "before ^")
    x11.key("asciicircum")
    sounds.wait_for_one_more("^", 0)
    still_asked(program, "N", "^")


def delete_is_nothing(program, sounds):
    answer(program, "N7UJM8IK,9OL")
    asked(program, ".", "before Delete")
    x11.key("Delete")
    sounds.expect_none_after("Delete", 1)
    still_asked(program, ".", "Delete")
    x11.key("period")
    asked(program, "0", "after the period key")


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    keyboard = JisKeyboard()
    recording = real_program.SinkRecording()
    program = None
    samples = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([], " 5 "))
        program.wait_for_main_window()
        keyboard.check()

        program.click_main(real_program.SEQUENTIAL_RADIO)
        program.click_main(real_program.START_BUTTON)
        program.dismiss_message()
        asked(program, "6", "first")

        sounds = Sounds(recording)
        keys_that_type_nothing(program, sounds)
        held_key(program, sounds)
        circumflex_is_a_miss(program, sounds)
        delete_is_nothing(program, sounds)

        program.click_main(real_program.END_BUTTON)
        program.dismiss_message()
        program.end()
        samples = recording.stop()
        stretches = real_program.sound_stretches(samples)
        expect(len(stretches) == 1, "one miss, but the sink heard %s" % stretches)
    finally:
        if program:
            program.stop()
        if samples is None:
            recording.stop()
        keyboard.close()
    print("JIS keyboard: ^ is a miss, Delete, Shift and kana keys are nothing, a held key is one press: ok")


if __name__ == "__main__":
    main()
