"""The real yubimaru program as a black box on an X display or a Wayland compositor: where its
controls stand on the screen, starting it in a working folder of its own, a recording of the
sound sink, and the "Key.conf" bytes. Used by the x11_* tests (also in the Wayland lane) and by
scripts/screenshots.sh.

Needs DISPLAY (tests/support/with_xvfb.sh) or, with QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY
(tests/support/with_wayland.sh), and, for the recording, PULSE_SERVER
(tests/support/with_pulseaudio.sh). `display` is the module that looks at and types into the
one in use."""

import array
import contextlib
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

if os.environ.get("QT_QPA_PLATFORM") == "wayland":
    import wayland_display as x11
else:
    import x11_display as x11
display = x11


def expect(condition, message):
    if not condition:
        raise AssertionError(message)

MAIN_TITLE = "ゆびまる"
STATISTICS_TITLE = "成績一覧"
RANKING_TITLE = "ランキング"

KEY_CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,.0123456789-"
PRACTICE_ORDER = "6YHN7UJM8IK,9OL.0P-5TGB4RFV3EDC2WSX1QAZ"
FINGER_OF_KEY = "032223345456446703134311405670123344567"
FINGER_COLOURS = [0xFF8080, 0xFFC080, 0xFFC0FF, 0xFFFF00, 0x00FF00, 0x00FFFF, 0xC0FFC0, 0xFF80FF]
# The X key names that type each drill character on a US keyboard.
KEY_NAMES = {c: c.lower() for c in KEY_CHARS if c.isalnum()}
KEY_NAMES.update({",": "comma", ".": "period", "-": "minus"})

BLACK = 0x000000
YELLOW = 0xFFFF00
WHITE = 0xFFFFFF


# The windows are laid out in twips, 15 to a pixel, rounded to the nearest pixel as the
# program does (form_layout's pixels()).
def px(twips):
    return (twips + 7) // 15


def finger_of(char):
    return int(FINGER_OF_KEY[KEY_CHARS.index(char)])


def finger_colour(char):
    return FINGER_COLOURS[finger_of(char)]


# Main window, in pixels from its client area's top left corner.
def _main_rect(frame, place):
    fx, fy = frame
    x, y, w, h = place
    return (px(fx) + px(x), px(fy) + px(y), px(w), px(h))


MAIN_SIZE = (px(10350), px(5550))
FRAME1 = (6240, 3060)  # the commands
FRAME2 = (6240, 180)   # the clocks
FRAME3 = (180, 2220)   # the keyboard picture
FRAME5 = (6240, 1560)  # the modes
FRAME6 = (180, 4680)   # the finger row
FRAME7 = (180, 180)    # the kinds of question
START_BUTTON = _main_rect(FRAME1, (180, 300, 1815, 1515))
STATISTICS_BUTTON = _main_rect(FRAME1, (2160, 300, 1515, 315))
RANKING_BUTTON = _main_rect(FRAME1, (2160, 720, 1515, 315))
END_BUTTON = _main_rect(FRAME1, (2160, 1140, 1515, 675))
SEQUENTIAL_RADIO = _main_rect(FRAME5, (120, 300, 1275, 255))
TIMED_RADIO = _main_rect(FRAME5, (120, 600, 1275, 255))
WEAK_KEYS_RADIO = _main_rect(FRAME5, (120, 900, 1275, 255))
KEYS_RADIO = _main_rect(FRAME7, (120, 300, 975, 255))
KANA_RADIO = _main_rect(FRAME7, (120, 600, 975, 255))
WORDS_RADIO = _main_rect(FRAME7, (120, 900, 975, 255))
SENTENCES_RADIO = _main_rect(FRAME7, (120, 1200, 975, 255))
COUNT_BOX = _main_rect((7920, 1560), (960, 960, 735, 315))  # in the option frame
TOTAL_CLOCK = _main_rect(FRAME2, (2400, 300, 1155, 315))
QUESTION_CLOCK = _main_rect(FRAME2, (2400, 780, 1155, 315))
TYPED_LABEL = _main_rect((0, 0), (4020, 1140, 1155, 795))
QUESTION_BOX = _main_rect((0, 0), (1560, 420, 1995, 1515))
STRIP_FRAME = (180, 5550)  # the sentence strip's frame, at the foot of the window as it was
SENTENCE_PANEL = _main_rect(STRIP_FRAME, (1920, 240, 7815, 1260))  # the room of the sentence's lines
# Below that room: 自分の文章 and 文章を読み込む….
OWN_SENTENCES_RADIO = _main_rect(STRIP_FRAME, (3360, 1590, 1335, 255))
LOAD_SENTENCES_BUTTON = _main_rect(STRIP_FRAME, (4800, 1545, 2055, 345))
FINGER_LABELS = [_main_rect(FRAME6, (left, 300, 555, 255)) for left in (180, 840, 1500, 2160, 3000, 3660, 4320, 4980)]

