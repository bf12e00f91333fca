/*
 * Finds the game's data files across an ordered list of folders and checks each found file's
 * header, without decoding it, so that a missing, unreadable, truncated or nonsensical asset is
 * reported in words before the game starts. Default builds the folder list and Find returns the
 * first readable match in it; Problems pairs Find with PictureFault or SoundFault, which read
 * through HeaderReader's bounds-checked pread, and AssetProblemsText turns that list into one
 * message. Every fault function returns an empty string for a usable file and otherwise the rest
 * of a sentence that follows the file name.
 */
#include "core/asset_locator.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "asset_lists.hpp"  // generated: the data places
#include "core/asset_files.hpp"
#include "core/wav_stream.hpp"

namespace rv {

namespace fs = std::filesystem;

// The search order is the working directory (or "." when it cannot be read), the data folder
// beside the running executable, the install folder, then the build folder; Find takes the first
// hit, so a copy in the working directory wins over an installed one.
AssetLocator AssetLocator::Default() {
    std::vector<std::string> dirs;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    dirs.push_back(ec ? std::string(".") : cwd.string());
    // An installed program finds its data relative to itself, so an install
    // under any prefix works; then the place it was built to be installed in.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = (self.parent_path() / RV_DATA_RELATIVE_DIR).lexically_normal();
        // Leaving out the beside-path when it equals the install folder keeps that folder from
        // appearing twice in the list and in the message that names the folders.
        if (beside != fs::path(RV_DATA_INSTALL_DIR)) dirs.push_back(beside.string());
    }
    dirs.emplace_back(RV_DATA_INSTALL_DIR);
    dirs.emplace_back(RV_DATA_BUILD_DIR);
    return AssetLocator(std::move(dirs));
}

// A file counts only if it is a regular file this process may read; one present but unreadable is
// skipped here, and Problems goes back to tell that case from a missing file.
std::string AssetLocator::Find(const std::string& file) const {
    // Names come from the game's own tables; a name with a directory part is
    // not one of ours and is not looked up.
    if (file.empty() || file.find('/') != std::string::npos) return {};
    for (const auto& dir : dirs_) {
        const fs::path p = fs::path(dir) / file;
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && ::access(p.c_str(), R_OK) == 0) return p.string();
    }
    return {};
}

// Keeps the input order; a name listed twice is reported twice.
std::vector<std::string> AssetLocator::Missing(const std::vector<std::string>& files) const {
    std::vector<std::string> missing;
    for (const auto& f : files)
        if (Find(f).empty()) missing.push_back(f);
    return missing;
}

const std::vector<std::string>& RequiredAssets() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const PictureFile& f : ScenePictureFiles()) v.emplace_back(f.file);
        for (const PictureFile& f : ElementPictureFiles()) {
            v.emplace_back(f.file);
            v.push_back(DoubleDensityFile(f.file));
        }
        for (const SoundFile& f : SoundFiles()) v.emplace_back(f.file);
        return v;
    }();
    return all;
}

