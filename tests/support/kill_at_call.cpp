// Loaded into the program with LD_PRELOAD by the history's kill tests: SIGKILLs the process just
// before its Nth call that renames, links or removes a file whose path holds one of the given
// parts, so that a test can cut a sequence of such steps at each one in turn.
//   YUBIMARU_KILL_AT     N, counted from 1 over the matching calls of the whole process; 0 or
//                        unset: never
//   YUBIMARU_KILL_NAMES  the parts, separated by ':'
//   YUBIMARU_KILL_LOG    a file each matching call is added to ("unlink /path"), before it is made

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<long> calls{0};

bool matches(const char* path) {
    const char* names = std::getenv("YUBIMARU_KILL_NAMES");  // NOLINT(concurrency-mt-unsafe): never set
    if (path == nullptr || names == nullptr) return false;
    std::string parts(names);
    for (std::size_t start = 0; start <= parts.size();) {
        const std::size_t end = std::min(parts.find(':', start), parts.size());
        const std::string part = parts.substr(start, end - start);
        if (!part.empty() && std::strstr(path, part.c_str()) != nullptr) return true;
        start = end + 1;
    }
    return false;
}

// Counts a call on `from` (and `to`) and ends the process when it is the one to cut.
void before(const char* call, const char* from, const char* to = nullptr) {
    if (!matches(from) && !matches(to)) return;
    const long n = ++calls;
    if (const char* log = std::getenv("YUBIMARU_KILL_LOG")) {  // NOLINT(concurrency-mt-unsafe)
        const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const std::string line =
                std::string(call) + " " + (from ? from : "") + (to ? std::string(" ") + to : "") + "\n";
            static_cast<void>(::write(fd, line.data(), line.size()));
            ::close(fd);
        }
    }
    const char* at = std::getenv("YUBIMARU_KILL_AT");  // NOLINT(concurrency-mt-unsafe)
    if (at != nullptr && std::atol(at) == n) ::kill(::getpid(), SIGKILL);
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The system's own declarations name the parameters otherwise.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {

int rename(const char* from, const char* to) {
    before("rename", from, to);
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    before("renameat", from, to);
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int link(const char* from, const char* to) {
    before("link", from, to);
    return next<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    before("linkat", from, to);
    return next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    before("unlink", path);
    return next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags) {
    before("unlinkat", path);
    return next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

int remove(const char* path) {
    before("remove", path);
    return next<int (*)(const char*)>("remove")(path);
}

}  // extern "C"
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
