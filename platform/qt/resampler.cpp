#include "platform/qt/resampler.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace rv::ui {

namespace {

// Input frames on each side of the output's time.
constexpr int kHalf = 32;
constexpr int kTaps = 2 * kHalf;
// The passband, as a share of the lower Nyquist frequency: the window's
// transition band then ends about at that frequency, so the images and
// aliases above it are in the stopband.
constexpr double kPassband = 0.92;
// The Kaiser window's shape: about 80 dB in the stopband for this length.
constexpr double kBeta = 8.0;
// Rates whose ratio needs more phases than this (never the game's own) use the
// nearest of this many.
constexpr std::uint64_t kMaxPhases = 2048;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-12) break;
    }
    return sum;
}

}  // namespace

SincResampler::SincResampler(int channels, int from, int to) : channels_(channels == 1 ? 1 : 2) {
    from = std::max(from, 1);
    to = std::max(to, 1);
    const std::uint64_t g = std::gcd(from, to);
    up_ = static_cast<std::uint64_t>(to) / g;
    down_ = static_cast<std::uint64_t>(from) / g;
    phases_ = static_cast<int>(std::min(up_, kMaxPhases));
    // Downsampling narrows the filter to the output's band.
    const double cutoff = kPassband * std::min(1.0, static_cast<double>(to) / from);
    const double i0Beta = BesselI0(kBeta);
    table_.resize(static_cast<std::size_t>(phases_) * kTaps);
    for (int p = 0; p < phases_; ++p) {
        const double frac = static_cast<double>(p) / phases_;
        double sum = 0;
        std::vector<double> row(kTaps);
        for (int j = 0; j < kTaps; ++j) {
            const double x = (j - kHalf + 1) - frac;  // the tap's distance from the output's time
            const double w = x / kHalf;
            const double window = std::abs(w) >= 1 ? 0 : BesselI0(kBeta * std::sqrt(1 - w * w)) / i0Beta;
            const double arg = std::numbers::pi * cutoff * x;
            const double sinc = x == 0 ? 1 : std::sin(arg) / arg;
            row[j] = cutoff * sinc * window;
            sum += row[j];
        }
        // Every phase passes a constant unchanged.
        for (int j = 0; j < kTaps; ++j) table_[static_cast<std::size_t>(p) * kTaps + j] = static_cast<float>(row[j] / sum);
    }
    // The output starts at the first input frame: the taps before it see silence.
    in_.assign(2 * (kHalf - 1), 0.0f);
    base_ = -(kHalf - 1);
}

std::uint64_t SincResampler::OutputFramesFor(std::uint64_t inputFrames) const {
    // Output k is at input time k * down / up; those before the end are made.
    return (inputFrames * up_ + down_ - 1) / down_;
}

void SincResampler::Put(const std::int16_t* frames, std::size_t count) {
    if (end_ >= 0) return;
    const std::size_t at = in_.size();
    in_.resize(at + 2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const float l = frames[i * channels_];
        in_[at + 2 * i] = l;
        in_[at + 2 * i + 1] = channels_ == 2 ? frames[i * 2 + 1] : l;
    }
    put_ += static_cast<std::int64_t>(count);
    Produce();
}

void SincResampler::Flush() {
    if (end_ >= 0) return;
    end_ = put_;
    in_.resize(in_.size() + 2 * kHalf, 0.0f);  // the taps after the end see silence
    Produce();
}

void SincResampler::Produce() {
    // Taken output is dropped before more is made, so the buffer stays small.
    if (taken_ > 0) {
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(2 * taken_));
        taken_ = 0;
    }
    const std::int64_t have = base_ + static_cast<std::int64_t>(in_.size() / 2);  // one past the last input frame held
    // An output needs the input frames from pos_ - (kHalf - 1) to pos_ + kHalf;
    // once flushed, the outputs at or after the input's end are not made.
    while (pos_ + kHalf < have && (end_ < 0 || pos_ < end_)) {
        const std::size_t first = static_cast<std::size_t>(pos_ - (kHalf - 1) - base_);
        const std::size_t row = static_cast<std::size_t>(phases_ == static_cast<int>(up_)
                                                             ? phase_
                                                             : phase_ * phases_ / up_);
        const float* h = &table_[row * kTaps];
        const float* x = &in_[2 * first];
        float l = 0, r = 0;
        for (int j = 0; j < kTaps; ++j) {
            l += h[j] * x[2 * j];
            r += h[j] * x[2 * j + 1];
        }
        out_.push_back(static_cast<std::int16_t>(std::clamp(std::lround(l), -32768L, 32767L)));
        out_.push_back(static_cast<std::int16_t>(std::clamp(std::lround(r), -32768L, 32767L)));
        phase_ += down_;
        pos_ += static_cast<std::int64_t>(phase_ / up_);
        phase_ %= up_;
    }
    // Input no tap will look at again goes.
    const std::int64_t keep = pos_ - (kHalf - 1);
    if (keep - base_ > 4096) {
        in_.erase(in_.begin(), in_.begin() + 2 * (keep - base_));
        base_ = keep;
    }
}

std::size_t SincResampler::Get(std::int16_t* out, std::size_t count) {
    const std::size_t n = std::min(count, Available());
    std::copy_n(out_.begin() + static_cast<std::ptrdiff_t>(2 * taken_), 2 * n, out);
    taken_ += n;
    return n;
}

std::unique_ptr<RateConverter> MakeSincResampler(int channels, int from, int to) {
    if (channels < 1 || channels > 2 || from <= 0 || to <= 0) return nullptr;
    return std::make_unique<SincResampler>(channels, from, to);
}

}  // namespace rv::ui
