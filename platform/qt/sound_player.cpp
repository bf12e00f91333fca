#include "platform/qt/sound_player.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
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

}  // namespace

// Opening the sound device can take a while (the audio libraries probe for a
// server and for hardware); it happens on a thread of its own so the start
// window is on screen at once. A sound asked for meanwhile starts as soon as
// the device is open.
SoundPlayer::SoundPlayer() {
    // Qt owns the process's signals; SDL must not take over Ctrl+C.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    opener_ = std::thread([this] { OpenDevice(); });
}

void SoundPlayer::OpenDevice() {
    std::string error;
    bool opened = false;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 4096) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            opened = true;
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
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::StopLocked() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    playing_.clear();
}

// Each sound is streamed from its file as it plays, not decoded whole: a theme
// held decoded would cost tens of megabytes and a noticeable pause at every door.
void SoundPlayer::StartLocked(const std::string& path, bool looped) {
    StopLocked();
    if (path.empty() || unreadable_.count(path)) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        unreadable_.insert(path);
        return;
    }
    if (Mix_PlayMusic(music_, looped ? -1 : 0) != 0) {
        Mix_FreeMusic(music_);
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
