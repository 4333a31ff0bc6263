#pragma once
// Shared libraries loaded by name when they are first needed (with QLibrary), instead of
// linked: a linked library and everything it links are loaded at every start, before the window
// can paint. A QLibrary does not unload its library when destroyed: it stays until the process
// ends, so the functions taken from it stay valid.

#include <QLibrary>

namespace yubimaru {

// Sets `function` to `library`'s function called `name`; false (and `function` null) when the
// library or the function is missing.
template <typename Function>
bool takeFunction(QLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.resolve(name));  // NOLINT: resolve's way
    return function != nullptr;
}

}  // namespace yubimaru
