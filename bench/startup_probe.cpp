// Times one start of a windowed program from outside, on the X display in DISPLAY:
//
//   startup_probe X,Y,RRGGBB [X,Y,RRGGBB ...] -- PROGRAM [ARGS...]
//
// prints one line "mapped_ms painted_ms cpu_ms rss_kb anon_kb": from just before the program is
// spawned to the map of its first top-level window (the X MapNotify, caught as an event), to
// the moment every probe point of that window shows its colour on the screen; the CPU time
// the program's threads had used by then (from /proc/PID/task/*/schedstat, so it does not
// grow when other processes hold the cores, but leaves out threads that already ended and
// the X server's share); and its resident memory (VmRSS) once that has settled, with the
// part of it that is the program's own (RssAnon: heap, stacks) rather than pages of files
// shared with every other process (libraries, fonts). Then the program is ended with SIGTERM (SIGKILL after 3 s).
// Probe points are in the window's own coordinates; each is a 3x3 square that must be
// entirely of the colour, so a stipple on the root window cannot pass for a painted area.
//
// The program finds the spawn time, in seconds on CLOCK_MONOTONIC, in the environment
// variable STARTUP_PROBE_SPAWNED_AT, so an instrumented build can time its own phases
// against the same origin.
//
// Resolution: the screen is read with XGetImage around the probe points every 0.5 ms, one
// server round trip each (about 0.1 ms on Xvfb), so "painted" is late by at most about
// 0.7 ms; "mapped" is the arrival of the event, late by the event's delivery only. Used by
// bench/startup.sh, which documents how to run it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Probe {
    int x;
    int y;
    unsigned long rgb;
};

constexpr int probeHalf = 1;         // 3x3 squares
constexpr double mapTimeout = 20.0;  // seconds
constexpr double paintTimeout = 20.0;
constexpr long pollNanoseconds = 500'000;

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::optional<Probe> parseProbe(const char* text) {
    Probe probe{};
    char colour[7] = {};
    if (std::sscanf(text, "%d,%d,%6[0-9a-fA-F]", &probe.x, &probe.y, colour) != 3 || std::strlen(colour) != 6) {
        return std::nullopt;
    }
    probe.rgb = std::strtoul(colour, nullptr, 16);
    return probe;
}

long windowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && format == 32 && items == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return pid;
}

// Waits for the map of a top-level window of process `pid`; `exited` tells whether the
// process ended (and was reaped) first.
std::optional<Window> waitForMap(Display* display, pid_t pid, double deadline, bool& exited) {
    while (now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            if (windowPid(display, event.xmap.window) == pid) return event.xmap.window;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 5);
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            exited = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// True when every probe square shows its colour on the screen.
bool painted(Display* display, Window window, const std::vector<Probe>& probes) {
    const Window root = DefaultRootWindow(display);
    for (const Probe& probe : probes) {
        int rootX = 0;
        int rootY = 0;
        Window child = None;
        XTranslateCoordinates(display, window, root, probe.x - probeHalf, probe.y - probeHalf, &rootX, &rootY, &child);
        XImage* image =
            XGetImage(display, root, rootX, rootY, 2 * probeHalf + 1, 2 * probeHalf + 1, AllPlanes, ZPixmap);
        if (!image) return false;
        bool match = true;
        for (int y = 0; y < image->height && match; ++y) {
            for (int x = 0; x < image->width && match; ++x) {
                match = (XGetPixel(image, x, y) & 0xFFFFFF) == probe.rgb;
            }
        }
        XDestroyImage(image);
        if (!match) return false;
    }
    return true;
}

// Nanoseconds on a CPU, summed over the live threads of `pid`.
double cpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    double total = 0;
    // Only this thread reads the directory, so readdir is safe here.
    while (const dirent* entry = readdir(dir)) {  // cppcheck-suppress readdirCalled
        if (entry->d_name[0] == '.') continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu) total += onCpu;
    }
    closedir(dir);
    return total / 1e6;
}

// A "kB" figure of /proc/PID/status, such as "VmRSS:".
long statusKb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
    }
    return -1;
}

long residentKb(pid_t pid) { return statusKb(pid, "VmRSS:"); }

// The resident size once it has stayed within 1% for 300 ms (or after 5 s).
long settledResidentKb(pid_t pid) {
    const double deadline = now() + 5.0;
    long stable = residentKb(pid);
    double since = now();
    while (now() < deadline) {
        usleep(20'000);
        const long kb = residentKb(pid);
        if (kb < 0) return stable;
        if (std::labs(kb - stable) * 100 > stable) {
            stable = kb;
            since = now();
        } else if (now() - since >= 0.3) {
            return kb;
        }
    }
    return residentKb(pid);
}

void endProgram(pid_t pid) {
    kill(pid, SIGTERM);
    const double deadline = now() + 3.0;
    while (now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int usage() {
    std::fprintf(stderr, "usage: startup_probe X,Y,RRGGBB [X,Y,RRGGBB ...] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<Probe> probes;
    int arg = 1;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        const auto probe = parseProbe(argv[arg]);
        if (!probe) return usage();
        probes.push_back(*probe);
    }
    if (probes.empty() || arg + 1 >= argc) return usage();
    char** command = argv + arg + 1;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_probe: cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    setenv("STARTUP_PROBE_SPAWNED_AT", std::to_string(start).c_str(), 1);
    pid_t pid = 0;
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
        std::fprintf(stderr, "startup_probe: cannot start %s\n", command[0]);
        return 1;
    }

    bool exited = false;
    const auto window = waitForMap(display, pid, start + mapTimeout, exited);
    if (!window) {
        std::fprintf(stderr, "startup_probe: %s mapped no window\n", command[0]);
        if (!exited) endProgram(pid);
        return 1;
    }
    const double mapped = now();

    std::optional<double> paintedAt;
    const timespec pause{0, pollNanoseconds};
    while (now() < mapped + paintTimeout) {
        if (painted(display, *window, probes)) {
            paintedAt = now();
            break;
        }
        nanosleep(&pause, nullptr);
    }
    if (!paintedAt) {
        std::fprintf(stderr, "startup_probe: the probe points of %s never showed their colours\n", command[0]);
        endProgram(pid);
        return 1;
    }

    const double cpu = cpuMs(pid);
    const long rss = settledResidentKb(pid);
    const long anon = statusKb(pid, "RssAnon:");
    endProgram(pid);
    XCloseDisplay(display);
    std::printf("%.2f %.2f %.2f %ld %ld\n", (mapped - start) * 1e3, (*paintedAt - start) * 1e3, cpu, rss, anon);
    return 0;
}
