// The sound device straight on ALSA's default PCM: a thread of ours mixes a
// period and writes it, and the blocking write paces it. libasound is a third
// of a megabyte; SDL2 brings some thirty libraries the game never uses (see
// docs/performance.md). Loaded with dlopen when the device opens, so the
// start-up pays nothing, and only its headers are needed to build.
#include <alsa/asoundlib.h>
#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/qt/dynamic_library.hpp"
#include "platform/qt/resampler.hpp"
#include "platform/qt/sound_output.hpp"

namespace rv::ui {

namespace {

void NoAlsaLog(const char*, int, const char*, int, const char*, ...) {}

struct AlsaLibrary {
#define RV_ALSA_FUNCTIONS(X)                                                                                          \
    X(snd_lib_error_set_handler)                                                                                      \
    X(snd_strerror)                                                                                                   \
    X(snd_pcm_open)                                                                                                   \
    X(snd_pcm_close)                                                                                                  \
    X(snd_pcm_nonblock)                                                                                               \
    X(snd_pcm_hw_params_malloc)                                                                                       \
    X(snd_pcm_hw_params_free)                                                                                         \
    X(snd_pcm_hw_params_any)                                                                                          \
    X(snd_pcm_hw_params_set_access)                                                                                   \
    X(snd_pcm_hw_params_set_format)                                                                                   \
    X(snd_pcm_hw_params_set_channels)                                                                                 \
    X(snd_pcm_hw_params_set_rate_near)                                                                                \
    X(snd_pcm_hw_params_set_period_size_near)                                                                         \
    X(snd_pcm_hw_params_set_buffer_size_near)                                                                         \
    X(snd_pcm_hw_params_get_period_size)                                                                              \
    X(snd_pcm_hw_params_get_buffer_size)                                                                              \
    X(snd_pcm_hw_params)                                                                                              \
    X(snd_pcm_sw_params_malloc)                                                                                       \
    X(snd_pcm_sw_params_free)                                                                                         \
    X(snd_pcm_sw_params_current)                                                                                      \
    X(snd_pcm_sw_params_set_start_threshold)                                                                          \
    X(snd_pcm_sw_params_set_avail_min)                                                                                \
    X(snd_pcm_sw_params)                                                                                              \
    X(snd_pcm_writei)                                                                                                 \
    X(snd_pcm_recover)                                                                                                \
    X(snd_pcm_drain)

#define RV_ALSA_POINTER(name) std::add_pointer_t<decltype(::name)> name = nullptr;
    RV_ALSA_FUNCTIONS(RV_ALSA_POINTER)
#undef RV_ALSA_POINTER

    // "" when every function was found, else what went wrong.
    std::string Load() {
        static std::once_flag once;
        std::call_once(once, [this] { error_ = DoLoad(); });
        return error_;
    }

    std::string Error(int code) const {
        const char* e = snd_strerror ? snd_strerror(code) : nullptr;
        return e && *e ? e : "error " + std::to_string(code);
    }

private:
    std::string DoLoad() {
        void* lib = nullptr;
        if (std::string error = OpenLibrary("libasound.so.2", "ALSA's library could not be loaded", lib); !error.empty())
            return error;
        std::string missing;
#define RV_ALSA_GET(name) FindFunction(lib, name, #name, missing);
        RV_ALSA_FUNCTIONS(RV_ALSA_GET)
#undef RV_ALSA_GET
        if (!missing.empty()) return "ALSA's library lacks " + missing;
        // ALSA reports every card and plugin it cannot find on stderr; the
        // game says once itself when it has no sound.
        snd_lib_error_set_handler(&NoAlsaLog);
        return "";
    }
    std::string error_;
};

AlsaLibrary& Alsa() {
    static AlsaLibrary lib;
    return lib;
}

// What the writer thread shares with the output. The thread owns a reference,
// so a thread stuck in a device that stopped taking frames can be left behind.
struct Writer {
    snd_pcm_t* pcm = nullptr;
    SoundOutput::FillFn fill = nullptr;
    void* context = nullptr;
    std::size_t period = 0;

    std::mutex mutex;            // held while a period is mixed
    std::condition_variable finished;
    bool stop = false;
    bool done = false;

    void Run() {
        ::pthread_setname_np(::pthread_self(), "rv-sound");
        std::vector<std::int16_t> buffer(period * 2);
        bool failed = false;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                fill(context, buffer.data(), period);
            }
            std::size_t at = 0;
            while (at < period) {
                const snd_pcm_sframes_t n = Alsa().snd_pcm_writei(pcm, buffer.data() + 2 * at, period - at);
                if (n >= 0) {
                    at += static_cast<std::size_t>(n);
                    continue;
                }
                if (n == -EAGAIN) continue;
                // An underrun (the machine was too busy) or a suspend: start again
                // where we are. Anything else means the device has gone.
                if (Alsa().snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) {
                    failed = true;
                    break;
                }
            }
            if (failed) break;
        }
        // What was written plays out (the last stop's ramp), then the device closes.
        if (!failed) Alsa().snd_pcm_drain(pcm);
        Alsa().snd_pcm_close(pcm);
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    }
};

