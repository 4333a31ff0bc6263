#pragma once
// A shared library loaded by name when it is first needed, instead of linked: a linked library
// and everything it links are loaded at every start, before the window can paint. The library
// stays loaded until the process ends.

#include <dlfcn.h>

namespace yubimaru {

class LoadedLibrary {
public:
    // soname: the library's versioned name, such as "libsndfile.so.1".
    explicit LoadedLibrary(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

    // Sets function to the library's function called name; false (and function null) when the
    // library or the function is missing.
    template <typename Function>
    bool take(const char* name, Function& function) const {
        function = handle_ ? reinterpret_cast<Function>(::dlsym(handle_, name)) : nullptr;  // NOLINT: dlsym's way
        return function != nullptr;
    }

private:
    void* handle_;
};

}  // namespace yubimaru