KEY_ROWS = [(300, 180, "1234567890-"), (780, 360, "QWERTYUIOP"), (1260, 540, "ASDFGHJKL"),
            (1740, 780, "ZXCVBNM,.")]


def _key_label_rects():
    rects = {}
    for top, first_left, keys in KEY_ROWS:
        for column, char in enumerate(keys):
            rects[char] = _main_rect(FRAME3, (first_left + 480 * column, top, 435, 435))
    return rects


KEY_LABELS = _key_label_rects()

# Statistics window, from its top left corner.
STATISTICS_OK = tuple(px(v) for v in (3180, 4860, 1575, 315))
STATISTICS_RECORDS = tuple(px(v) for v in (1380, 4860, 1575, 315))

# Ranking window, from its top left corner.
RANKING_OK = tuple(px(v) for v in (3600, 4080, 1455, 435))
NAME_BOX = tuple(px(v) for v in (360, 4080, 3075, 315))


def name_label(place):
    return tuple(px(v) for v in (900, 360 + 360 * place, 2535, 315))


def star_area(place):
    # The star is sized to its text; a box of the row's height covers it.
    return (px(120), px(300 + 360 * place), px(780), px(360))


def centre(window_origin, rect):
    x, y, w, h = rect
    return window_origin[0] + x + w // 2, window_origin[1] + y + h // 2


def inside_corner(window_origin, rect, inset=4):
    """A point a few pixels inside a label's top left corner, clear of its border and text."""
    return window_origin[0] + rect[0] + inset, window_origin[1] + rect[1] + inset


def area_pixels(image, window_origin, rect):
    x0, y0 = window_origin[0] + rect[0], window_origin[1] + rect[1]
    return [image.pixel(x, y) for y in range(y0, y0 + rect[3]) for x in range(x0, x0 + rect[2])]


# --- "Key.conf" ------------------------------------------------------------------------------

def type_name(ranking, name):
    """Types name into the ranking window's name box and waits until the box holds it, read back
    through the clipboard (Ctrl+A, Ctrl+C). xdotool can lose a kanji on a busy machine (see
    x11_display.type_text): the box is then typed over again, at most three times."""
    x11.click(*centre(x11.geometry(ranking)[:2], NAME_BOX))
    x11.focus(ranking)
    for _ in range(3):
        x11.type_text(name)
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            x11.key("ctrl+a", "ctrl+c")
            if x11.clipboard_text() == name:
                x11.key("End")
                return
            time.sleep(0.1)
        x11.key("ctrl+a")
    raise AssertionError("the name box does not hold %r after three tries" % name)


def key_conf_bytes(places, count):
    """The file as the program writes it: ten name and time lines, then the count, CR LF.

    places: up to ten (name, time text) pairs with the time already in its print form."""
    lines = []
    for i in range(10):
        name, time_text = places[i] if i < len(places) else ("", " 0 ")
        lines += [name.encode("cp932"), time_text.encode("ascii")]
    lines.append(count.encode("ascii"))
    return b"".join(line + b"\r\n" for line in lines)


def make_folder(data_dir, key_conf):
    """A working folder with the two shipped sounds and "Key.conf" holding key_conf, for
    several starts of the program in turn; the caller removes it."""
    folder = tempfile.mkdtemp(prefix="yubimaru-road.")
    for sound in ("failed.wav", "newrecord.wav"):
        shutil.copy(os.path.join(data_dir, sound), folder)
    with open(os.path.join(folder, "Key.conf"), "wb") as f:
        f.write(key_conf)
    return folder


LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "yubimaru-launch")