class AlsaOutput : public SoundOutput {
public:
    ~AlsaOutput() override {
        Close();
        if (pcm_) Alsa().snd_pcm_close(pcm_);  // opened, never started
    }

    std::string Open(int rate, int bufferFrames, FillFn fill, void* context) override {
        fill_ = fill;
        context_ = context;
        if (std::string error = Alsa().Load(); !error.empty()) return error;
        // Not blocking while it opens: a device in use answers at once instead of
        // waiting for its owner. The writes block, which paces the writer.
        int e = Alsa().snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (e < 0) {
            pcm_ = nullptr;
            return "the default ALSA device: " + Alsa().Error(e);
        }
        if ((e = Alsa().snd_pcm_nonblock(pcm_, 0)) < 0 || (e = Configure(rate, bufferFrames)) < 0) {
            Alsa().snd_pcm_close(pcm_);
            pcm_ = nullptr;
            return "the default ALSA device: " + Alsa().Error(e);
        }
        return "";
    }

    const char* Name() const override { return "ALSA"; }
    int Rate() const override { return rate_; }
    int BufferFrames() const override { return static_cast<int>(period_); }
    ConverterMaker Converters() const override { return &MakeSincResampler; }

    void Start() override {
        if (!pcm_ || writer_) return;
        writer_ = std::make_shared<Writer>();
        writer_->pcm = pcm_;
        writer_->fill = fill_;
        writer_->context = context_;
        writer_->period = period_;
        pcm_ = nullptr;  // the writer's now
        thread_ = std::thread([w = writer_] { w->Run(); });
    }

    void Close() override {
        if (!writer_) return;
        std::unique_lock<std::mutex> lock(writer_->mutex);
        writer_->stop = true;  // no period is mixed after this
        // The device gets the time to play what it holds, and a second more; a
        // device that stopped taking frames is left to its thread.
        const auto wait = std::chrono::duration<double>(static_cast<double>(buffer_) / rate_ + 1.0);
        const bool done = writer_->finished.wait_for(lock, wait, [&] { return writer_->done; });
        lock.unlock();
        if (done) thread_.join();
        else thread_.detach();
        writer_.reset();
    }

private:
    int Configure(int rate, int bufferFrames) {
        AlsaLibrary& a = Alsa();
        snd_pcm_hw_params_t* hw = nullptr;
        int e = a.snd_pcm_hw_params_malloc(&hw);
        if (e < 0) return e;
        unsigned int r = static_cast<unsigned int>(rate);
        snd_pcm_uframes_t period = static_cast<snd_pcm_uframes_t>(bufferFrames);
        snd_pcm_uframes_t buffer = 2 * period;
        // The default device converts whatever the hardware wants; a rate near
        // the one asked for (exactly it, as a rule) and the mixer converts the rest.
        if ((e = a.snd_pcm_hw_params_any(pcm_, hw)) >= 0 &&
            (e = a.snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) >= 0 &&
            (e = a.snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16)) >= 0 &&
            (e = a.snd_pcm_hw_params_set_channels(pcm_, hw, 2)) >= 0 &&
            (e = a.snd_pcm_hw_params_set_rate_near(pcm_, hw, &r, nullptr)) >= 0 &&
            (e = a.snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period, nullptr)) >= 0 &&
            (e = a.snd_pcm_hw_params_set_buffer_size_near(pcm_, hw, &buffer)) >= 0 &&
            (e = a.snd_pcm_hw_params(pcm_, hw)) >= 0) {
            a.snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
            a.snd_pcm_hw_params_get_buffer_size(hw, &buffer);
        }
        a.snd_pcm_hw_params_free(hw);
        if (e < 0) return e;
        if (period == 0 || buffer < period) return -EINVAL;
        snd_pcm_sw_params_t* sw = nullptr;
        if ((e = a.snd_pcm_sw_params_malloc(&sw)) < 0) return e;
        // It starts once its buffer is full, and the writer wakes for each period.
        if ((e = a.snd_pcm_sw_params_current(pcm_, sw)) >= 0 &&
            (e = a.snd_pcm_sw_params_set_start_threshold(pcm_, sw, buffer)) >= 0 &&
            (e = a.snd_pcm_sw_params_set_avail_min(pcm_, sw, period)) >= 0)
            e = a.snd_pcm_sw_params(pcm_, sw);
        a.snd_pcm_sw_params_free(sw);
        if (e < 0) return e;
        rate_ = static_cast<int>(r);
        period_ = period;
        buffer_ = buffer;
        return 0;
    }

    FillFn fill_ = nullptr;
    void* context_ = nullptr;
    snd_pcm_t* pcm_ = nullptr;  // open and not yet started
    int rate_ = 0;
    snd_pcm_uframes_t period_ = 0, buffer_ = 0;
    std::shared_ptr<Writer> writer_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<SoundOutput> MakeAlsaOutput() { return std::make_unique<AlsaOutput>(); }

}  // namespace rv::ui
