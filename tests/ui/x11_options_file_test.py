#!/usr/bin/env python3
""""Options.conf" against the real program, the kind options read as a screen reader hears them:

- a link in its place, to a file elsewhere: the kind there is shown, and a kind chosen leaves
  the link and the file it points to as they were; stderr says why the choice is not kept;
- ことば remembered without a words.txt: a ことば run says the list is missing and キー stands in,
  ことば off; after 終了 the file still says ことば, and with the list back the next start shows
  ことば chosen;
- the word list, the program told where the shipped data lies (--data, as the launcher does):
  an older launcher's unchanged copy in the working folder gives way to the shipped list; the
  learner's own list is used, said at its first use only (remembered in "Options.conf"), never
  written.

    x11_options_file_test.py PROGRAM DATA_DIR

Run it through tests/support/with_xvfb.sh and dbus-run-session."""

import os
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import real_program  # noqa: E402
import romaji_answers  # noqa: E402

x11 = real_program.display

KINDS = ("キー", "かな", "ことば")


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def kind_options(bus, program):
    """{name: (checked, enabled)} of the 出題 options in the main window."""
    def read():
        window = bus.window(program.process.pid, real_program.MAIN_TITLE)
        if window is None:
            return None
        found = {n.name: (n.checked(), n.enabled()) for n in window.descendants()
                 if n.role == "radio button" and n.name in KINDS}
        return found if len(found) == len(KINDS) else None

    return x11.wait_for("the 出題 options on the accessibility bus", read)


def wait_for_kinds(bus, program, what, chosen, enabled=KINDS):
    def shown():
        options = kind_options(bus, program)
        return options if options == {k: (k == chosen, k in enabled) for k in KINDS} else None

    try:
        x11.wait_for(what, shown, timeout=10)
    except AssertionError:
        raise AssertionError("%s: the options are %r" % (what, kind_options(bus, program)))


def snapshot(path):
    status = os.stat(path)
    with open(path, "rb") as f:
        return f.read(), status.st_ino, status.st_mtime_ns


def check_linked_file(binary, data_dir, bus):
    elsewhere = tempfile.mkdtemp(prefix="yubimaru-elsewhere.")
    target = os.path.join(elsewhere, "shared.conf")
    with open(target, "wb") as f:
        f.write(b"kind=kana\r\n# kept by hand\r\n")
    before = snapshot(target)

    def prepare(key_conf_path):
        with open(key_conf_path, "wb") as f:
            f.write(real_program.key_conf_bytes([], " 30 "))
        os.symlink(target, os.path.join(os.path.dirname(key_conf_path), "Options.conf"))

    program = real_program.Program(binary, data_dir, prepare, env=accessibility.ENVIRONMENT)
    try:
        program.wait_for_main_window()
        wait_for_kinds(bus, program, "かな read through the link", "かな")
        program.click_main(real_program.KEYS_RADIO)
        wait_for_kinds(bus, program, "キー chosen", "キー")
        program.end()
        link = os.path.join(program.folder, "Options.conf")
        expect(os.path.islink(link) and os.readlink(link) == target, "the link is no longer the learner's")
        expect(snapshot(target) == before, "the file the link points to was written")
        expect(os.listdir(elsewhere) == ["shared.conf"], "files were made elsewhere: %r" % os.listdir(elsewhere))
        said = program.log()
        expect("Options.conf" in said and "リンク" in said, "stderr does not say why:\n" + said)
        print("  a link to a file elsewhere: read, left as it was, and said on stderr")
    finally:
        program.stop()
        shutil.rmtree(elsewhere, ignore_errors=True)


