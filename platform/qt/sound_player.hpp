// One sound at a time, streamed from its file. Without an audio device the game
// plays silently; nothing here ever waits for a sound.
#pragma once

#include <set>
#include <string>

struct _Mix_Music;
using Mix_Music = _Mix_Music;

namespace rv::ui {

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool Open() const { return open_; }

    // Stops what plays and starts `path` once or looped. A file that cannot be
    // read or decoded is skipped (and not read again).
    void Play(const std::string& path, bool looped);
    void Halt();

    // The file playing now ("" when nothing plays or the last one could not be read).
    const std::string& Playing() const { return playing_; }

private:
    void Stop();

    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string playing_;
    std::set<std::string> unreadable_;  // files that could not be read: not tried again
};

}  // namespace rv::ui