class CopyForOtherUsers:
    """The binary, the shipped data files and the launcher copied into a fresh folder every user
    can reach, for cases that run them as another user (nobody): the build itself may lie in a
    checkout only its owner can enter (a clone under /root, a 0700 home). The binary links no
    library of the build and has no run path, so the copy runs as the original does. Use in a
    with block: the copy is removed at its end."""

    def __init__(self, binary, data_dir):
        self.folder = tempfile.mkdtemp(prefix="yubimaru-shared.")
        try:
            self.binary = os.path.join(self.folder, "yubimaru")
            self.data_dir = os.path.join(self.folder, "data")
            self.launcher = os.path.join(self.folder, "yubimaru-launch")
            shutil.copy(binary, self.binary)
            shutil.copytree(data_dir, self.data_dir)
            shutil.copy(LAUNCHER, self.launcher)
            self.sanitizer_options = os.environ.get("LSAN_OPTIONS")
            self.share_leak_suppressions()
            # Readable by all, folders and programs enterable and runnable by all, whatever the
            # checkout's own modes.
            os.chmod(self.folder, 0o755)
            for place, folders, files in os.walk(self.folder):
                for name in folders:
                    os.chmod(os.path.join(place, name), 0o755)
                for name in files:
                    path = os.path.join(place, name)
                    os.chmod(path, 0o755 if os.access(path, os.X_OK) else 0o644)
        except BaseException:
            self.remove()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.remove()

    def share_leak_suppressions(self):
        """In the sanitizer build the leak checker reads its suppressions at exit, and fails the
        program when it cannot: the copy of the file goes beside the binary."""
        if not self.sanitizer_options:
            return
        options = []
        for option in self.sanitizer_options.split(":"):
            if option.startswith("suppressions="):
                copy = os.path.join(self.folder, "lsan.supp")
                shutil.copy(option[len("suppressions="):], copy)
                option = "suppressions=" + copy
            options.append(option)
        os.environ["LSAN_OPTIONS"] = ":".join(options)

    def remove(self):
        if getattr(self, "sanitizer_options", None) is not None:
            os.environ["LSAN_OPTIONS"] = self.sanitizer_options
        shutil.rmtree(self.folder, ignore_errors=True)


# --- The program --------------------------------------------------------------------------------

