#pragma once
// The folder where this user's programs meet: their folder locks and the sockets they listen on.
// Only this user may reach it, so no other user can hold a lock there, plant a socket under a
// name a program will use, or read what lies there.
//
// It is "$XDG_RUNTIME_DIR/yubimaru" when XDG_RUNTIME_DIR names a folder that is this user's and
// closed to everyone else (mode 0700, as the session manager makes it), else
// "$XDG_CACHE_HOME/yubimaru/run" ("~/.cache/yubimaru/run" without XDG_CACHE_HOME), made with mode
// 0700 when missing. Either is used only when it is a real folder (not a link), owned by this
// user and closed to group and others; it is checked on the open descriptor, which stays the
// folder that was checked whatever happens to the path afterwards. Plain POSIX: no Qt.

#include <string>

#include "common/failure.h"
#include "common/file_descriptor.h"

namespace yubimaru {

// Where the folder may be; empty strings stand for unset variables.
struct RunFolderPlaces {
    std::string runtimeDir;  // XDG_RUNTIME_DIR
    std::string cacheHome;   // XDG_CACHE_HOME
    std::string home;        // HOME, or the home folder of the user's account

    static RunFolderPlaces fromEnvironment();
};

struct PrivateRunFolder {
    FileDescriptor folder;  // open on the checked folder
    std::string path;
};

// The private folder, made where it is missing; a failure's words say which folder cannot be
// used and why.
Expected<PrivateRunFolder> openPrivateRunFolder(const RunFolderPlaces& places);

}  // namespace yubimaru
