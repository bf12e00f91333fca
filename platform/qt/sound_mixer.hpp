// What the player hears, as 16-bit stereo frames: the sound playing and the
// one ramping out, each streamed from its file. Whatever device plays the
// frames (see sound_output.hpp) only asks for the next buffer of them.
//
// Not thread-safe on its own: the sound player calls it under its lock, from
// the game's thread and from the device's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rv::ui {

// Turns a stream of frames at one rate (mono or stereo) into stereo frames at
// another, as the file is read.
class RateConverter {
public:
    virtual ~RateConverter() = default;
    // `count` interleaved frames of the source.
    virtual void Put(const std::int16_t* frames, std::size_t count) = 0;
    // No more input: what is still held back comes out.
    virtual void Flush() = 0;
    // Stereo frames ready to be taken.
    virtual std::size_t Available() const = 0;
    virtual std::size_t Get(std::int16_t* out, std::size_t count) = 0;
};

// A converter for `channels`-channel frames at `from` Hz to stereo at `to` Hz;
// null when none can be made (the sound is then skipped).
using ConverterMaker = std::function<std::unique_ptr<RateConverter>(int channels, int from, int to)>;

class SoundMixer {
public:
    struct Stats {
        std::uint64_t callbacks = 0;
        std::uint64_t frames = 0;    // frames handed to the device
        std::uint64_t starved = 0;   // buffers that ran out of sound in mid-stream
        std::uint64_t slow = 0;      // buffers whose mixing took longer than a buffer plays
        double maxMixMs = 0;         // the longest time spent mixing one buffer
        double maxGapMs = 0;         // the longest time between two buffers asked for (the device's pace)
        double bufferMs = 0;
    };
    struct Cue {
        std::string path;            // "" when the sound was stopped
        std::uint64_t frame = 0;     // device frame at which the change was heard
    };

    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // The device's format, once it is open: its rate, its buffer and how a file
    // at another rate is converted to it.
    void SetDevice(int rate, int bufferFrames, ConverterMaker converters);

    // Stops what plays (with a ramp, not a cut) and starts `path` once or
    // looped, from its first frame, in the next buffer. A file that cannot be
    // played is skipped (and not read again).
    void Play(const std::string& path, bool looped);
    void Halt();

    std::string Playing() const;  // "" when nothing sounds
    bool Quiet() const;           // nothing sounds, nor ramps out

    // The next `count` stereo frames.
    void Fill(std::int16_t* out, std::size_t count);

    const Stats& GetStats() const { return stats_; }
    std::vector<Cue> Cues() const { return {cues_.begin(), cues_.end()}; }

    struct Voice;

private:
    void Retire();
    std::size_t Produce(Voice& v, std::int16_t* out, std::size_t count);
    std::uint64_t Left(const Voice& v) const;
    void MixVoice(Voice& v, std::size_t count);

    int rate_ = 0;
    int ramp_ = 1;
    ConverterMaker converters_;
    std::vector<std::unique_ptr<Voice>> voices_;  // the sound playing, if any, is the last
    bool hasCurrent_ = false;
    std::set<std::string> unreadable_;
    std::optional<std::string> cue_;  // a change not yet heard
    std::deque<Cue> cues_;
    Stats stats_;
    std::chrono::steady_clock::time_point lastFill_;
    std::vector<std::int32_t> mix_;
    std::vector<std::int16_t> frames_, fileFrames_;
};

}  // namespace rv::ui
