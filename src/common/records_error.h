#pragma once
// The one way a records failure travels: its words for the user (Japanese), carried as a
// value from the file system up to the window that shows it.

#include <string>
#include <variant>

namespace yubimaru {

struct RecordsError {
    std::string message;
};

// What a records call gives back: its value, or the failure in words.
template <typename T>
using Result = std::variant<T, RecordsError>;

}  // namespace yubimaru
