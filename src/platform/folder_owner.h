#pragma once
// One program per working folder, so that no two programs write one "Key.conf" over each other.
// A FolderOwner takes the folder for this program, or else finds the program of this user that
// holds it and asks it to come to the front; once this program's window shows, it listens for
// later starts and brings the program to the front when one asks.
//
// The folder is held with an exclusive flock on a lock file in this user's private run folder
// (private_run_folder.h), named by the folder's identity, its device and inode, so every path to
// one folder meets at one lock. The folder itself is never opened: a folder the user may enter
// but not list is held like any other, and a lock another user takes on the folder changes
// nothing. The kernel drops the lock when the process ends, however it ends. Beside the lock
// lies the socket the holder listens on; both ends check that the other is this same user, so a
// later start hands over to nothing else and the holder obeys nobody else.
//
// A later start that finds the folder held by a program that is still starting (not listening
// yet) tries again for a few seconds, and takes the folder itself if the holder ends meanwhile:
// two starts a moment apart give one window.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/private_run_folder.h"

class QObject;
class QSocketNotifier;
class QWindow;

namespace yubimaru {

class FolderOwner {
public:
    enum class Outcome {
        Owned,        // this program holds the folder until the owner is destroyed
        HandedOver,   // a program of this user holds it and was asked to come to the front
        Unreachable,  // a program holds it but could not be reached: see message()
        Unavailable,  // the folder cannot be locked: see message()
    };

    explicit FolderOwner(std::filesystem::path folder = ".",
                         RunFolderPlaces places = RunFolderPlaces::fromEnvironment(),
                         std::chrono::milliseconds handOverTime = std::chrono::seconds(3));
    ~FolderOwner();
    FolderOwner(const FolderOwner&) = delete;
    FolderOwner& operator=(const FolderOwner&) = delete;

    // Takes the folder, or hands over to its holder; may wait up to handOverTime for a holder
    // that is still starting. Call once.
    Outcome take();
    // What the user is told after Unreachable or Unavailable: what happened and what the
    // program does, in Japanese.
    const std::string& message() const { return message_; }

    // Listens for later starts from the event loop's turn after window's first paint (or a
    // second after the call, should the window not be painted by then), calling show for each
    // start that asks. Only after take() gave Owned.
    void listenAfterFirstPaint(QWindow& window, std::function<void()> show);
    // Listens from now on. False when it cannot (the reason goes to stderr): later starts then
    // see a program they cannot reach, and the folder stays held all the same.
    bool listen(std::function<void()> show);

private:
    enum class Lock { Taken, Held, Failed };
    enum class Delivery { Delivered, Stranger, Absent };

    Lock lockNow();
    Outcome handOver();
    Delivery askToShow() const;
    void acceptLaterStarts();
    Outcome unavailable(const std::string& problem);

    std::filesystem::path folder_;
    RunFolderPlaces places_;
    std::chrono::milliseconds handOverTime_;
    std::string message_;
    PrivateRunFolder runFolder_;
    std::string name_;  // the folder's identity, which names the lock and the socket
    FileDescriptor lock_;
    FileDescriptor listener_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QObject> paintWatch_;
    std::function<void()> show_;
};

}  // namespace yubimaru
