// One sound at a time on one mixer channel. Without an audio device the game
// plays silently; nothing here ever waits for a sound.
#pragma once

#include <map>
#include <string>

struct Mix_Chunk;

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

private:
    Mix_Chunk* Chunk(const std::string& path);

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: could not be loaded
};

}  // namespace rv::ui
