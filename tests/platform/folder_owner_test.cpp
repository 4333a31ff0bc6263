// One program per folder: the lock file in the folder, the socket in the private run folder, the
// hand-over to the holder with its answer and the launch's token, and the checks that keep other
// users out. Several owners in one process stand for several programs: a flock taken through one
// open file conflicts with one taken through another. A later start runs on a thread of its own
// while the test's event loop lets the holder answer. What another user does is done by a child
// process that has become "nobody" (as root only).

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
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace yubimaru {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
// What take() came to, as the learner meets it: the folder held or handed over, or which failure
// its words tell.
enum class Outcome { Owned, HandedOver, Unresponsive, Unreachable, Unavailable, Other };

Outcome outcomeOf(const Expected<FolderOwner::Outcome>& taken) {
    if (taken.ok()) return taken.value() == FolderOwner::Outcome::Owned ? Outcome::Owned : Outcome::HandedOver;
    const std::string& words = taken.failure().words();
    if (words.starts_with("ゆびまるはすでに動いていますが、応答がありません。")) return Outcome::Unresponsive;
    if (words == "このフォルダーでは、ゆびまるがもう動いています。そちらのウィンドウをお使いください。") {
        return Outcome::Unreachable;
    }
    if (words.starts_with("このフォルダーを一つのゆびまるだけで使うためのロックを用意できません。")) {
        return Outcome::Unavailable;
    }
    return Outcome::Other;
}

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

sockaddr_un addressOf(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// A later start's take() on a thread of its own, while this thread's event loop lets the holder
// answer.
Outcome takeWhileHolderRuns(FolderOwner& later, const LaunchToken& token = {}) {
    std::atomic<bool> done{false};
    Outcome outcome{};
    std::thread start([&] {
        outcome = outcomeOf(later.take(token));
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done.load(); }, 10000);
    start.join();
    return outcome;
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
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
    int shown = 0;
    ASSERT_TRUE(first.listen([&](const LaunchToken&) { ++shown; }));

    for (int start = 1; start <= 2; ++start) {
        FolderOwner later = owner();
        EXPECT_EQ(takeWhileHolderRuns(later), Outcome::HandedOver);
        EXPECT_TRUE(waitFor(shown, start));
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(fs::exists(work / ".yubimaru.lock"));
    EXPECT_TRUE(fs::is_socket(socketPath()));
}

TEST_F(FolderOwnerTest, AHolderThatNeverListensIsReportedAfterTheRetries) {
    FolderOwner first = owner();
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);

    FolderOwner later = owner(300ms);
    const auto before = std::chrono::steady_clock::now();
    const auto taken = later.take();
    ASSERT_EQ(outcomeOf(taken), Outcome::Unreachable);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 300ms);
    EXPECT_EQ(taken.failure().words(),
              "このフォルダーでは、ゆびまるがもう動いています。そちらのウィンドウをお使いください。");
}

// While the holder is still starting, the later start keeps trying: it reaches the holder once
// it listens, or takes the folder itself once it ends.
TEST_F(FolderOwnerTest, ALaterStartWaitsForAHolderThatIsStillStarting) {
    {
        auto first = std::make_unique<FolderOwner>(work, places());
        ASSERT_EQ(outcomeOf(first->take()), Outcome::Owned);
        int shown = 0;
        Outcome outcome{};
        std::thread later([&] { outcome = outcomeOf(owner(3000ms).take()); });
        QTest::qWait(150);
        ASSERT_TRUE(first->listen([&](const LaunchToken&) { ++shown; }));
        EXPECT_TRUE(waitFor(shown, 1));
        later.join();
        EXPECT_EQ(outcome, Outcome::HandedOver);
    }
    {
        auto first = std::make_unique<FolderOwner>(work, places());
        ASSERT_EQ(outcomeOf(first->take()), Outcome::Owned);
        Outcome outcome{};
        std::thread later([&] { outcome = outcomeOf(owner(3000ms).take()); });
        std::this_thread::sleep_for(150ms);
        first.reset();
        later.join();
        EXPECT_EQ(outcome, Outcome::Owned);
    }
}

// Every path to one folder meets at one lock, named by what the folder is, not where.
TEST_F(FolderOwnerTest, TheLockBelongsToTheFolderWhateverItsPath) {
    FolderOwner first = owner();
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
    fs::create_directory_symlink(work, root / "link");

    for (const fs::path& path : {root / "link", work / "." / ".." / "work"}) {
        FolderOwner later(path, places(), 50ms);
        EXPECT_EQ(outcomeOf(later.take()), Outcome::Unreachable) << path;
    }
    fs::rename(work, root / "renamed");
    FolderOwner afterRename(root / "renamed", places(), 50ms);
    EXPECT_EQ(outcomeOf(afterRename.take()), Outcome::Unreachable);

    FolderOwner other(root.folder("other", 0755), places());
    EXPECT_EQ(outcomeOf(other.take()), Outcome::Owned);
}

// The holder's lock is on a file of the private folder: a lock on the working folder itself,
// as anyone who can open it may take, changes nothing.
TEST_F(FolderOwnerTest, ALockOnTheWorkingFolderItselfChangesNothing) {
    const FileDescriptor folder(::open(work.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(folder.get(), LOCK_EX | LOCK_NB), 0);
    FolderOwner first = owner();
    EXPECT_EQ(outcomeOf(first.take()), Outcome::Owned);
}

TEST_F(FolderOwnerTest, AFolderThatCannotBeLockedIsRefusedWithAMessage) {
    std::ofstream(root / "file") << "not a folder";
    FolderOwner blocked(work, {"", (root / "file").string(), ""});
    const auto taken = blocked.take();
    ASSERT_EQ(outcomeOf(taken), Outcome::Unavailable);
    EXPECT_NE(taken.failure().words().find("ロック"), std::string::npos) << taken.failure().words();
    EXPECT_NE(taken.failure().words().find("終了します"), std::string::npos) << taken.failure().words();

    FolderOwner missing(root / "missing", places());
    EXPECT_EQ(outcomeOf(missing.take()), Outcome::Unavailable);
}

// Starts from a session, from su or ssh without XDG_RUNTIME_DIR, or with another cache: each
// has its own run folder, and all meet at the lock file in the working folder, which names the
// holder's socket.
TEST_F(FolderOwnerTest, StartsOfEveryEnvironmentMeetAtTheFoldersLock) {
    const RunFolderPlaces session{runtime.string(), "", ""};
    const RunFolderPlaces others[] = {
        {"", "", root.folder("home", 0755).string()},
        {"", root.folder("cache", 0700).string(), ""},
        {root.folder("other-runtime", 0700).string(), "", ""},
    };
    FolderOwner first(work, session);
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
    int shown = 0;
    ASSERT_TRUE(first.listen([&](const LaunchToken&) { ++shown; }));

    int asked = 0;
    for (const RunFolderPlaces& places : others) {
        SCOPED_TRACE(places.runtimeDir + places.cacheHome + places.home);
        FolderOwner later(work, places, 300ms);
        EXPECT_EQ(takeWhileHolderRuns(later), Outcome::HandedOver);
        EXPECT_TRUE(waitFor(shown, ++asked));
    }
    struct stat lock {};
    ASSERT_EQ(::lstat((work / ".yubimaru.lock").c_str(), &lock), 0);
    EXPECT_TRUE(S_ISREG(lock.st_mode));
    EXPECT_EQ(lock.st_mode & 07777, 0600U);
    std::ifstream named(work / ".yubimaru.lock");
    std::string line;
    std::getline(named, line);
    EXPECT_EQ(line, socketPath().string());
}

// The holder answers; one that takes the request and stays silent (stopped, hung) is reported
// with its process id after a second, not taken for a hand-over.
TEST_F(FolderOwnerTest, AHolderThatDoesNotAnswerIsReportedWithItsProcessId) {
    FolderOwner first = owner();
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
    // A listener that accepts in the kernel's queue and never answers, as a stopped program.
    const FileDescriptor silent(::socket(AF_UNIX, SOCK_STREAM, 0));
    const sockaddr_un address = addressOf(socketPath());
    ASSERT_EQ(::bind(silent.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent.get(), 8), 0);

    FolderOwner later = owner(3000ms);
    const auto before = std::chrono::steady_clock::now();
    const auto taken = later.take();
    const auto waited = std::chrono::steady_clock::now() - before;
    ASSERT_EQ(outcomeOf(taken), Outcome::Unresponsive);
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 2500ms) << "it waited for the retries as well";
    EXPECT_EQ(taken.failure().words(),
              "ゆびまるはすでに動いていますが、応答がありません。\nプロセスID：" + std::to_string(::getpid()));
}

// What a later start sends reaches the holder as it was meant, or not at all: the launch's
// tokens when they are plain short texts; a line that is no request gets no answer and no show.
TEST_F(FolderOwnerTest, TheHolderTakesTheLaunchsTokenFromAPlainRequestOnly) {
    struct Request {
        std::string line;
        bool answered;
        LaunchToken token;
    };
    const std::string longest(256, 'a');
    const Request requests[] = {
        {"show\n", true, {}},
        {"show wayland=kwin-42_ab.c x11=gnome/yubimaru/7-0-host_TIME123\n",
         true,
         {"kwin-42_ab.c", "gnome/yubimaru/7-0-host_TIME123"}},
        {"show x11=" + longest + "\n", true, {"", longest}},
        {"show x11=" + longest + "a\n", true, {}},
        {"show wayland=a\"b x11=\x01\n", true, {}},
        {"show colour=blue wayland=t1\n", true, {"t1", ""}},
        {"show wayland=t1", false, {}},
        {"shows\n", false, {}},
        {"hello\n", false, {}},
        {std::string(2000, 's') + "\n", false, {}},
    };
    FolderOwner first = owner();
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
    std::vector<LaunchToken> shown;
    ASSERT_TRUE(first.listen([&](const LaunchToken& token) { shown.push_back(token); }));

    for (const Request& request : requests) {
        SCOPED_TRACE(request.line.substr(0, 80));
        shown.clear();
        const FileDescriptor start(::socket(AF_UNIX, SOCK_STREAM, 0));
        const sockaddr_un address = addressOf(socketPath());
        ASSERT_EQ(::connect(start.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(start.get(), request.line.data(), request.line.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(request.line.size()));
        QTest::qWait(request.answered ? 50 : 300);
        char answer[8] = {};
        const ssize_t got = ::recv(start.get(), answer, sizeof answer, MSG_DONTWAIT);
        if (!request.answered) {
            EXPECT_LE(got, 0);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_EQ(std::string(answer, got > 0 ? static_cast<std::size_t>(got) : 0), "ok\n");
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].activation, request.token.activation);
        EXPECT_EQ(shown[0].startupId, request.token.startupId);
    }

    // A later start sends what its launch brought.
    FolderOwner later = owner();
    shown.clear();
    EXPECT_EQ(takeWhileHolderRuns(later, {"token-1", "id_TIME9"}), Outcome::HandedOver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 1000));
    EXPECT_EQ(shown[0].activation, "token-1");
    EXPECT_EQ(shown[0].startupId, "id_TIME9");
}

// Where the folder cannot take the lock file (read-only), or a link stands at its name, the
// lock lies beside the socket: the program still opens, one program per environment as ever,
// and the link is not followed. (Root writes into a read-only folder: there the lock file is made.)
TEST_F(FolderOwnerTest, AFolderWithoutItsOwnLockFileIsLockedBesideTheSocket) {
    const fs::path target = root / "target";
    std::ofstream(target) << "kept";
    fs::create_symlink(target, root.folder("linked", 0755) / ".yubimaru.lock");
    const fs::path readOnly = root.folder("read-only", 0555);
    for (const fs::path& folder : {root / "linked", readOnly}) {
        SCOPED_TRACE(folder.string());
        FolderOwner first(folder, places());
        ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
        FolderOwner later(folder, places(), 50ms);
        EXPECT_EQ(outcomeOf(later.take()), Outcome::Unreachable);
        const bool madeInFolder = folder == readOnly && ::geteuid() == 0;
        EXPECT_EQ(fs::exists(runFolder() / (identity(folder) + ".lock")), !madeInFolder);
    }
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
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
            ASSERT_FALSE(opened.ok());
            EXPECT_FALSE(opened.failure().words().empty());
            EXPECT_FALSE(fs::exists(root / "open" / "yubimaru")) << "made through a link";
            continue;
        }
        ASSERT_TRUE(opened.ok()) << opened.failure().words();
        const PrivateRunFolder& run = opened.value();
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
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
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
    EXPECT_EQ(outcomeOf(later.take()), Outcome::Unreachable);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms) << "no retrying with a stranger";
    planted.join();
    char request[16] = {};
    ASSERT_GT(::read(heard[0], request, sizeof request), 0);
    EXPECT_STREQ(request, "-") << "the other user's socket was asked to show";
    for (const int fd : {ready[0], ready[1], heard[0], heard[1]}) ::close(fd);
}

