/*
 * Streams 16-bit PCM sound from a WAV file through positioned reads, without loading the whole
 * file. Open parses the RIFF chunks once and records the sample rate, the channel count, where the
 * samples start and how many whole frames they hold. ReadSome and Read then fetch frames from
 * position_ onward with pread, so they never depend on a shared file offset. Read can wrap back to
 * frame 0 to loop a sound.
 */
#include "core/wav_stream.hpp"

#include <bit>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rv {

namespace {

// The header is decoded byte by byte as little-endian, so it reads the same on any host.
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// pread may return fewer bytes than asked for, so the loop continues until all of them arrive. A
// zero or negative result, at end of file or on an error, fails the read.
bool ReadAt(int fd, void* buf, std::size_t size, std::uint64_t offset) {
    auto* p = static_cast<char*>(buf);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The header of a WAV file: "" and the format, or what is wrong with it.
std::string ParseHeader(int fd, std::uint64_t fileSize, WavFormat* out) {
    unsigned char riff[12];
    if (fileSize < 12 || !ReadAt(fd, riff, 12, 0)) return "too short to be a WAV file";
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return "not a WAV file";
    bool haveFormat = false;
    std::uint64_t at = 12;
    // Chunks are walked in file order. Each one has a four-byte id, a little-endian length, then
    // its body; chunks other than fmt and data are skipped.
    while (at + 8 <= fileSize) {
        unsigned char head[8];
        if (!ReadAt(fd, head, 8, at)) return "unreadable";
        const std::uint64_t size = Le32(head + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            if (size < 16 || body + 16 > fileSize) return "truncated";
            // At most 40 bytes of the fmt body are read. A plain 16-byte chunk fails the 26-byte
            // check below, so its tag stays as written.
            const std::size_t want = size < sizeof fmt ? static_cast<std::size_t>(size) : sizeof fmt;
            if (body + want > fileSize || !ReadAt(fd, fmt, want, body)) return "truncated";
            int tag = Le16(fmt);
            // The extensible form names its real format in the first bytes of a GUID.
            if (tag == 0xFFFE && want >= 26) tag = Le16(fmt + 24);
            const int channels = Le16(fmt + 2);
            const std::uint32_t rate = Le32(fmt + 4);
            const int align = Le16(fmt + 12);
            const int bits = Le16(fmt + 14);
            if (tag != 1 || bits != 16) return "not 16-bit PCM";
            if (channels < 1 || channels > 2) return "neither mono nor stereo";
            if (rate < 8000 || rate > 192000) return "an unplayable sample rate";
            // The block align must equal the size of one frame of 16-bit samples: 2 for mono, 4
            // for stereo.
            if (align != channels * 2) return "a broken format chunk";
            out->rate = static_cast<int>(rate);
            out->channels = channels;
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) return "sound data before its format";
            // A header may claim more than the file holds (or 4 GB, as some
            // writers leave it while streaming): what is there is what plays.
            const std::uint64_t held = fileSize - body;
            const std::uint64_t bytes = size < held ? size : held;
            out->dataOffset = body;
            // Frames round down. For example, 1001 bytes of stereo data at 4 bytes a frame make
            // 250 frames, and the last byte never plays.
            out->frames = bytes / static_cast<std::uint64_t>(out->channels * 2);
            return "";
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return haveFormat ? "no sound data" : "no format chunk";
}

}  // namespace

WavStream::~WavStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::string WavStream::Open(const std::string& path) {
    // Reopening closes the previous file first.
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return "unreadable";
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return "not a file";
    format_ = WavFormat{};
    position_ = 0;
    const std::string error = ParseHeader(fd_, static_cast<std::uint64_t>(st.st_size), &format_);
    // After a header error fd_ is -1, so ReadSome returns 0 until a later Open succeeds.
    if (!error.empty()) {
        ::close(fd_);
        fd_ = -1;
    }
    return error;
}

std::size_t WavStream::ReadSome(std::int16_t* out, std::size_t frames) {
    const std::uint64_t left = Remaining();
    // The request is capped at what Remaining reports. pread may still return less than that.
    if (frames > left) frames = static_cast<std::size_t>(left);
    if (frames == 0 || fd_ < 0) return 0;
    const std::size_t frameBytes = static_cast<std::size_t>(format_.channels) * 2;
    const std::uint64_t offset = format_.dataOffset + position_ * frameBytes;
    const ssize_t n = ::pread(fd_, out, frames * frameBytes, static_cast<off_t>(offset));
    if (n <= 0) return 0;
    // Only whole frames count, so position_ never stops partway through a frame.
    const std::size_t got = static_cast<std::size_t>(n) / frameBytes;
    // WAV samples are little-endian, so on a big-endian host the two bytes of each sample are
    // swapped in place.
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < got * format_.channels; ++i)
        {
            const auto u = static_cast<std::uint16_t>(out[i]);
            out[i] = static_cast<std::int16_t>(std::uint16_t(u << 8 | u >> 8));
        }
    }
    position_ += got;
    return got;
}

std::size_t WavStream::Read(std::int16_t* out, std::size_t frames, bool looped) {
    std::size_t done = 0;
    while (done < frames) {
        // The output pointer advances by whole frames, with one sample per channel in each frame.
        const std::size_t got = ReadSome(out + done * format_.channels, frames - done);
        done += got;
        if (done == frames) break;
        // Getting nothing while frames remain means the read failed, so the loop stops instead of
        // spinning.
        if (got == 0 && Remaining() > 0) break;  // the file failed under us
        if (Remaining() == 0) {
            // Looping a file with zero frames would never fill the buffer, so that case stops as
            // well.
            if (!looped || format_.frames == 0) break;
            position_ = 0;
        }
    }
    return done;
}

}  // namespace rv
