#include "platform/qt/sound_player.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace rv::ui {

namespace {
constexpr int kChannel = 0;
}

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
        } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            Mix_AllocateChannels(1);
            open_ = true;
        }
    }
    if (!open_)
        std::fprintf(stderr, "rocco-velvet: no sound device could be opened (%s); the game plays without sound.\n",
                     error.c_str());
}

SoundPlayer::~SoundPlayer() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundPlayer::Chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    chunks_.emplace(path, chunk);
    return chunk;
}

void SoundPlayer::Play(const std::string& path, bool looped) {
    if (!open_) return;
    Mix_HaltChannel(kChannel);
    if (path.empty()) return;
    if (Mix_Chunk* chunk = Chunk(path)) Mix_PlayChannel(kChannel, chunk, looped ? -1 : 0);
}

void SoundPlayer::Halt() {
    if (open_) Mix_HaltChannel(kChannel);
}

}  // namespace rv::ui
