"""What a screen reader hears of the real program: its widgets as the AT-SPI accessibility bus
offers them (role, name, children), read over D-Bus. The x11_* tests read message texts and the
records window's figures this way, through the same names a learner with a screen reader gets.

Needs a session bus (run the test under dbus-run-session, which starts the accessibility bus on
demand) and the program started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (ENVIRONMENT below)."""

import sys

try:
    import dbus
except ImportError:
    # python3-dbus is installed for Debian's python; a python of one's own (pyenv, say) of the
    # same version loads it from there.
    sys.path.append("/usr/lib/python3/dist-packages")
    import dbus

ENVIRONMENT = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

_ACCESSIBLE = "org.a11y.atspi.Accessible"
_REGISTRY_ROOT = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
_STATE_CHECKED = 4  # AT-SPI's state numbers, bits of GetState's two 32-bit words
_STATE_ENABLED = 8
_STATE_SHOWING = 25
_STATE_VISIBLE = 30


class Node:
    """One accessible object: its role name ("label", "push button", "alert message" …), its
    name, and where it lives on the bus."""

    def __init__(self, bus, owner, path):
        self._bus, self.owner, self.path = bus, owner, path
        self._object = bus.get_object(owner, path, introspect=False)
        self.name = str(self._object.Get(_ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        self.role = str(self._object.GetRoleName(dbus_interface=_ACCESSIBLE))

    def current_name(self):
        """The name as it reads now: a label's text changes while the program runs."""
        return str(self._object.Get(_ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties"))

    def children(self):
        found = self._object.GetChildren(dbus_interface=_ACCESSIBLE)
        return [Node(self._bus, str(owner), str(path)) for owner, path in found]

    def _states(self, *numbers):
        words = self._object.GetState(dbus_interface=_ACCESSIBLE)
        bits = int(words[0]) | int(words[1]) << 32
        return all(bits & (1 << number) for number in numbers)

    def showing(self):
        return self._states(_STATE_SHOWING, _STATE_VISIBLE)

    def checked(self):
        """An option (a radio button, a check box) is on."""
        return self._states(_STATE_CHECKED)

    def enabled(self):
        return self._states(_STATE_ENABLED)

    def extents(self):
        """(left, top, width, height) on the screen."""
        x, y, w, h = self._object.GetExtents(dbus.UInt32(0), dbus_interface="org.a11y.atspi.Component")
        return int(x), int(y), int(w), int(h)

    def centre(self):
        x, y, w, h = self.extents()
        return x + w // 2, y + h // 2

    def text(self):
        """The text an editable field holds."""
        return str(self._object.GetText(0, -1, dbus_interface="org.a11y.atspi.Text"))

    def descendants(self):
        """Every object below this one, depth first, in the order the program lists them."""
        out = []
        for child in self.children():
            out.append(child)
            out.extend(child.descendants())
        return out


class Bus:
    """The accessibility bus of the session this test runs in."""

    def __init__(self):
        session = dbus.SessionBus()
        launcher = session.get_object("org.a11y.Bus", "/org/a11y/bus")
        self._bus = dbus.bus.BusConnection(str(launcher.GetAddress(dbus_interface="org.a11y.Bus")))
        self._daemon = self._bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")

    def application(self, pid):
        """The accessible application of the process pid, or None while it has not registered."""
        try:
            root = Node(self._bus, *_REGISTRY_ROOT)
            for application in root.children():
                owner_pid = self._daemon.GetConnectionUnixProcessID(application.owner,
                                                                    dbus_interface="org.freedesktop.DBus")
                if int(owner_pid) == pid:
                    return application
        except dbus.DBusException:
            return None  # an application came or went while it was read
        return None

    def windows(self, pid):
        """The program's top-level windows that show now."""
        application = self.application(pid)
        if application is None:
            return []
        try:
            return [w for w in application.children() if w.showing()]
        except dbus.DBusException:
            return []

    def message_texts(self, pid):
        """The texts of the message boxes the program shows now, one string per box."""
        texts = []
        for window in self.windows(pid):
            if window.role not in ("alert message", "dialog"):
                continue
            try:
                labels = [n.name for n in window.descendants() if n.role == "label" and n.name]
            except dbus.DBusException:
                continue  # the box closed while it was read
            texts.append("\n".join(labels))
        return texts

    def window(self, pid, name):
        """The showing top-level window of that name, or None."""
        for window in self.windows(pid):
            if window.name == name:
                return window
        return None
