// One sound at a time, streamed from its file and mixed by our own mixer
// (sound_mixer.hpp) on the sound device's thread. Without an audio device the
// game plays silently; nothing here ever makes the window, a box or the exit
// wait for the sound device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/sound_mixer.hpp"

namespace rv::ui {

// To call first thing in main(), before any library has looked at the
// environment: without a session bus, no library may start one of its own
// (it would outlive the game), and sound servers are not started on demand.
void PrepareProcessEnvironment();

// The rate the device opens at for the game's music: that of the club theme,
// the sound that plays most, so the themes need no conversion; 44 100 Hz when
// the file cannot be read.
int DeviceRateFor(const std::string& clubTheme);

class SoundPlayer {
public:
    using Stats = SoundMixer::Stats;
    using Cue = SoundMixer::Cue;

    // Starts opening the sound device in the background, at `rate`.
    explicit SoundPlayer(int rate = 44100);
    ~SoundPlayer();  // closes the device
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Whether the device is open; waits at most until the device's time to
    // open (a second from the start) is over.
    bool Open();

    // Stops what plays (with a ramp, not a cut) and starts `path` once or
    // looped, from its first frame, in the next buffer. A file that cannot be
    // played is skipped (and not read again). Asked for before the device is
    // open, the latest sound starts as soon as it is.
    void Play(const std::string& path, bool looped);
    void Halt();

    // Lets the last stop's ramp finish and closes the device; after this the
    // stats and cues are final (the audio thread has made its last buffer).
    // The destructor does the same; calling it twice is harmless.
    void Close();

    // The file sounding now ("" when nothing does).
    std::string Playing() const;

    std::string Device() const;       // which output plays ("ALSA", "SDL"; "" while not open)
    int Rate() const;                 // the device's rate (0 while not open)
    int BufferFrames() const;         // frames per device buffer
    Stats GetStats() const;
    std::vector<Cue> Cues() const;    // the latest changes as the device played them

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread watchdog_;
};

}  // namespace rv::ui
