// One sound at a time, streamed from its file. Without an audio device the game
// plays silently; nothing here ever waits for a sound.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <string>

struct _Mix_Music;
using Mix_Music = _Mix_Music;

namespace rv::ui {

class SoundPlayer {
public:
    SoundPlayer();   // starts opening the sound device in the background
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Whether a sound device could be opened (waits until the attempt is over).
    bool Open();

    // Stops what plays and starts `path` once or looped. A file that cannot be
    // read or decoded is skipped (and not read again). Asked for before the
    // device is open, the latest sound starts as soon as it is.
    void Play(const std::string& path, bool looped);
    void Halt();

    // The file playing now ("" when nothing plays or the last one could not be read).
    std::string Playing() const;

private:
    void OpenDevice();
    void StartLocked(const std::string& path, bool looped);
    void StopLocked();

    std::thread opener_;
    mutable std::mutex mutex_;
    bool opening_ = true;
    bool open_ = false;
    std::optional<std::pair<std::string, bool>> pending_;
    Mix_Music* music_ = nullptr;
    std::string playing_;
    std::set<std::string> unreadable_;  // files that could not be read: not tried again
};

}  // namespace rv::ui
