"""Looking at and typing into a headless sway compositor (tests/support/with_wayland.sh) from
tests, with the same functions as x11_display: pictures through grim, windows through swaymsg,
keys and clicks through tests/support/wayland_input (named by YUBIMARU_WAYLAND_INPUT), which
sends them as a physical keyboard with the usual evdev keymap and a mouse would.

A window is named by sway's container id; its place is that of its content, below sway's title
bar. Coordinates are the output layout's (logical pixels)."""

import json
import os
import subprocess

from x11_display import Image, wait_for  # noqa: F401  (the same for both displays)

# A typed name must be ASCII: with no input method, the virtual keyboard types what its keymap has.
TYPES_KANJI = False
# sway gives a window a new container id each time it is shown.
STABLE_WINDOW_IDS = False
# The area a Wayland output reports is all of it: a window must leave room for a panel of 32 px
# (GNOME's top bar), and one that fits as designed is one with room for that panel, a title bar
# and borders the program is not told of (32 px, 32 px, 4 px a side).
PANEL_ROOM = 32
UNREPORTED_FRAME = (8, 64)

# Evdev key codes of the keys the tests press, by their X key name.
_EVDEV = {"Escape": 1, "minus": 12, "equal": 13, "BackSpace": 14, "Tab": 15, "Return": 28, "ctrl": 29,
          "semicolon": 39, "apostrophe": 40, "shift": 42, "comma": 51, "period": 52, "slash": 53,
          "space": 57, "Home": 102, "Up": 103, "Left": 105, "Right": 106, "End": 107, "Down": 108,
          "Delete": 111}
_EVDEV.update({str((i + 1) % 10): 2 + i for i in range(10)})
for _row, _first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    _EVDEV.update({c: _first + i for i, c in enumerate(_row)})
# Names xdotool knows for a key with Shift (on a US keyboard).
_SHIFTED = {"asciicircum": "shift+6", "exclam": "shift+1", "underscore": "shift+minus", "less": "shift+comma"}
# Characters typed by name, for type_text.
_CHAR_NAMES = {" ": "space", ",": "comma", ".": "period", "-": "minus", ";": "semicolon", "/": "slash",
               "=": "equal", "'": "apostrophe", "_": "underscore", "!": "exclam", "^": "asciicircum",
               "<": "less"}


class _Devices:
    """The virtual keyboard and pointer, made once before the program starts and kept, as a
    physical keyboard and mouse are there before a program starts."""

    def __init__(self):
        self.process = subprocess.Popen([os.environ["YUBIMARU_WAYLAND_INPUT"]], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self._expect("ready")

    def send(self, command):
        """Sends a command; returns what it printed before "done"."""
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        said = []
        while True:
            line = self.process.stdout.readline().strip()
            if line == "done":
                return said
            if not line:
                raise RuntimeError("wayland_input ended (exit code %s)" % self.process.wait())
            said.append(line)

    def _expect(self, word):
        line = self.process.stdout.readline().strip()
        if line != word:
            raise RuntimeError("wayland_input said %r, not %r (exit code %s)" % (line, word, self.process.poll()))


# Made on import, which comes before the program under test starts.
_devices = _Devices()


def _run(args):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace").strip()))
    return result.stdout


def _swaymsg(*args):
    return json.loads(_run(["swaymsg", "-r", *args]))


def _windows():
    def walk(node):
        if node.get("pid"):
            yield node
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            yield from walk(child)

    return list(walk(_swaymsg("-t", "get_tree")))


def display_size():
    """(width, height) of the output layout."""
    outputs = [o["rect"] for o in _swaymsg("-t", "get_outputs") if o.get("active")]
    return (max(r["x"] + r["width"] for r in outputs), max(r["y"] + r["height"] for r in outputs))


def parse_ppm(data, left, top):
    """Decodes the binary PPM (P6, 8 bits) that grim writes: four header fields, each followed by
    one whitespace byte, then the pixels."""
    fields, start = [], 0
    while len(fields) < 4:
        end = start
        while data[end:end + 1] not in b" \t\n\r":
            end += 1
        fields.append(data[start:end])
        start = end + 1
    width, height = int(fields[1]), int(fields[2])
    return Image(left, top, width, height, data[start:start + 3 * width * height])


def screen_image(left, top, width, height):
    """An area of the output layout, at one image pixel per logical pixel."""
    data = _run(["grim", "-s", "1", "-t", "ppm", "-g", "%d,%d %dx%d" % (left, top, width, height), "-"])
    return parse_ppm(data, left, top)


def window_image(window):
    """What one window shows now (it must be uncovered), placed at its position on the screen."""
    left, top, width, height = geometry(window)
    try:
        return screen_image(left, top, width, height)
    except RuntimeError as error:
        raise subprocess.CalledProcessError(1, "grim", stderr=str(error))


def visible_windows(name):
    """Ids of the shown windows whose title is exactly name."""
    return [w["id"] for w in _windows() if w.get("name") == name and w.get("visible")]


def _window(window):
    for w in _windows():
        if w["id"] == window:
            return w
    raise RuntimeError("no window %s" % window)


def geometry(window):
    """(left, top, width, height) of a window's content on the screen: at the bottom of its
    container, inside the border (just after it shows, sway counts the title bar in as well)."""
    w = _window(window)
    outer, inner = w["rect"], w["window_rect"]
    top = outer["y"] + outer["height"] - w["current_border_width"] - inner["height"]
    return outer["x"] + inner["x"], top, inner["width"], inner["height"]


def frame_geometry(window):
    """(left, top, width, height) of a window with sway's title bar and borders."""
    w = _window(window)
    outer, title = w["rect"], w["deco_rect"]
    top = outer["y"] - title["height"]
    return outer["x"], top, outer["width"], outer["y"] + outer["height"] - top


def click(x, y):
    width, height = display_size()
    _devices.send("click %d %d %d %d" % (x, y, width, height))


def focus(window):
    """Gives the window the keyboard focus, as a click on it would."""
    _run(["swaymsg", "[con_id=%d] focus" % window])


def activation_token():
    """A token from the compositor, as a launcher gets one for a program it starts."""
    said = _devices.send("token")
    if len(said) != 1 or not said[0].startswith("token "):
        raise RuntimeError("wayland_input said %r, not a token" % said)
    return said[0].split(" ", 1)[1]


def _evdev_chord(name):
    name = _SHIFTED.get(name, name)
    return "+".join(str(_EVDEV[part.lower() if len(part) == 1 else part]) for part in name.split("+"))


def key(*names):
    """Real key presses, each an X key name or names joined by '+' ("ctrl+a"), to whichever window
    has the focus."""
    for name in names:
        _devices.send("key " + _evdev_chord(name))


def type_text(text):
    """Types ASCII text a character at a time."""
    for char in text:
        if char.isupper():
            key("shift+" + char.lower())
        elif char.isalnum() and char.isascii():
            key(char)
        else:
            key(_CHAR_NAMES[char])


def clipboard_text(timeout=5.0):
    """The text the clipboard holds, read with wl-paste."""
    result = subprocess.run(["wl-paste", "--no-newline"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=timeout)
    return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""
