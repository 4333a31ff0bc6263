// One program per folder: the lock and the socket in the private run folder, the hand-over to
// the holder, and the checks that keep other users out. Several owners in one process stand for
// several programs: a flock taken through one open file conflicts with one taken through another.
// What another user does is done by a child process that has become "nobody" (as root only).

#include "platform/folder_owner.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QTest>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = FolderOwner::Outcome;

// A fresh folder (mode 0700) removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "yubimaru-owner-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const char* name) const { return path_ / name; }

    // A folder inside, made with the given mode.
    fs::path folder(const char* name, mode_t mode) const {
        fs::path made = path_ / name;
        fs::create_directories(made);
        ::chmod(made.c_str(), mode);
        return made;
    }

private:
    fs::path path_;
};

// The name the lock and the socket of a working folder take: its device and inode.
std::string identity(const fs::path& folder) {
    struct stat status {};
    ::stat(folder.c_str(), &status);
    char name[64];
    std::snprintf(name, sizeof name, "%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    return name;
}

// A working folder and a private runtime folder of this user's, as a session gives it.
class FolderOwnerTest : public ::testing::Test {
protected:
    FolderOwnerTest() : work(root.folder("work", 0755)), runtime(root.folder("runtime", 0700)) {}

    RunFolderPlaces places() const { return {runtime.string(), "", ""}; }
    FolderOwner owner(std::chrono::milliseconds handOver = 300ms) const {
        return FolderOwner(work, places(), handOver);
    }
    fs::path runFolder() const { return runtime / "yubimaru"; }
    fs::path socketPath() const { return runFolder() / (identity(work) + ".socket"); }

    // Runs the event loop until shown or a second has passed.
    static bool waitFor(const int& shown, int expected) {
        return QTest::qWaitFor([&] { return shown >= expected; }, 1000);
    }

    TempFolder root;
    fs::path work;
    fs::path runtime;
};

TEST_F(FolderOwnerTest, ALaterStartHandsOverToTheHolderWhichComesToTheFront) {
    FolderOwner first = owner();
    ASSERT_EQ(first.take(), Outcome::Owned);
    int shown = 0;
    ASSERT_TRUE(first.listen([&] { ++shown; }));

    for (int start = 1; start <= 2; ++start) {
        FolderOwner later = owner();
        EXPECT_EQ(later.take(), Outcome::HandedOver);
        EXPECT_TRUE(waitFor(shown, start));
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(fs::exists(runFolder() / (identity(work) + ".lock")));
    EXPECT_TRUE(fs::is_socket(socketPath()));
}

TEST_F(FolderOwnerTest, AHolderThatNeverListensIsReportedAfterTheRetries) {
    FolderOwner first = owner();
    ASSERT_EQ(first.take(), Outcome::Owned);

    FolderOwner later = owner(300ms);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(later.take(), Outcome::Unreachable);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 300ms);
    EXPECT_EQ(later.message(), "このフォルダーでは、ゆびまるがもう動いています。そちらのウィンドウをお使いください。");
}

// While the holder is still starting, the later start keeps trying: it reaches the holder once
// it listens, or takes the folder itself once it ends.
TEST_F(FolderOwnerTest, ALaterStartWaitsForAHolderThatIsStillStarting) {
    {
        auto first = std::make_unique<FolderOwner>(work, places());
        ASSERT_EQ(first->take(), Outcome::Owned);
        int shown = 0;
        Outcome outcome{};
        std::thread later([&] { outcome = owner(3000ms).take(); });
        QTest::qWait(150);
        ASSERT_TRUE(first->listen([&] { ++shown; }));
        EXPECT_TRUE(waitFor(shown, 1));
        later.join();
        EXPECT_EQ(outcome, Outcome::HandedOver);
    }
    {
        auto first = std::make_unique<FolderOwner>(work, places());
        ASSERT_EQ(first->take(), Outcome::Owned);
        Outcome outcome{};
        std::thread later([&] { outcome = owner(3000ms).take(); });
        std::this_thread::sleep_for(150ms);
        first.reset();
        later.join();
        EXPECT_EQ(outcome, Outcome::Owned);
    }
}

// Every path to one folder meets at one lock, named by what the folder is, not where.
TEST_F(FolderOwnerTest, TheLockBelongsToTheFolderWhateverItsPath) {
    FolderOwner first = owner();
    ASSERT_EQ(first.take(), Outcome::Owned);
    fs::create_directory_symlink(work, root / "link");

    for (const fs::path& path : {root / "link", work / "." / ".." / "work"}) {
        FolderOwner later(path, places(), 50ms);
        EXPECT_EQ(later.take(), Outcome::Unreachable) << path;
    }
    fs::rename(work, root / "renamed");
    FolderOwner afterRename(root / "renamed", places(), 50ms);
    EXPECT_EQ(afterRename.take(), Outcome::Unreachable);

    FolderOwner other(root.folder("other", 0755), places());
    EXPECT_EQ(other.take(), Outcome::Owned);
}

// The holder's lock is on a file of the private folder: a lock on the working folder itself,
// as anyone who can open it may take, changes nothing.
TEST_F(FolderOwnerTest, ALockOnTheWorkingFolderItselfChangesNothing) {
    const FileDescriptor folder(::open(work.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(folder.get(), LOCK_EX | LOCK_NB), 0);
    FolderOwner first = owner();
    EXPECT_EQ(first.take(), Outcome::Owned);
}

TEST_F(FolderOwnerTest, AFolderThatCannotBeLockedIsRefusedWithAMessage) {
    std::ofstream(root / "file") << "not a folder";
    FolderOwner blocked(work, {"", (root / "file").string(), ""});
    EXPECT_EQ(blocked.take(), Outcome::Unavailable);
    EXPECT_NE(blocked.message().find("ロック"), std::string::npos) << blocked.message();
    EXPECT_NE(blocked.message().find("終了します"), std::string::npos) << blocked.message();

    FolderOwner missing(root / "missing", places());
    EXPECT_EQ(missing.take(), Outcome::Unavailable);
}

// --- The private run folder ---------------------------------------------------------------------

struct Place {
    const char* what;
    void (*prepare)(const TempFolder& root);
    RunFolderPlaces places;
    const char* expected;  // the run folder under root, or null when none may be used
};

void nothing(const TempFolder& /*root*/) {}

TEST(PrivateRunFolderTest, OnlyAFolderOfThisUsersAloneIsUsed) {
    // Paths are relative to a fresh root; "home" exists, mode 0755.
    const Place cases[] = {
        {"the runtime folder",
         [](const TempFolder& r) { r.folder("runtime", 0700); },
         {"runtime", "", "home"},
         "runtime/yubimaru"},
        {"a runtime folder others may enter: the cache instead",
         [](const TempFolder& r) { r.folder("runtime", 0755); },
         {"runtime", "", "home"},
         "home/.cache/yubimaru/run"},
        {"a runtime folder reached through a link: the cache instead",
         [](const TempFolder& r) { fs::create_directory_symlink(r.folder("real", 0700), r / "runtime"); },
         {"runtime", "", "home"},
         "home/.cache/yubimaru/run"},
        {"a missing runtime folder: the cache instead", nothing, {"runtime", "", "home"}, "home/.cache/yubimaru/run"},
        {"no runtime folder, XDG_CACHE_HOME", nothing, {"", "cache", "home"}, "cache/yubimaru/run"},
        {"a link planted in the runtime folder",
         [](const TempFolder& r) {
             r.folder("runtime", 0700);
             fs::create_directory_symlink(r.folder("open", 0777), r / "runtime" / "yubimaru");
         },
         {"runtime", "", "home"},
         nullptr},
        {"a run folder others may enter",
         [](const TempFolder& r) { r.folder("home/.cache/yubimaru/run", 0711); },
         {"", "", "home"},
         nullptr},
        {"a run folder that is a link",
         [](const TempFolder& r) {
             r.folder("home/.cache/yubimaru", 0755);
             fs::create_directory_symlink(r.folder("private", 0700), r / "home/.cache/yubimaru/run");
         },
         {"", "", "home"},
         nullptr},
        {"a run folder that is a file",
         [](const TempFolder& r) {
             r.folder("home/.cache/yubimaru", 0755);
             std::ofstream(r / "home/.cache/yubimaru/run") << "";
         },
         {"", "", "home"},
         nullptr},
        {"no home", nothing, {"", "", ""}, nullptr},
    };
    for (const Place& place : cases) {
        SCOPED_TRACE(place.what);
        TempFolder root;
        root.folder("home", 0755);
        place.prepare(root);
        const auto absolute = [&](const std::string& path) {
            return path.empty() ? path : (root.path() / path).string();
        };
        const RunFolderPlaces places{absolute(place.places.runtimeDir), absolute(place.places.cacheHome),
                                     absolute(place.places.home)};

        const auto opened = openPrivateRunFolder(places);

        if (!place.expected) {
            ASSERT_TRUE(std::holds_alternative<std::string>(opened));
            EXPECT_FALSE(std::get<std::string>(opened).empty());
            EXPECT_FALSE(fs::exists(root / "open" / "yubimaru")) << "made through a link";
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<PrivateRunFolder>(opened)) << std::get<std::string>(opened);
        const PrivateRunFolder& run = std::get<PrivateRunFolder>(opened);
        EXPECT_EQ(run.path, (root.path() / place.expected).string());
        struct stat status {};
        ASSERT_EQ(::fstat(run.folder.get(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700U);
        EXPECT_EQ(status.st_uid, ::geteuid());
    }
}

// --- Other users (as root only) -------------------------------------------------------------------

// Runs act in a child process that has become the user "nobody"; returns its exit status.
template <typename Act>
int asNobody(Act act) {
    passwd nobody{};
    passwd* found = nullptr;
    std::array<char, 4096> strings{};
    if (::getpwnam_r("nobody", &nobody, strings.data(), strings.size(), &found) != 0 || !found) return -1;
    const uid_t uid = nobody.pw_uid;
    const gid_t gid = nobody.pw_gid;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(90);
        ::_exit(act());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un addressOf(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

class OtherUserTest : public FolderOwnerTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
        ::chmod(root.path().c_str(), 0711);
    }

    // Lets other users into the private folders, as a stand-in for a way in; and shuts them again.
    void openUp() const {
        ::chmod(runtime.c_str(), 0711);
        ::chmod(runFolder().c_str(), 0777);
    }
    void shut() const {
        ::chmod(runtime.c_str(), 0700);
        ::chmod(runFolder().c_str(), 0700);
    }
};

TEST_F(OtherUserTest, ASocketOfAnotherUserAtTheNameIsNotAskedToShow) {
    FolderOwner first = owner();
    ASSERT_EQ(first.take(), Outcome::Owned);
    // Another user's socket at the holder's name.
    openUp();
    int ready[2];
    int heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    const sockaddr_un address = addressOf(socketPath());
    std::thread planted([&] {
        asNobody([&] {
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(listener, 8) != 0) {
                (void)!::write(ready[1], "f", 1);
                return 1;
            }
            (void)!::write(ready[1], "r", 1);
            // Whatever the first connection brings, within a second.
            const int start = ::accept(listener, nullptr, nullptr);
            timeval second{1, 0};
            ::setsockopt(start, SOL_SOCKET, SO_RCVTIMEO, &second, sizeof second);
            char request[16] = {};
            const ssize_t got = start < 0 ? -1 : ::recv(start, request, sizeof request, 0);
            (void)!::write(heard[1], got > 0 ? request : "-", got > 0 ? static_cast<std::size_t>(got) : 1);
            return 0;
        });
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    shut();
    if (byte != 'r') {
        planted.join();
        FAIL() << "the other user could not plant a socket";
    }

    FolderOwner later = owner(1000ms);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(later.take(), Outcome::Unreachable);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms) << "no retrying with a stranger";
    planted.join();
    char request[16] = {};
    ASSERT_GT(::read(heard[0], request, sizeof request), 0);
    EXPECT_STREQ(request, "-") << "the other user's socket was asked to show";
    for (const int fd : {ready[0], ready[1], heard[0], heard[1]}) ::close(fd);
}

TEST_F(OtherUserTest, TheHolderIgnoresAnotherUsersRequestToShow) {
    FolderOwner first = owner();
    ASSERT_EQ(first.take(), Outcome::Owned);
    int shown = 0;
    ASSERT_TRUE(first.listen([&] { ++shown; }));
    openUp();
    ::chmod(socketPath().c_str(), 0777);

    // The connection waits in the socket's queue until the event loop takes it.
    const fs::path socket = socketPath();
    const int sent = asNobody([&] {
        const int start = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(socket);
        if (::connect(start, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 1;
        return ::send(start, "show\n", 5, MSG_NOSIGNAL) == 5 ? 0 : 2;
    });
    shut();
    ASSERT_EQ(sent, 0) << "the other user could not connect";
    QTest::qWait(300);
    EXPECT_EQ(shown, 0) << "the holder obeyed another user";

    FolderOwner later = owner();
    EXPECT_EQ(later.take(), Outcome::HandedOver);
    EXPECT_TRUE(waitFor(shown, 1)) << "the holder stopped listening";
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