std::string DoubleDensityFile(const std::string& file) {
    const auto dot = file.rfind('.');
    if (dot == std::string::npos) return file + "@2x";
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

namespace {

// A file opened for its header: reads at any offset, never past the end.
class HeaderReader {
public:
    // A failed open keeps errno for OpenFault. If fstat fails the size stays 0, so every later
    // Read fails and callers report the file as empty.
    explicit HeaderReader(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~HeaderReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;

    // "" when open, else why it is not, as the rest of a sentence.
    std::string OpenFault() const {
        if (fd_ >= 0) return {};
        if (error_ == EACCES || error_ == EPERM) return "is unreadable: permission denied";
        std::string why = std::strerror(error_);  // "Input/output error" reads on as "input/output error"
        if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
        return "is unreadable: " + why;
    }
    std::uint64_t Size() const { return size_; }

    // `n` bytes at `at`; false when the file ends first.
    bool Read(std::uint64_t at, void* out, std::size_t n) const {
        // Checking against the size taken at open keeps every read inside the file; a short pread
        // also counts as failure.
        if (at + n > size_) return false;
        return ::pread(fd_, out, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
    }
    bool Bytes(std::uint64_t at, std::size_t n, std::vector<unsigned char>* out) const {
        out->resize(n);
        return Read(at, out->data(), n);
    }

private:
    int fd_ = -1;
    int error_ = 0;
    std::uint64_t size_ = 0;
};

// Builds an n-byte little-endian number, so the bytes 0x36, 0x00 give 54; Be below does the same
// with the first byte most significant.
std::uint32_t Le(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}
std::uint32_t Be(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

const char* const kCutShort = "is cut short";
const char* const kNonsense = "is damaged: its header makes no sense";

// Zero or negative sides are nonsense; a side or area over the limits is reported with the size
// the header claims. The area is computed in long long only after both sides passed the side
// limit.
std::string Dimensions(long long w, long long h) {
    if (w <= 0 || h <= 0) return kNonsense;
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
        return "claims to be " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels, far too big for any scene";
    return {};
}

// Walks marker segments from just after the two-byte start marker until a frame header gives the
// height and width, then requires an end marker in the last 1024 bytes. A segment's length counts
// its own two length bytes, so adding it to pos lands on the next marker.
std::string JpegFault(const HeaderReader& f) {
    // Segments from the start marker to the frame header, which holds the size.
    std::uint64_t pos = 2;
    long long w = -1, h = -1;
    while (w < 0) {
        unsigned char b[9];
        if (!f.Read(pos, b, 1)) return kCutShort;
        if (b[0] != 0xFF) return kNonsense;
        unsigned char marker = 0xFF;
        while (marker == 0xFF) {  // fill bytes
            if (!f.Read(++pos, &marker, 1)) return kCutShort;
        }
        ++pos;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return kNonsense;            // image data before its size
        if (!f.Read(pos, b, 2)) return kCutShort;
        const std::uint32_t length = Be(b, 2);
        if (length < 2) return kNonsense;
        // In the JPEG layout a frame segment holds its length in bytes 0 and 1, the sample
        // precision in byte 2, the height in bytes 3 and 4 and the width in bytes 5 and 6, hence
        // the offsets read below.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8) return kNonsense;
            if (!f.Read(pos, b, 7)) return kCutShort;
            h = Be(b + 3, 2);
            w = Be(b + 5, 2);
        }
        pos += length;
    }
    if (auto d = Dimensions(w, h); !d.empty()) return d;
    // If the segments already reach the end of the file, no image data follows the header at all.
    if (pos >= f.Size()) return kCutShort;
    // Whole pictures end with the end-of-image marker; inside the compressed
    // data a 0xFF byte is never followed by 0xD9, so finding it near the end is enough.
    const std::uint64_t tail = std::min<std::uint64_t>(f.Size() - pos, 1024);
    std::vector<unsigned char> end;
    if (tail < 2 || !f.Bytes(f.Size() - tail, static_cast<std::size_t>(tail), &end)) return kCutShort;
    // The scan stops at index 1 so end[i - 1] stays in range; tail being at least 2 guarantees one
    // pair is tested.
    for (std::size_t i = end.size() - 1; i > 0; --i)
        if (end[i - 1] == 0xFF && end[i] == 0xD9) return {};
    return kCutShort;
}

// Reads the 14-byte file header and the info header's size field, then takes the sides and bit
// depth from whichever layout that size names: a 12-byte header with 16-bit fields, or 40 bytes or
// more with signed 32-bit sides.
std::string BmpFault(const HeaderReader& f) {
    unsigned char b[54];
    if (!f.Read(0, b, 18)) return kCutShort;
    const std::uint32_t dataAt = Le(b + 10, 4), info = Le(b + 14, 4);
    long long w = 0, h = 0;
    std::uint32_t bits = 0, compression = 0, imageBytes = 0;
    if (info == 12) {  // the old OS/2 header: 16-bit sizes
        if (!f.Read(0, b, 26)) return kCutShort;
        w = Le(b + 18, 2);
        h = Le(b + 20, 2);
        bits = Le(b + 24, 2);
    } else if (info >= 40) {
        if (!f.Read(0, b, 54)) return kCutShort;
        w = static_cast<std::int32_t>(Le(b + 18, 4));
        h = static_cast<std::int32_t>(Le(b + 22, 4));
        if (h < 0) h = -h;  // stored top row first
        bits = Le(b + 28, 2);
        compression = Le(b + 30, 4);
        imageBytes = Le(b + 34, 4);
    } else {
        return kNonsense;
    }
    if (auto d = Dimensions(w, h); !d.empty()) return d;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return kNonsense;
    std::uint64_t pixels = 1;
    if (compression == 0 || compression == 3) {  // plain rows, each padded to four bytes
        // Each row is rounded up to whole four-byte words: a 482-pixel row at 24 bits is 1446
        // bytes, padded to 1448, and 233 rows give 337,384 bytes.
        pixels = (static_cast<std::uint64_t>(w) * bits + 31) / 32 * 4 * static_cast<std::uint64_t>(h);
    } else if (imageBytes > 0) {
        pixels = imageBytes;
    }
    if (dataAt > f.Size() || dataAt + pixels > f.Size()) return kCutShort;
    return {};
}

// The first chunk must be IHDR with big-endian width and height at offsets 16 and 20. A whole file
// ends with the IEND chunk, whose type sits 8 bytes from the end before its CRC; 45 bytes is the
// least that holds the signature, IHDR and IEND.
std::string PngFault(const HeaderReader& f) {
    unsigned char b[24];
    if (!f.Read(0, b, 24)) return kCutShort;
    if (std::memcmp(b + 12, "IHDR", 4) != 0) return kNonsense;
    if (auto d = Dimensions(Be(b + 16, 4), Be(b + 20, 4)); !d.empty()) return d;
    unsigned char end[4];
    if (f.Size() < 33 + 12 || !f.Read(f.Size() - 8, end, 4) || std::memcmp(end, "IEND", 4) != 0) return kCutShort;
    return {};
}

// Only versions 87a and 89a are accepted; the screen width and height are little-endian at bytes 6
// and 8.
std::string GifFault(const HeaderReader& f) {
    unsigned char b[13];
    if (!f.Read(0, b, 13)) return kCutShort;
    if (std::memcmp(b + 3, "87a", 3) != 0 && std::memcmp(b + 3, "89a", 3) != 0) return kNonsense;
    if (auto d = Dimensions(Le(b + 6, 2), Le(b + 8, 2)); !d.empty()) return d;
    // A whole GIF ends with its trailer byte.
    unsigned char end = 0;
    if (f.Size() < 14 || !f.Read(f.Size() - 1, &end, 1) || end != 0x3B) return kCutShort;
    return {};
}

}  // namespace

// Chooses the check by the file's first bytes, not its name, so a file with the wrong extension is
// judged by its real format. A file shorter than 8 bytes reads only what it has and the rest of
// magic stays zero.
std::string PictureFault(const std::string& path) {
    HeaderReader f(path);
    if (auto fault = f.OpenFault(); !fault.empty()) return fault;
    if (f.Size() == 0) return "is empty";
    unsigned char magic[8] = {};
    const bool whole = f.Read(0, magic, std::min<std::uint64_t>(f.Size(), 8));
    if (!whole) return "is unreadable";
    if (magic[0] == 0xFF && magic[1] == 0xD8) return f.Size() < 3 ? kCutShort : JpegFault(f);
    if (magic[0] == 'B' && magic[1] == 'M') return BmpFault(f);
    if (f.Size() >= 3 && std::memcmp(magic, "GIF", 3) == 0) return GifFault(f);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.Size() >= 8 && std::memcmp(magic, kPng, 8) == 0) return PngFault(f);
    return "is not a picture";
}

// Checks the RIFF and WAVE tags, then walks chunks until a data chunk that follows a fmt chunk;
// only then does it ask WavStream whether the player can open the file, so that open runs only on
// a file whose layout is whole.
std::string SoundFault(const std::string& path) {
    HeaderReader f(path);
    if (auto fault = f.OpenFault(); !fault.empty()) return fault;
    if (f.Size() == 0) return "is empty";
    unsigned char b[16];
    // With fewer than 12 bytes, a file that at least starts with RIFF is reported as cut short and
    // anything else as not a WAV.
    if (!f.Read(0, b, 12)) {
        return f.Size() >= 4 && f.Read(0, b, 4) && std::memcmp(b, "RIFF", 4) == 0 ? kCutShort : "is not a WAV sound";
    }
    if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return "is not a WAV sound";
    bool haveFormat = false;
    std::uint64_t pos = 12;
    while (pos + 8 <= f.Size()) {
        if (!f.Read(pos, b, 8)) return kCutShort;
        const std::uint64_t length = Le(b + 4, 4);
        if (std::memcmp(b, "fmt ", 4) == 0) {
            if (length < 16) return kNonsense;
            if (!f.Read(pos + 8, b, 16)) return kCutShort;
            const std::uint32_t channels = Le(b + 2, 2), rate = Le(b + 4, 4);
            if (channels == 0 || rate == 0) return kNonsense;
            haveFormat = true;
        } else if (std::memcmp(b, "data", 4) == 0) {
            if (!haveFormat) return kNonsense;
            if (length > static_cast<std::uint64_t>(kMaxSoundBytes))
                return "claims " + std::to_string((length + (1u << 19)) >> 20) +
                       " MB of sound, far too long for any song";
            // Comparing with the bytes left after the chunk header avoids adding to pos; pos + 8
            // is at most the size inside this loop.
            if (length > f.Size() - (pos + 8)) return kCutShort;
            // Whole; whether it is a kind the player plays, the player says.
            if (const std::string why = WavStream().Open(path); !why.empty())
                return "is a kind of WAV sound the game cannot play (" + why + ")";
            return {};
        }
        // Chunks are padded to an even length: a 7-byte chunk moves pos by 8 + 7 + 1 = 16.
        pos += 8 + length + (length & 1);
    }
    // A length that jumped past the end means the file was truncated; stopping at or just short of
    // the end means it simply has no data chunk.
    return pos > f.Size() ? kCutShort : "is damaged: it holds no sound";
}

// Each file ends up missing, present but unreadable, or found and checked by content; only files
// with a non-empty what are returned, in input order. A .wav extension picks the sound check and
// any other name the picture check.
std::vector<AssetLocator::Problem> AssetLocator::Problems(const std::vector<std::string>& files) const {
    std::vector<Problem> problems;
    for (const auto& file : files) {
        Problem p{file, Find(file), {}};
        if (p.path.empty()) {
            p.what = "is missing";
            // A copy that is there but may not be read is not missing.
            for (const auto& dir : dirs_) {
                const fs::path candidate = fs::path(dir) / file;
                std::error_code ec;
                if (file.find('/') == std::string::npos && fs::is_regular_file(candidate, ec)) {
                    p.path = candidate.string();
                    p.what = HeaderReader(p.path).OpenFault();
                    // If the open succeeds now, the file failed only Find's access test, so it is
                    // still reported as permission denied rather than passed.
                    if (p.what.empty()) p.what = "is unreadable: permission denied";
                    break;
                }
            }
        } else {
            const bool sound = fs::path(file).extension() == ".wav";
            p.what = sound ? SoundFault(p.path) : PictureFault(p.path);
        }
        if (!p.what.empty()) problems.push_back(std::move(p));
    }
    return problems;
}

std::string AssetProblemsText(const std::vector<AssetLocator::Problem>& problems, const std::vector<std::string>& dirs) {
    // The heading says "missing" only when no problem has a path, since a found but broken or
    // unreadable file carries its path.
    const bool allMissing =
        std::all_of(problems.begin(), problems.end(), [](const auto& p) { return p.path.empty(); });
    std::string text = problems.size() == 1 ? "A file the game needs " : "Some files the game needs ";
    if (allMissing) text += problems.size() == 1 ? "is missing:\n\n" : "are missing:\n\n";
    else text += "cannot be used:\n\n";
    // A data folder that is missing whole would make a box taller than the
    // screen: the first few are named, the rest counted.
    const std::size_t shown = problems.size() > kBoxListMax ? kBoxListMax - 1 : problems.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& p = problems[i];
        text += "    " + p.file + " " + p.what;
        if (!p.path.empty()) text += "\n        (" + p.path + ")";
        text += "\n";
    }
    if (shown < problems.size()) text += "    ...and " + std::to_string(problems.size() - shown) + " more\n";
    text += "\nThe game looked for them in:\n\n";
    for (const auto& d : dirs) text += "    " + d + "\n";
    text += "\nThe game cannot start without them.";
    return text;
}

}  // namespace rv
