#include "platform/qt/sound_mixer.hpp"

#include <algorithm>

#include "core/wav_stream.hpp"

namespace rv::ui {

namespace {

using Clock = std::chrono::steady_clock;

// Every start and every stop is a ramp of this length instead of a cut: long
// enough that no step is heard, short enough that a door's theme still starts
// on its first bar.
constexpr double kRampSeconds = 0.020;
// At most this many changes are kept for Cues().
constexpr std::size_t kCueHistory = 256;

}  // namespace

// One sound as it plays: its file, where it stands, and its gain on the way up
// (a start), at full, or on the way down (a stop).
struct SoundMixer::Voice {
    WavStream wav;
    std::string path;
    bool looped = false;
    std::unique_ptr<RateConverter> converter;  // for a file at another rate than the device
    bool flushed = false;
    int gain = 0;          // 0 .. ramp
    int target = 0;        // ramp while it plays, 0 once it is stopped
    bool heard = false;
    bool done = false;
};

SoundMixer::SoundMixer() = default;
SoundMixer::~SoundMixer() = default;

void SoundMixer::SetDevice(int rate, int bufferFrames, ConverterMaker converters) {
    rate_ = rate;
    ramp_ = std::max(1, static_cast<int>(kRampSeconds * rate));
    converters_ = std::move(converters);
    stats_.bufferMs = rate > 0 ? 1000.0 * bufferFrames / rate : 0;
}

void SoundMixer::Retire() {
    if (!hasCurrent_) return;
    hasCurrent_ = false;
    if (!voices_.back()->heard) voices_.pop_back();  // never reached the speakers: nothing to ramp down
    else voices_.back()->target = 0;
}

void SoundMixer::Play(const std::string& path, bool looped) {
    Retire();
    cue_ = std::string();
    if (path.empty() || unreadable_.count(path)) return;
    auto voice = std::make_unique<Voice>();
    if (!voice->wav.Open(path).empty()) {
        unreadable_.insert(path);
        return;
    }
    voice->path = path;
    voice->looped = looped;
    voice->target = ramp_;
    voices_.push_back(std::move(voice));
    hasCurrent_ = true;
    cue_ = path;
}

void SoundMixer::Halt() {
    Retire();
    cue_ = std::string();
}

std::string SoundMixer::Playing() const { return hasCurrent_ ? voices_.back()->path : std::string(); }

bool SoundMixer::Quiet() const { return voices_.empty(); }

// Up to `count` frames of `v` as device frames (stereo, device rate).
std::size_t SoundMixer::Produce(Voice& v, std::int16_t* out, std::size_t count) {
    const WavFormat& f = v.wav.Format();
    if (f.rate == rate_) {
        if (f.channels == 2) return v.wav.Read(out, count, v.looped);  // already device frames
        fileFrames_.resize(count * f.channels);
        const std::size_t got = v.wav.Read(fileFrames_.data(), count, v.looped);
        for (std::size_t i = 0; i < got; ++i) {
            out[2 * i] = fileFrames_[i * f.channels];
            out[2 * i + 1] = fileFrames_[i * f.channels + f.channels - 1];
        }
        return got;
    }
    // Another rate: the converter, fed from the file as it runs dry.
    if (!v.converter) {
        if (converters_) v.converter = converters_(f.channels, f.rate, rate_);
        if (!v.converter) return 0;
    }
    constexpr std::size_t kBlock = 1024;
    while (v.converter->Available() < count && !v.flushed) {
        fileFrames_.resize(kBlock * f.channels);
        const std::size_t got = v.wav.Read(fileFrames_.data(), kBlock, v.looped);
        if (got > 0) v.converter->Put(fileFrames_.data(), got);
        if (got < kBlock) {
            v.converter->Flush();
            v.flushed = true;
        }
    }
    return v.converter->Get(out, count);
}

// Frames `v` has left after what it has produced so far (a sound played once).
std::uint64_t SoundMixer::Left(const Voice& v) const {
    const WavFormat& f = v.wav.Format();
    if (f.rate == rate_) return v.wav.Remaining();
    std::uint64_t left = v.converter ? v.converter->Available() : 0;
    if (!v.flushed) left += v.wav.Remaining() * static_cast<std::uint64_t>(rate_) / static_cast<std::uint64_t>(f.rate);
    return left;
}

void SoundMixer::MixVoice(Voice& v, std::size_t count) {
    frames_.resize(count * 2);
    const std::size_t got = Produce(v, frames_.data(), count);
    const std::uint64_t left = v.looped || got == 0 ? 0 : Left(v);
    std::int32_t* mix = mix_.data();
    const std::int16_t* in = frames_.data();
    // Most buffers play a theme at a steady level from start to end: no ramp
    // moves and no end is near, so the whole buffer takes one gain.
    const bool steady = v.gain == v.target && (v.looped || left >= static_cast<std::uint64_t>(ramp_));
    if (steady && v.gain == ramp_) {
        for (std::size_t i = 0; i < 2 * got; ++i) mix[i] += in[i];  // the file's samples go out untouched
    } else if (steady) {
        const std::int32_t g = v.gain;
        if (g != 0)
            for (std::size_t i = 0; i < 2 * got; ++i) mix[i] += in[i] * g / ramp_;
    } else {
        for (std::size_t i = 0; i < got; ++i) {
            if (v.gain < v.target) ++v.gain;
            else if (v.gain > v.target) --v.gain;
            int g = v.gain;
            // A sound played once ramps down into its own end, as any stop does.
            if (!v.looped) g = static_cast<int>(std::min<std::uint64_t>(g, left + (got - 1 - i)));
            const std::int32_t l = in[2 * i], r = in[2 * i + 1];
            if (g == ramp_) {
                mix[2 * i] += l;
                mix[2 * i + 1] += r;
            } else {
                mix[2 * i] += l * g / ramp_;
                mix[2 * i + 1] += r * g / ramp_;
            }
        }
    }
    v.heard = true;
    if (v.target == 0 && v.gain == 0) v.done = true;
    if (got < count) {
        // The end of a sound played once; otherwise its file failed under it.
        const bool ended = !v.looped && (v.converter ? v.flushed : v.wav.Remaining() == 0);
        if (!ended) ++stats_.starved;
        v.done = true;
    }
}

void SoundMixer::Fill(std::int16_t* out, std::size_t count) {
    const auto now = Clock::now();
    if (stats_.callbacks > 0)
        stats_.maxGapMs = std::max(stats_.maxGapMs, std::chrono::duration<double, std::milli>(now - lastFill_).count());
    lastFill_ = now;
    ++stats_.callbacks;
    if (cue_) {
        cues_.push_back({*cue_, stats_.frames});
        if (cues_.size() > kCueHistory) cues_.pop_front();
        cue_.reset();
    }
    mix_.assign(count * 2, 0);
    for (auto& v : voices_) MixVoice(*v, count);
    if (hasCurrent_ && voices_.back()->done) hasCurrent_ = false;
    std::erase_if(voices_, [](const std::unique_ptr<Voice>& v) { return v->done; });
    for (std::size_t i = 0; i < count * 2; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(mix_[i], -32768, 32767));
    stats_.frames += count;
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
    stats_.maxMixMs = std::max(stats_.maxMixMs, took);
    if (took > stats_.bufferMs) ++stats_.slow;
}

}  // namespace rv::ui
