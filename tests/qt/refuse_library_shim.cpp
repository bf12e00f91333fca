// Preloaded into the game by sound_library_fails.sh: the libraries whose names
// contain one of the words in RV_REFUSE_LIBRARIES (separated by spaces) cannot
// be loaded with dlopen, and the loader has no reason to give (as some loader
// shims and sandboxes behave). Everything else loads as usual.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
thread_local bool refused = false;

bool Refused(const char* file) {
    const char* words = std::getenv("RV_REFUSE_LIBRARIES");
    if (!file || !words) return false;
    std::string list = words;
    for (std::size_t at = 0; at < list.size();) {
        std::size_t end = list.find(' ', at);
        if (end == std::string::npos) end = list.size();
        const std::string word = list.substr(at, end - at);
        if (!word.empty() && std::strstr(file, word.c_str())) return true;
        at = end + 1;
    }
    return false;
}
}  // namespace

extern "C" void* dlopen(const char* file, int mode) {
    using Open = void* (*)(const char*, int);
    static Open real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    if (Refused(file)) {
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