// In a folder open to all (mode 1777), another user's lock file at the name, locked by them,
// neither keeps the program out nor is written; and the program's own lock file is one they
// cannot open, so cannot lock.
TEST_F(OtherUserTest, AnotherUsersLockFileIsNotTheProgramsAndTheProgramsIsNotTheirs) {
    const fs::path shared = root.folder("shared", 01777);
    const fs::path theirs = shared / ".yubimaru.lock";
    int ready[2];
    int taken[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(taken), 0);
    std::thread holder([&] {
        asNobody([&] {
            const int lock = ::open(theirs.c_str(), O_RDWR | O_CREAT, 0666);
            if (lock < 0 || ::write(lock, "theirs\n", 7) != 7 || ::flock(lock, LOCK_EX) != 0) {
                (void)!::write(ready[1], "f", 1);
                return 1;
            }
            (void)!::write(ready[1], "r", 1);
            char done = 0;
            (void)!::read(taken[0], &done, 1);  // until the test has taken the folder
            return 0;
        });
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    if (byte != 'r') {
        holder.join();
        FAIL() << "the other user could not make the lock file";
    }

    FolderOwner first(shared, places());
    EXPECT_EQ(outcomeOf(first.take()), Outcome::Owned);
    (void)!::write(taken[1], "d", 1);
    holder.join();
    std::ifstream content(theirs);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(content), {}), "theirs\n");

    // The program's own lock file, in a folder anyone may enter.
    FolderOwner holderOfWork = owner();
    ASSERT_EQ(outcomeOf(holderOfWork.take()), Outcome::Owned);
    holderOfWork.stopListening();
    const fs::path lock = work / ".yubimaru.lock";
    EXPECT_EQ(asNobody([&] { return ::open(lock.c_str(), O_RDONLY) < 0 ? 0 : 1; }), 0)
        << "another user could open the lock file";
    for (const int fd : {ready[0], ready[1], taken[0], taken[1]}) ::close(fd);
}

TEST_F(OtherUserTest, TheHolderIgnoresAnotherUsersRequestToShow) {
    FolderOwner first = owner();
    ASSERT_EQ(outcomeOf(first.take()), Outcome::Owned);
    int shown = 0;
    ASSERT_TRUE(first.listen([&](const LaunchToken&) { ++shown; }));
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
    EXPECT_EQ(takeWhileHolderRuns(later), Outcome::HandedOver);
    EXPECT_TRUE(waitFor(shown, 1)) << "the holder stopped listening";
}

}  // namespace
}  // namespace yubimaru

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
