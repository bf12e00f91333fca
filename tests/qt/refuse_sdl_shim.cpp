// Preloaded into the game by sound_library_fails.sh: the sound library cannot
// be loaded, and the loader has no reason to give (as some loader shims and
// sandboxes behave). Everything else loads as usual.
#include <dlfcn.h>

#include <cstring>

namespace {
thread_local bool refused = false;
}

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    if (file && std::strstr(file, "SDL2")) {
        refused = true;
        return nullptr;
    }
    refused = false;
    return real(file, mode);
}

extern "C" char* dlerror() {
    using Error = char* (*)();
    static Error real = reinterpret_cast<Error>(::dlsym(RTLD_NEXT, "dlerror"));
    if (refused) {
        refused = false;
        return nullptr;
    }
    return real();
}
