#include "platform/private_run_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace yubimaru {
namespace {

std::string quoted(const std::string& path) { return "「" + path + "」"; }

std::string systemReason(int error) { return "（" + std::generic_category().message(error) + "）"; }

// What went wrong with path, with the reason errno holds now.
Failure failed(const std::string& path, const char* what) {
    const int error = errno;
    return Failure(quoted(path) + what + systemReason(error));
}

// Whether the folder open on fd is a folder of this user's alone; if not, why.
Status checkPrivate(int fd, const std::string& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return failed(path, "を調べられません");
    if (!S_ISDIR(status.st_mode)) return Failure(quoted(path) + "はフォルダーではありません");
    if (status.st_uid != ::geteuid()) return Failure(quoted(path) + "はほかのユーザーのフォルダーです");
    if ((status.st_mode & 077) != 0) return Failure(quoted(path) + "はほかのユーザーも使えるフォルダーです");
    return {};
}

FileDescriptor openFolder(const std::string& path, int flags) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags));
}

// The folder name in parent, made with mode 0700 when missing; a link there is not followed.
Expected<PrivateRunFolder> subfolder(int parent, const std::string& parentPath, const char* name) {
    const std::string path = parentPath + "/" + name;
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
        return failed(path, "を作れません");
    }
    FileDescriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        if (errno == ELOOP || errno == ENOTDIR) return Failure(quoted(path) + "はフォルダーではありません");
        return failed(path, "を開けません");
    }
    return PrivateRunFolder{std::move(folder), path};
}

Expected<PrivateRunFolder> privateSubfolder(int parent, const std::string& parentPath, const char* name) {
    auto opened = subfolder(parent, parentPath, name);
    if (!opened.ok()) return opened;
    if (const Status checked = checkPrivate(opened.value().folder.get(), opened.value().path); !checked.ok())
        return checked.failure();
    return opened;
}

// The session's runtime folder, when it is this user's alone.
FileDescriptor usableRuntimeDir(const std::string& path) {
    if (path.empty() || path.front() != '/') return {};
    FileDescriptor folder = openFolder(path, O_NOFOLLOW);
    if (folder.valid() && !checkPrivate(folder.get(), path).ok()) folder.reset();
    return folder;
}

std::string cacheHome(const RunFolderPlaces& places) {
    if (!places.cacheHome.empty() && places.cacheHome.front() == '/') return places.cacheHome;
    if (!places.home.empty() && places.home.front() == '/') return places.home + "/.cache";
    return {};
}

}  // namespace

RunFolderPlaces RunFolderPlaces::fromEnvironment() {
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read at start-up
        return std::string(value ? value : "");
    };
    RunFolderPlaces places{variable("XDG_RUNTIME_DIR"), variable("XDG_CACHE_HOME"), variable("HOME")};
    if (places.home.empty()) {
        passwd account{};
        passwd* found = nullptr;
        std::array<char, 4096> strings{};
        if (::getpwuid_r(::getuid(), &account, strings.data(), strings.size(), &found) == 0 && found) {
            places.home = account.pw_dir;
        }
    }
    return places;
}

Expected<PrivateRunFolder> openPrivateRunFolder(const RunFolderPlaces& places) {
    if (const FileDescriptor runtime = usableRuntimeDir(places.runtimeDir); runtime.valid()) {
        return privateSubfolder(runtime.get(), places.runtimeDir, "yubimaru");
    }
    const std::string cache = cacheHome(places);
    if (cache.empty()) return Failure("ホームフォルダーがわかりません（HOME が設定されていません）");
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    const FileDescriptor base = openFolder(cache, 0);
    if (!base.valid()) return failed(cache, "を開けません");
    auto yubimaru = subfolder(base.get(), cache, "yubimaru");
    if (!yubimaru.ok()) return yubimaru.failure();
    const PrivateRunFolder& parent = yubimaru.value();
    return privateSubfolder(parent.folder.get(), parent.path, "run");
}

}  // namespace yubimaru
