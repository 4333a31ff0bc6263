#!/usr/bin/env python3
"""Text from files and from the learner shows as it is in the real program, read as a screen
reader hears it: a name in the ranking kept as "<b>名</b>", and a word whose written form is
an <img> naming a FIFO in the working folder. A window that took either for markup would draw
it bold or open the FIFO, and opening a FIFO waits for a writer: the program would answer
nothing more.

    x11_plain_text_test.py PROGRAM DATA_DIR

Run it through tests/support/with_pulseaudio.sh, tests/support/with_xvfb.sh and
dbus-run-session."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402

x11 = real_program.display

# A name as Key.conf holds it: a learner's own, or one a sync tool brought. (The name typed into
# the box takes the same label; typing it with xdotool loses keys on a loaded machine.)
NAME = "<b>名</b>"


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def label_names(window):
    """The names of the labels in an accessible window, as a screen reader reads them."""
    try:
        return [node.current_name() for node in window.descendants() if node.role == "label"]
    except accessibility.dbus.DBusException:
        return []  # the window changed while it was read


def wait_for_label(program, bus, title, wanted, what):
    """Waits until a label of the program's window `title` holds `wanted`; fails with what the
    labels read when it does not."""
    def shown():
        program.check_running()
        window = next((w for w in bus.windows(program.process.pid)
                       if w.name == title and w.role not in ("alert message", "dialog")), None)
        return window is not None and any(wanted in name for name in label_names(window))

    try:
        x11.wait_for(what, shown, timeout=20)
    except AssertionError:
        window = next((w for w in bus.windows(program.process.pid) if w.name == title), None)
        raise AssertionError("%s: no label of %s reads %r; they read %r" % (
            what, title, wanted, label_names(window) if window else "(no window)"))


def main():
    binary, data_dir = sys.argv[1:3]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    program = None
    try:
        program = real_program.Program(binary, data_dir, real_program.key_conf_bytes([(NAME, " 12.5 ")], " 1 "),
                                        env=accessibility.ENVIRONMENT)
        trap = os.path.join(program.folder, "trap")
        os.mkfifo(trap, 0o600)
        written = '<img src="%s">青' % trap
        with open(os.path.join(program.folder, "words.txt"), "w", encoding="utf-8", newline="\n") as f:
            f.write("あお\t%s\n" % written)
        program.wait_for_main_window()
        bus = accessibility.Bus()

        program.click_main(real_program.RANKING_BUTTON)
        ranking = program.wait_for_window(real_program.RANKING_TITLE)
        wait_for_label(program, bus, real_program.RANKING_TITLE, NAME, "the name in the ranking")
        print("the name %r shows as it is" % NAME)
        program.click_in(ranking, real_program.RANKING_OK)
        x11.wait_for("the ranking to close", lambda: ranking not in x11.visible_windows(real_program.RANKING_TITLE))

        program.click_main(real_program.WORDS_RADIO)
        real_program.start_run(program, real_program.SEQUENTIAL_RADIO)
        wait_for_label(program, bus, real_program.MAIN_TITLE, "あお", "the word's kana in the question box")
        wait_for_label(program, bus, real_program.MAIN_TITLE, written, "the written form in the question box")
        print("the written form %r shows as it is, the FIFO left closed" % written)
        # A stop signal still ends it at once, as it does whenever the window answers.
        program.process.send_signal(signal.SIGTERM)
        code = program.wait_for_exit()
        expect(code == 0, "SIGTERM during the run ended the program with %d:\n%s" % (code, program.log()))
    finally:
        if program:
            program.stop()
    print("text from files and the learner as it is: ok")


if __name__ == "__main__":
    main()
