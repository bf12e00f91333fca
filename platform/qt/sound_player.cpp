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

SoundPlayer::SoundPlayer() {
    // Qt owns the process's signals; SDL must not take over Ctrl+C.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            open_ = true;
        }
    }
    if (!open_)
        std::fprintf(stderr, "rocco-velvet: no sound device could be opened (%s); the game plays without sound.\n",
                     error.c_str());
}

SoundPlayer::~SoundPlayer() {
    if (!open_) return;
    Stop();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::Stop() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    playing_.clear();
}

// Each sound is streamed from its file as it plays, not decoded whole: a theme
// held decoded would cost tens of megabytes and a noticeable pause at every door.
void SoundPlayer::Play(const std::string& path, bool looped) {
    if (!open_) return;
    Stop();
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

void SoundPlayer::Halt() {
    if (open_) Stop();
}

}  // namespace rv::ui
