#include "platform/qt/sound_player.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace rv::ui {

namespace {

// The sound libraries below SDL write their own complaints straight to stderr
// when there is no device; the player gets one line from us instead.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && devNull >= 0) ::dup2(devNull, STDERR_FILENO);
        if (devNull >= 0) ::close(devNull);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }

private:
    int saved_ = -1;
};

// The sound libraries, loaded when the device is opened rather than when the
// program starts: they bring several dozen libraries of their own, and linking
// them all before the first window would hold up the start window.
struct SoundLibrary {
    SDL_bool (*SetHint)(const char*, const char*) = nullptr;
    int (*InitSubSystem)(Uint32) = nullptr;
    void (*QuitSubSystem)(Uint32) = nullptr;
    const char* (*GetError)() = nullptr;
    int (*OpenAudio)(int, Uint16, int, int) = nullptr;
    void (*CloseAudio)() = nullptr;
    Mix_Music* (*LoadMUS)(const char*) = nullptr;
    void (*FreeMusic)(Mix_Music*) = nullptr;
    int (*PlayMusic)(Mix_Music*, int) = nullptr;
    int (*HaltMusic)() = nullptr;

    // "" when every function was found, else what is missing.
    std::string Load() {
        void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        void* mixer = sdl ? ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_GLOBAL) : nullptr;
        if (!sdl || !mixer) return std::string("the sound library could not be loaded: ") + ::dlerror();
        std::string missing;
        auto get = [&](void* lib, auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
        };
        get(sdl, SetHint, "SDL_SetHint");
        get(sdl, InitSubSystem, "SDL_InitSubSystem");
        get(sdl, QuitSubSystem, "SDL_QuitSubSystem");
        get(sdl, GetError, "SDL_GetError");
        get(mixer, OpenAudio, "Mix_OpenAudio");
        get(mixer, CloseAudio, "Mix_CloseAudio");
        get(mixer, LoadMUS, "Mix_LoadMUS");
        get(mixer, FreeMusic, "Mix_FreeMusic");
        get(mixer, PlayMusic, "Mix_PlayMusic");
        get(mixer, HaltMusic, "Mix_HaltMusic");
        return missing.empty() ? "" : "the sound library lacks " + missing;
    }
};

SoundLibrary& Lib() {
    static SoundLibrary lib;
    return lib;
}

}  // namespace

// Opening the sound device can take a while (the audio libraries probe for a
// server and for hardware); it happens on a thread of its own so the start
// window is on screen at once. A sound asked for meanwhile starts as soon as
// the device is open.
SoundPlayer::SoundPlayer() {
    opener_ = std::thread([this] { OpenDevice(); });
}

void SoundPlayer::OpenDevice() {
    std::string error;
    bool opened = false;
    {
        QuietStderr quiet;
        SoundLibrary& lib = Lib();
        error = lib.Load();
        if (error.empty()) {
            lib.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Qt owns the process's signals
            if (lib.InitSubSystem(SDL_INIT_AUDIO) != 0) {
                error = lib.GetError();
            } else if (lib.OpenAudio(22050, AUDIO_S16SYS, 2, 4096) != 0) {
                error = lib.GetError();
                lib.QuitSubSystem(SDL_INIT_AUDIO);
            } else {
                opened = true;
            }
        }
    }
    if (!opened)
        std::fprintf(stderr, "rocco-velvet: no sound device could be opened (%s); the game plays without sound.\n",
                     error.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = opened;
    opening_ = false;
    if (open_ && pending_) StartLocked(pending_->first, pending_->second);
    pending_.reset();
}

bool SoundPlayer::Open() {
    if (opener_.joinable()) opener_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

SoundPlayer::~SoundPlayer() {
    if (opener_.joinable()) opener_.join();
    if (!open_) return;
    StopLocked();
    Lib().CloseAudio();
    Lib().QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::StopLocked() {
    Lib().HaltMusic();
    if (music_) Lib().FreeMusic(music_);
    music_ = nullptr;
    playing_.clear();
}

// Each sound is streamed from its file as it plays, not decoded whole: a theme
// held decoded would cost tens of megabytes and a noticeable pause at every door.
void SoundPlayer::StartLocked(const std::string& path, bool looped) {
    StopLocked();
    if (path.empty() || unreadable_.count(path)) return;
    music_ = Lib().LoadMUS(path.c_str());
    if (!music_) {
        unreadable_.insert(path);
        return;
    }
    if (Lib().PlayMusic(music_, looped ? -1 : 0) != 0) {
        Lib().FreeMusic(music_);
        music_ = nullptr;
        return;
    }
    playing_ = path;
}

void SoundPlayer::Play(const std::string& path, bool looped) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (opening_) {
        pending_ = std::make_pair(path, looped);  // a newer sound replaces an older one
        return;
    }
    if (open_) StartLocked(path, looped);
}

void SoundPlayer::Halt() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (opening_) pending_.reset();
    else if (open_) StopLocked();
}

std::string SoundPlayer::Playing() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return playing_;
}

}  // namespace rv::ui
