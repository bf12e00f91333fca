// A plain 16-bit PCM WAV file, read a block at a time as it plays. The game's
// music and sounds are all of this one kind, so a few dozen lines of our own
// replace a decoder library and its dozens of codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rv {

struct WavFormat {
    int rate = 0;               // frames a second
    int channels = 0;           // 1 or 2
    std::uint64_t dataOffset = 0;
    std::uint64_t frames = 0;   // what the file really holds, whatever its header claims
};

class WavStream {
public:
    WavStream() = default;
    ~WavStream();
    WavStream(const WavStream&) = delete;
    WavStream& operator=(const WavStream&) = delete;

    // "" when the file can be played, else what is wrong with it.
    std::string Open(const std::string& path);
    const WavFormat& Format() const { return format_; }

    // Up to `frames` frames, interleaved as in the file. Looped, the end of the
    // data is followed by its start without a gap; once, fewer frames than asked
    // for mean the end (or a file that failed under us).
    std::size_t Read(std::int16_t* out, std::size_t frames, bool looped);

    // Frames left before the end of the data.
    std::uint64_t Remaining() const { return format_.frames - position_; }

private:
    std::size_t ReadSome(std::int16_t* out, std::size_t frames);

    int fd_ = -1;
    WavFormat format_;
    std::uint64_t position_ = 0;
};

}  // namespace rv
