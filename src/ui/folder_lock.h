#pragma once
// Keeps a working folder, and so its "Key.conf", to one program at a time. The platform
// implements it.

#include <filesystem>

namespace yubimaru {

class FolderLock {
public:
    enum class Outcome {
        Taken,          // this program holds the folder from now on
        HeldElsewhere,  // another running program holds it
        Unavailable,    // the system cannot lock this folder (the program goes on without)
    };

    virtual ~FolderLock() = default;

    // Takes the folder without waiting. The lock lasts while this object lives, and ends with
    // the process however it ends (a crash or a kill included), so it is never left behind.
    virtual Outcome take(const std::filesystem::path& folder) = 0;
};

}  // namespace yubimaru
