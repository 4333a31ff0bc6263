"""Looking at and typing into a real X display from tests and scripts, with the standard library
and the X tools only: screenshots through xwd, windows and keys through xdotool, PNG output.

The program under test offers no side channel, so what it shows is read from the screen."""

import struct
import subprocess
import time
import zlib

# xdotool types any character, a kanji too (see type_text).
TYPES_KANJI = True
# A window keeps its id while it is hidden and shown again.
STABLE_WINDOW_IDS = True
# The available area an X screen reports leaves out the panels (there are none under Xvfb), so
# a window needs no room besides it.
PANEL_ROOM = 0
UNREPORTED_FRAME = (0, 0)


class Image:
    """Pixels of a screen area as packed RGB bytes, with (x, y) in screen coordinates."""

    def __init__(self, left, top, width, height, rgb):
        self.left, self.top, self.width, self.height = left, top, width, height
        self.rgb = rgb

    def pixel(self, x, y):
        """The colour at screen point (x, y) as 0xRRGGBB."""
        i = 3 * ((y - self.top) * self.width + (x - self.left))
        r, g, b = self.rgb[i:i + 3]
        return (r << 16) | (g << 8) | b

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[3 * y * self.width:3 * (y + 1) * self.width]
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def _mask_shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def parse_xwd(data):
    """Decodes a TrueColor ZPixmap XWD dump (what xwd writes for a 24-bit screen)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colour_count = fields[19]
    left, top = fields[22], fields[23]
    # On a 24-bit Xvfb screen xwd packs 3 bytes a pixel into lines padded well beyond that.
    pixel_bytes = bits_per_pixel // 8
    start = header_size + 12 * colour_count
    endian = "little" if byte_order == 0 else "big"
    shifts = [_mask_shift(m) for m in (red_mask, green_mask, blue_mask)]
    out = bytearray(3 * width * height)
    if pixel_bytes in (3, 4) and endian == "little" and shifts == [16, 8, 0]:
        # The common case, done in bulk: B G R (and a spare byte) per pixel.
        n = pixel_bytes
        for y in range(height):
            line = data[start + y * bytes_per_line:start + y * bytes_per_line + n * width]
            o = 3 * width * y
            out[o:o + 3 * width:3] = line[2::n]
            out[o + 1:o + 3 * width:3] = line[1::n]
            out[o + 2:o + 3 * width:3] = line[0::n]
    else:
        for y in range(height):
            for x in range(width):
                p = start + y * bytes_per_line + x * pixel_bytes
                value = int.from_bytes(data[p:p + pixel_bytes], endian)
                o = 3 * (y * width + x)
                out[o] = (value & red_mask) >> shifts[0]
                out[o + 1] = (value & green_mask) >> shifts[1]
                out[o + 2] = (value & blue_mask) >> shifts[2]
    return Image(left, top, width, height, bytes(out))


def window_image(window):
    """What one window shows now, placed at its position on the screen.

    Each window is read on its own: without a window manager, Xvfb's screen shows a modal
    Qt message box as a black rectangle although the box itself holds its picture."""
    data = subprocess.run(["xwd", "-id", str(window), "-silent"], check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout
    return parse_xwd(data)


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    if check and result.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def display_size():
    """(width, height) of the screen."""
    width, height = xdotool("getdisplaygeometry").split()
    return int(width), int(height)


def visible_windows(name):
    """Ids of the mapped top-level windows whose title is exactly name."""
    out = xdotool("search", "--onlyvisible", "--name", "^%s$" % name, check=False)
    return [int(w) for w in out.split()]


def frame_geometry(window):
    """(left, top, width, height) of a window with its frame: without a window manager, the
    window alone."""
    return geometry(window)


def geometry(window):
    """(left, top, width, height) of a window on the screen."""
    values = {}
    for line in xdotool("getwindowgeometry", "--shell", str(window)).splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value)
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def wait_for(what, probe, timeout=20.0, interval=0.05):
    """Calls probe until it returns something true and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(interval)


def click(x, y):
    # No --sync: it waits for the pointer to move, which never happens when it is there already.
    # The X server handles the move and the click in the order they were sent.
    xdotool("mousemove", str(x), str(y), "click", "1")


def focus(window):
    """Gives the window the X keyboard focus, as a window manager would on a click."""
    xdotool("windowfocus", "--sync", str(window))


def key(*names):
    """Real key presses through the XTEST extension, to whichever window has the focus."""
    xdotool("key", "--clearmodifiers", *names)


def type_text(text):
    """Types text a character at a time. xdotool types a character the keyboard map lacks (a
    kanji) by mapping it to a spare keycode for the moment; a busy program that reads the next
    such press before it has taken the new map sees the previous character or none. A pause
    after each such character lets it catch up."""
    for char in text:
        xdotool("type", "--delay", "40", char)
        if ord(char) > 0x7F:
            time.sleep(0.25)


def clipboard_text(timeout=5.0):
    """The text the X clipboard (CLIPBOARD selection) holds, as UTF-8, read through Xlib with
    ctypes: a private window asks the owner to convert the selection and reads the property."""
    import ctypes
    import ctypes.util

    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
    xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XConvertSelection.argtypes = [ctypes.c_void_p] + [ctypes.c_ulong] * 5
    xlib.XPending.argtypes = [ctypes.c_void_p]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                        ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_void_p)]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    try:
        window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
        clipboard = xlib.XInternAtom(display, b"CLIPBOARD", 0)
        utf8 = xlib.XInternAtom(display, b"UTF8_STRING", 0)
        target = xlib.XInternAtom(display, b"YUBIMARU_TEST_CLIPBOARD", 0)
        xlib.XConvertSelection(display, clipboard, utf8, target, window, 0)
        event = ctypes.create_string_buffer(192)  # an XEvent
        selection_notify = 31
        deadline = time.monotonic() + timeout
        while True:
            if xlib.XPending(display):
                xlib.XNextEvent(display, event)
                if ctypes.c_int.from_buffer(event).value == selection_notify:
                    break
            elif time.monotonic() > deadline:
                raise AssertionError("the clipboard's owner did not answer")
            else:
                time.sleep(0.02)
        kind, size_format = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        xlib.XGetWindowProperty(display, window, target, 0, 1 << 20, 1, 0, ctypes.byref(kind),
                                ctypes.byref(size_format), ctypes.byref(count), ctypes.byref(after),
                                ctypes.byref(data))
        if not data:
            return ""
        text = ctypes.string_at(data, count.value).decode("utf-8", "replace")
        xlib.XFree(data)
        return text
    finally:
        xlib.XCloseDisplay(display)


def message_text(box):
    """The text of the program's message box, copied with Ctrl+C as a user may do. The box may
    not take keys yet when it first shows, so the copy is repeated until the clipboard holds it."""
    def copied():
        focus(box)
        key("ctrl+c")
        time.sleep(0.1)
        return clipboard_text() or None

    return wait_for("the message box's text on the clipboard", copied)
