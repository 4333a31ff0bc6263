#pragma once
// One program per working folder, so that no two programs write one "Key.conf" over each other.
// A FolderOwner takes the folder for this program, or else finds the program of this user that
// holds it and asks it to come to the front; once this program's window shows, it listens for
// later starts and brings the program to the front when one asks.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/failure.h"
#include "common/file_descriptor.h"
#include "platform/launch_token.h"
#include "platform/private_run_folder.h"

class QObject;
class QSocketNotifier;
class QWindow;

namespace yubimaru {

class FolderOwner {
public:
    enum class Outcome {
        Owned,       // this program holds the folder until the owner is destroyed
        HandedOver,  // a program of this user holds it and answered the request to come to the front
    };

    explicit FolderOwner(std::filesystem::path folder = ".",
                         RunFolderPlaces places = RunFolderPlaces::fromEnvironment(),
                         std::chrono::milliseconds handOverTime = std::chrono::seconds(3));
    ~FolderOwner();
    FolderOwner(const FolderOwner&) = delete;
    FolderOwner& operator=(const FolderOwner&) = delete;

    // Takes the folder, or hands over to its holder with the launch's token; may wait up to
    // handOverTime for a holder that is still starting, and a second more for its answer. Call once.
    // It fails when a program of this user holds the folder but does not answer, when a program
    // holds it that cannot be reached, or when the folder cannot be locked; the failure's words
    // say what happened and what the program does.
    Expected<Outcome> take(const LaunchToken& token = {});
    // Whether this program holds the folder.
    bool owned() const { return lock_.valid(); }

    // Listens for later starts from the event loop's turn after window's first paint (or a
    // second after the call, should the window not be painted by then), calling show with the
    // launch's token for each start that asks. Only after take() gave Owned.
    using Show = std::function<void(const LaunchToken&)>;
    void listenAfterFirstPaint(QWindow& window, Show show);
    // Listens from now on. False when it cannot (the reason goes to stderr): later starts then
    // see a program they cannot reach, and the folder stays held all the same.
    bool listen(Show show);
    // Stops listening and removes the socket (also done when the owner is destroyed): for an
    // end that skips destructors, such as a lost display. The folder stays held.
    void stopListening();

private:
    enum class Lock { Taken, Held, Failed };
    enum class Delivery { Delivered, Stranger, Absent, Silent };
    struct Answer {
        Delivery delivery = Delivery::Absent;
        pid_t holder = 0;  // the process that took a request and was silent
    };

    bool openLock();
    void publishSocket() const;
    Lock lockNow();
    Expected<Outcome> handOver(const LaunchToken& token);
    Answer askToShow(const LaunchToken& token) const;
    void acceptLaterStarts();
    Failure unavailable(const std::string& problem);

    std::filesystem::path folder_;
    RunFolderPlaces places_;
    std::chrono::milliseconds handOverTime_;
    PrivateRunFolder runFolder_;
    std::string name_;  // the folder's identity, which names the socket (and the lock beside it)
    FileDescriptor lock_;
    std::string lockPath_;
    bool lockInFolder_ = false;  // the lock is the folder's own file, which names the socket
    bool lockWritable_ = false;
    FileDescriptor listener_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QObject> paintWatch_;
    Show show_;
};

}  // namespace yubimaru