class Program:
    """The yubimaru binary started in a fresh working folder holding a prepared "Key.conf" and
    the two shipped sounds. Always stopped by stop(), whatever happened before."""

    def __init__(self, binary, data_dir, key_conf, folder=None, env=None, preexec_fn=None, args=()):
        """key_conf: the file's bytes, or a function that makes it given its path, or None to
        leave the folder as it is. folder: another program's working folder to start in, left
        to that program to remove. env: variables added to the environment. preexec_fn: run in
        the child before the program starts (to set a resource limit, say). args: the program's
        arguments ("--data", the shipped data folder, as the launcher gives them)."""
        self._owns_folder = folder is None
        self.folder = folder or tempfile.mkdtemp(prefix="yubimaru-road.")
        self.logs = tempfile.mkdtemp(prefix="yubimaru-road-log.")
        if self._owns_folder:
            for sound in ("failed.wav", "newrecord.wav"):
                shutil.copy(os.path.join(data_dir, sound), self.folder)
        if callable(key_conf):
            key_conf(self.key_conf_path)
        elif key_conf is not None:
            with open(self.key_conf_path, "wb") as f:
                f.write(key_conf)
        environment = dict(os.environ)
        if environment.get("QT_QPA_PLATFORM") != "wayland":
            environment.pop("QT_QPA_PLATFORM", None)  # the real X display, never offscreen
        environment.update(env or {})
        self._log = open(os.path.join(self.logs, "program.log"), "wb")
        self.main = None
        self._main_size = None
        try:
            self.process = subprocess.Popen([os.path.abspath(binary), *args], cwd=self.folder, env=environment,
                                            stdin=subprocess.DEVNULL, stdout=self._log,
                                            stderr=subprocess.STDOUT, preexec_fn=preexec_fn)
        except OSError:
            self._remove_files()
            raise

    @property
    def key_conf_path(self):
        return os.path.join(self.folder, "Key.conf")

    @property
    def history_path(self):
        return os.path.join(self.folder, HISTORY)

    def read_key_conf(self):
        with open(self.key_conf_path, "rb") as f:
            return f.read()

    def log(self):
        self._log.flush()
        with open(os.path.join(self.logs, "program.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def check_running(self):
        code = self.process.poll()
        if code is not None:
            raise AssertionError("the program ended early with %d; its output:\n%s" % (code, self.log()))

    # Windows ---------------------------------------------------------------------------------

    def wait_for_main_window(self, timeout=30):
        """The main window, once it is mapped and painted (key "A" in its finger's colour)."""
        def area(window):
            try:
                _, _, width, height = x11.geometry(window)
            except RuntimeError:  # gone meanwhile
                return 0
            return width * height

        def shown():
            self.check_running()
            # A message box shares the title (the history's may show right after the first
            # paint): the main window is the larger.
            windows = [w for w in x11.visible_windows(MAIN_TITLE) if area(w) > 0]
            return max(windows, key=area) if windows else None

        self.main = x11.wait_for("the main window", shown, timeout)
        self._main_size = x11.geometry(self.main)[2:]
        self.wait_for_image("the keyboard picture painted",
                            lambda img: self.key_colour(img, "A") == finger_colour("A"), timeout)
        return self.main

    def main_origin(self):
        x, y, _, _ = x11.geometry(self.main)
        return x, y

    def main_image(self):
        return x11.window_image(self.main)

    def main_visible(self):
        windows = x11.visible_windows(MAIN_TITLE)
        if self.main not in windows and not x11.STABLE_WINDOW_IDS:
            # Shown again, the main window has a new id: it is the one of the main window's size.
            again = [w for w in windows if self._main_size and x11.geometry(w)[2:] == self._main_size]
            self.main = again[0] if again else self.main
        return self.main in windows

    def wait_for_image(self, what, test, timeout=20):
        """Polls the main window's picture until test(image) holds; returns that image."""
        def probe():
            self.check_running()
            try:
                image = x11.window_image(self.main)
            except subprocess.CalledProcessError:
                return None  # the window is changing; look again
            return image if test(image) else None

        return x11.wait_for(what, probe, timeout)

    def wait_for_question(self, what, previous=None):
        """Waits for one key asked on the keyboard picture, other than `previous`; returns that
        image."""
        return self.wait_for_image(
            what, lambda img: len(self.asked_keys(img)) == 1 and self.asked_keys(img) != [previous])

    def message_boxes(self):
        return [w for w in x11.visible_windows(MAIN_TITLE) if w != self.main]

    def wait_for_message(self, timeout=20):
        def shown():
            self.check_running()
            boxes = self.message_boxes()
            return boxes[0] if boxes else None

        return x11.wait_for("a message box", shown, timeout)

    def dismiss_message(self, timeout=20):
        """Waits for the program's message box and closes it with Enter, as a user would."""
        box = self.wait_for_message(timeout)
        x11.focus(box)
        x11.key("Return")
        x11.wait_for("the message box to close", lambda: box not in self.message_boxes(), timeout)

    def wait_for_window(self, title, timeout=20):
        def shown():
            self.check_running()
            windows = x11.visible_windows(title)
            return windows[0] if windows else None

        return x11.wait_for("the window " + title, shown, timeout)

    def click_main(self, rect):
        x11.click(*centre(self.main_origin(), rect))

    def set_count(self, text):
        """Types the question count into its box, over what it held."""
        self.click_main(COUNT_BOX)
        x11.focus(self.main)
        x11.key("ctrl+a")
        x11.type_text(text)

    def click_in(self, window, rect):
        """Clicks the middle of rect, given from the top left corner of another window."""
        x11.click(*centre(x11.geometry(window)[:2], rect))

    # What the main window shows ------------------------------------------------------------

    def key_colour(self, image, char):
        return image.pixel(*inside_corner((image.left, image.top), KEY_LABELS[char]))

    def asked_keys(self, image):
        """The characters whose key label stands in the asked key's black background."""
        return [c for c in KEY_CHARS if self.key_colour(image, c) == BLACK]

    def inverted_fingers(self, image):
        """The fingers whose label stands in the asked key's black background."""
        return [f for f, rect in enumerate(FINGER_LABELS)
                if image.pixel(*inside_corner((image.left, image.top), rect)) == BLACK]

    def area(self, image, rect):
        return area_pixels(image, (image.left, image.top), rect)

    # Ending ------------------------------------------------------------------------------------

    def end(self):
        """Clicks End, which saves and quits when no run is in progress, and expects a clean exit."""
        self.click_main(END_BUTTON)
        code = self.wait_for_exit()
        if code != 0:
            raise AssertionError("the program ended with %d; its output:\n%s" % (code, self.log()))

    def wait_for_exit(self, timeout=20):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end; its output:\n" + self.log())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._remove_files()

    def _remove_files(self):
        self._log.close()
        if self._owns_folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.logs, ignore_errors=True)


# --- Runs played as a learner would ----------------------------------------------------------------

# Keys outside the drill, by their X name, with what they type.
OTHER_KEYS = {"semicolon": ";", "space": " ", "asciicircum": "^"}
DRILL_KEY_OF_NAME = {name: char for char, name in KEY_NAMES.items()}


class Press:
    """One press as the history is to keep it: the asked key's character, the drill key pressed
    (None for a key outside the drill) with the text it types, hit or miss, and whether the miss
    sound played for it."""

    def __init__(self, asked, pressed, typed, hit, sounded):
        self.asked, self.pressed, self.typed, self.hit, self.sounded = asked, pressed, typed, hit, sounded

    def as_tuple(self):
        return (self.asked, self.pressed, self.typed, self.hit, self.sounded)

    def __repr__(self):
        return "Press%r" % (self.as_tuple(),)


def _press_of(asked, key_name, sounded):
    pressed = DRILL_KEY_OF_NAME.get(key_name)
    typed = pressed if pressed else OTHER_KEYS[key_name]
    return Press(asked, pressed, typed, pressed == asked, sounded)


def wrong_drill_key(char):
    """A drill key other than char, by its X name."""
    return KEY_NAMES["Q" if char != "Q" else "P"]


def start_run(program, mode_radio=None):
    """Starts a run in the mode of mode_radio, or in the mode chosen already."""
    if mode_radio:
        program.click_main(mode_radio)
    program.click_main(START_BUTTON)
    program.dismiss_message()  # "…回目の練習を始めます" or the like


def play_questions(program, questions, misses, recording):
    """Answers `questions` questions of the run that has begun. Before the asked key of question
    i (from 0) come the bursts misses.get(i, []): each a list of X key names sent at once, the
    first sounding the miss sound, the others judged after it and silenced; the sound is let
    play out (heard in `recording`) before the next burst or the answer. A burst given as
    a function of the asked character is called with it. Returns the presses sent, in order."""
    presses = []
    previous = None
    started = time.monotonic()
    for number in range(questions):
        image = program.wait_for_question("question %d" % (number + 1), previous)
        asked = program.asked_keys(image)[0]
        for burst in misses.get(number, []):
            names = burst(asked) if callable(burst) else burst
            mark = recording.seconds()
            x11.key(*names)
            presses += [_press_of(asked, name, first) for first, name in zip([True] + [False] * len(names), names)]
            recording.wait_played_out(mark)
        if number == questions - 1 and time.monotonic() - started < 0.4:
            time.sleep(0.4)  # a run shorter than the tenth its clock shows has a time of 0
        x11.key(KEY_NAMES[asked])
        presses.append(Press(asked, asked, asked, True, False))
        previous = asked
    return presses


def abort_run(program, misses_before, recording):
    """Aborts the run at its current question after the bursts misses_before (as above) with
    "中　断"; returns those presses."""
    image = program.wait_for_question("a question")
    asked = program.asked_keys(image)[0]
    presses = []
    for names in misses_before:
        mark = recording.seconds()
        x11.key(*names)
        presses += [_press_of(asked, name, first) for first, name in zip([True] + [False] * len(names), names)]
        recording.wait_played_out(mark)
    program.click_main(END_BUTTON)
    program.dismiss_message()  # the abort message
    return presses


def close_results(program, ranking):
    """After a finished timed or weak-key run's message: OK in the statistics, and in the
    ranking too when it follows, back to the main window."""
    statistics = program.wait_for_window(STATISTICS_TITLE)
    program.click_in(statistics, STATISTICS_OK)
    if ranking:
        window = program.wait_for_window(RANKING_TITLE)
        program.click_in(window, RANKING_OK)
    x11.wait_for("the main window back", program.main_visible)


@contextlib.contextmanager
def recorded_program(binary, data_dir, key_conf, **options):
    """The program started as Program(binary, data_dir, key_conf, **options) with its main window
    up, while the sound sink is recorded: yields (program, recording). Afterwards the program is
    stopped and the recording ended, whatever happened; a stop from the wrapper (or ctest)
    still ends both."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    recording = SinkRecording()
    program = None
    try:
        program = Program(binary, data_dir, key_conf, **options)
        program.wait_for_main_window()
        yield program, recording
    finally:
        if program:
            program.stop()
        recording.stop()


# --- "History.db" --------------------------------------------------------------------------------

HISTORY = "History.db"
MODE_CODES = {"sequential": 0, "timed": 1, "weak keys": 2, "exam": 3}
KIND_CODES = {"keys": 0, "kana": 1, "words": 2, "sentences": 3}


def sqlite(path, sql):
    """The rows of one query as the sqlite3 command-line tool reads them, as dicts."""
    result = subprocess.run(["sqlite3", "-json", path, sql], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    if result.returncode != 0:
        raise AssertionError("sqlite3 %s %r failed: %s" % (path, sql, result.stderr.strip()))
    return json.loads(result.stdout) if result.stdout.strip() else []


def history_runs(path):
    """Every run in the file, oldest first, each with its presses' rows in order ("press_rows")
    and the same as Press tuples ("pressed")."""
    runs = sqlite(path, "SELECT * FROM runs ORDER BY id")
    presses = sqlite(path, "SELECT * FROM presses ORDER BY run_id, seq")
    for run in runs:
        run["press_rows"] = [p for p in presses if p["run_id"] == run["id"]]
        run["pressed"] = [Press(KEY_CHARS[p["asked"] - 1], KEY_CHARS[p["pressed"] - 1] if p["pressed"] else None,
                                p["typed"], bool(p["hit"]), bool(p["miss_sounded"])).as_tuple()
                          for p in run["press_rows"]]
    return runs


def check_summaries(path):
    """The per-key totals kept beside the presses agree with them."""
    from_presses = sqlite(
        path, "SELECT asked, count(*) AS presses, sum(hit) AS hits FROM presses GROUP BY asked ORDER BY asked")
    totals = sqlite(path, "SELECT asked, presses, hits FROM key_totals ORDER BY asked")
    if totals != from_presses:
        raise AssertionError("key_totals %s disagree with the presses %s" % (totals, from_presses))


# --- Sound ---------------------------------------------------------------------------------------

class SinkRecording:
    """Records everything played to the sound server's default sink (its monitor source) as
    16-bit mono samples, from construction until stop()."""

    RATE = 44100

    def __init__(self):
        self._samples = None  # once stopped
        self._file = tempfile.NamedTemporaryFile(prefix="yubimaru-sink.", suffix=".raw")
        self.process = subprocess.Popen(
            ["parec", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le", "--channels=1",
             "--rate=%d" % self.RATE, "--latency-msec=20"],
            stdin=subprocess.DEVNULL, stdout=self._file, stderr=subprocess.PIPE)
        # The keep-alive stream feeds the sink all the time, so samples flow at once.
        x11.wait_for("the sink recording to start", self._flowing, timeout=10)

    def seconds(self):
        """How long the recording has run, as its samples tell."""
        return len(self.samples()) / self.RATE

    def wait_played_out(self, since, timeout=20):
        """Waits for a sound that began after `since` seconds into the recording to end, with
        quiet after it."""
        first = max(0, int(since * self.RATE) - self.RATE // 10)

        def played_out():
            samples = self.samples()[first:]
            stretches = sound_stretches(samples)
            return stretches and len(samples) / self.RATE - sum(stretches[-1]) > 0.25

        x11.wait_for("the miss sound to play out", played_out, timeout, interval=0.05)

    def _flowing(self):
        if self.process.poll() is not None:
            raise AssertionError("parec ended: " + self.process.stderr.read().decode(errors="replace"))
        return os.path.getsize(self._file.name) > self.RATE // 10

    def samples(self):
        """What has been recorded so far."""
        with open(self._file.name, "rb") as f:
            data = f.read()
        samples = array.array("h")
        samples.frombytes(data[:len(data) // 2 * 2])
        if sys.byteorder != "little":
            samples.byteswap()
        return samples

    def stop(self):
        """Ends the recording and returns its samples; again, the same samples."""
        if self._samples is not None:
            return self._samples
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._samples = self.samples()
        self._file.close()
        return self._samples


def sound_stretches(samples, rate=SinkRecording.RATE, level=0.005, gap=0.08):
    """(start, length) in seconds of each stretch where the sound is louder than level (of full
    scale) in 5 ms blocks; quiet gaps shorter than gap seconds do not end a stretch."""
    block = rate // 200
    threshold = int(level * 32768)
    loud = []
    for start in range(0, len(samples) - block + 1, block):
        chunk = samples[start:start + block]
        loud.append(max(max(chunk), -min(chunk)) >= threshold)
    stretches = []
    seconds_per_block = block / rate
    max_gap = int(gap / seconds_per_block)
    i = 0
    while i < len(loud):
        if not loud[i]:
            i += 1
            continue
        first = last = i
        j = i + 1
        while j < len(loud) and j - last <= max_gap:
            if loud[j]:
                last = j
            j += 1
        stretches.append((first * seconds_per_block, (last - first + 1) * seconds_per_block))
        i = last + 1
    return stretches