def check_words_kept_without_the_list(binary, data_dir, bus):
    folder = real_program.make_folder(data_dir, real_program.key_conf_bytes([], " 30 "))
    options = os.path.join(folder, "Options.conf")
    with open(options, "wb") as f:
        f.write(b"kind=words\n")
    try:
        program = real_program.Program(binary, data_dir, None, folder=folder, env=accessibility.ENVIRONMENT)
        try:
            program.wait_for_main_window()
            wait_for_kinds(bus, program, "ことば remembered", "ことば")
            program.click_main(real_program.START_BUTTON)
            texts = x11.wait_for("the message", lambda: bus.message_texts(program.process.pid))
            expect("words.txt" in texts[0] and "「ことば」は選べません" in texts[0], "the message says:\n" + texts[0])
            program.dismiss_message()
            wait_for_kinds(bus, program, "キー standing in, ことば off", "キー", enabled=("キー", "かな"))
            program.end()
        finally:
            program.stop()
        with open(options, "rb") as f:
            kept = f.read()
        expect(kept == b"kind=words\n", "Options.conf holds %r after the start without the list" % kept)

        shutil.copy(os.path.join(data_dir, "words.txt"), folder)
        program = real_program.Program(binary, data_dir, None, folder=folder, env=accessibility.ENVIRONMENT)
        try:
            program.wait_for_main_window()
            wait_for_kinds(bus, program, "ことば with the list back", "ことば")
            program.end()
        finally:
            program.stop()
        print("  ことば without its list: キー for that start, ことば kept for the next")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# A later version's list in the shipped folder; the checkout's data/words.txt stands for the one an
# older launcher copied into the working folder.
SHIPPED_WORDS = "# a later version's list\nそら\t空\nうみ\t海\n"
OWN_WORDS = "# mine\nきって\t切手\n"


def first_word_asked(program, bus):
    """Starts a 練習 run of ことば, says the messages before its first question (the start
    message last), and ends it with 中断: (messages, the first word asked)."""
    program.click_main(real_program.WORDS_RADIO)
    program.click_main(real_program.SEQUENTIAL_RADIO)
    program.click_main(real_program.START_BUTTON)
    said = []
    while True:
        texts = x11.wait_for("a message", lambda: bus.message_texts(program.process.pid))
        said.append(texts[0])
        program.dismiss_message()
        if "ホームポジション" in texts[0]:
            break
    word = romaji_answers.QuestionScreen(program, bus).wait_for_question("the first word", None)
    program.click_main(real_program.END_BUTTON)
    program.dismiss_message()  # the abort message
    return said, word


def check_shipped_and_own_word_lists(binary, data_dir, bus):
    shipped = tempfile.mkdtemp(prefix="yubimaru-shipped.")
    folder = real_program.make_folder(data_dir, real_program.key_conf_bytes([], " 30 "))
    try:
        with open(os.path.join(shipped, "words.txt"), "w", encoding="utf-8") as f:
            f.write(SHIPPED_WORDS)
        mine = os.path.join(folder, "words.txt")
        with open(os.path.join(data_dir, "words.txt"), "rb") as f:
            older_copy = f.read()
        # (what, the working folder's words.txt, the first word, said to be the learner's)
        starts = [
            ("an older launcher's copy", older_copy, "そら", False),
            ("the learner's own list", OWN_WORDS.encode(), "きって", True),
            ("the learner's own list again", OWN_WORDS.encode(), "きって", False),
        ]
        for what, bytes_there, first, told in starts:
            with open(mine, "wb") as f:
                f.write(bytes_there)
            program = real_program.Program(binary, data_dir, None, folder=folder, env=accessibility.ENVIRONMENT,
                                           args=["--data", shipped])
            try:
                program.wait_for_main_window()
                said, word = first_word_asked(program, bus)
                program.end()
            finally:
                program.stop()
            own = [text for text in said if "付属の" in text]
            expect(word == first, "%s: the first word is %r, not %r" % (what, word, first))
            expect(len(own) == (1 if told else 0), "%s: the messages were %r" % (what, said))
            if told:
                expect(mine in own[0], "%s: the message does not say where the list is:\n%s" % (what, own[0]))
            with open(mine, "rb") as f:
                expect(f.read() == bytes_there, "%s: words.txt was written" % what)
            print("  %s: %s asked first%s" % (what, first, ", said once" if told else ""))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(shipped, ignore_errors=True)


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bus = accessibility.Bus()
    check_linked_file(binary, data_dir, bus)
    check_words_kept_without_the_list(binary, data_dir, bus)
    check_shipped_and_own_word_lists(binary, data_dir, bus)
    print("Options.conf keeps the learner's link and choice: ok")


if __name__ == "__main__":
    main()
