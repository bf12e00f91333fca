// Our own rate converter for a sound whose file is at another rate than the
// device (the greeting is spoken at 22 050 Hz, the music runs at 44 100 Hz).
//
// A windowed-sinc interpolator in polyphase form: each output frame is the
// sum of 64 input frames weighted by a Kaiser-windowed sinc, the weights worked
// out once per phase. Its passband ends at 92 % of the lower of the two
// Nyquist frequencies, and everything above the lower Nyquist frequency (the
// images of an upsampling, the aliases of a downsampling) is held about 80 dB
// down. It has no delay: output frame k is the input at time k * from / to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/qt/sound_mixer.hpp"

namespace rv::ui {

class SincResampler : public RateConverter {
public:
    // `channels` 1 or 2; the output is always stereo (mono goes to both sides).
    SincResampler(int channels, int from, int to);

    void Put(const std::int16_t* frames, std::size_t count) override;
    void Flush() override;
    std::size_t Available() const override { return out_.size() / 2 - taken_; }
    std::size_t Get(std::int16_t* out, std::size_t count) override;

    // Exactly the output frames `inputFrames` input frames make once flushed.
    std::uint64_t OutputFramesFor(std::uint64_t inputFrames) const;

private:
    void Produce();

    int channels_;
    std::uint64_t up_ = 1, down_ = 1;  // to / from in lowest terms, or the phases used for them
    int phases_ = 1;                   // rows of the table
    std::vector<float> table_;         // phases_ rows of kTaps weights
    std::vector<float> in_;            // stereo input frames from `base_` on
    std::int64_t base_ = 0;            // the input frame in_ starts with (negative: the zeros before the start)
    std::int64_t put_ = 0;             // input frames put so far
    std::int64_t end_ = -1;            // once flushed: frames the input had
    std::int64_t pos_ = 0;             // the next output's time: pos_ + phase_ / up_ input frames
    std::uint64_t phase_ = 0;
    std::vector<std::int16_t> out_;    // stereo output not yet taken, from frame taken_ on
    std::size_t taken_ = 0;
};

// A maker of the above for the sound mixer.
std::unique_ptr<RateConverter> MakeSincResampler(int channels, int from, int to);

}  // namespace rv::ui
