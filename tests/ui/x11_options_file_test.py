#!/usr/bin/env python3
""""Options.conf" against the real program, the kind options read as a screen reader hears them:

- a link in its place, to a file elsewhere: the kind there is shown, and a kind chosen leaves
  the link and the file it points to as they were; stderr says why the choice is not kept;
- ことば remembered without a words.txt: a ことば run says the list is missing and キー stands in,
  ことば off; after 終了 the file still says ことば, and with the list back the next start shows
  ことば chosen.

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


def main():
    binary, data_dir = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    bus = accessibility.Bus()
    check_linked_file(binary, data_dir, bus)
    check_words_kept_without_the_list(binary, data_dir, bus)
    print("Options.conf keeps the learner's link and choice: ok")


if __name__ == "__main__":
    main()
