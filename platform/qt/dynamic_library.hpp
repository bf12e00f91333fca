// The audio libraries are loaded with dlopen when the sound device opens, not
// linked: the start-up pays nothing for them, and a machine without one still
// plays (through the other, or silently).
#pragma once

#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace rv::ui {

// Loads `soname`; "" once it is loaded, else why not, after `what` ("the sound
// library could not be loaded").
inline std::string OpenLibrary(const char* soname, const char* what, void*& handle) {
    handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle) return "";
    // dlerror() may have nothing to say (a loader shim, a stripped libc).
    const char* why = ::dlerror();
    return std::string(what) + ": " + (why ? why : "no reason given");
}

// Finds `name` in `handle` as `fn`; a name not there is added to `missing`.
template <class Fn>
void FindFunction(void* handle, Fn& fn, const char* name, std::string& missing) {
    fn = reinterpret_cast<Fn>(::dlsym(handle, name));
    if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
}

}  // namespace rv::ui
