#pragma once
// The one way a records failure travels: its words for the user (Japanese), carried as a
// value from the file system up to the window that shows it.

#include <string>

namespace yubimaru {

struct RecordsError {
    std::string message;
};

}  // namespace yubimaru
