#include "platform/qt/sound_player.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/wav_stream.hpp"
#include "platform/qt/sound_output.hpp"

namespace rv::ui {

namespace {

using Clock = std::chrono::steady_clock;

// The device gets this long to open; after that the game goes on without sound.
constexpr auto kOpenTimeout = std::chrono::seconds(1);

// A device buffer of about 46 ms: a theme reaches the speakers at once, and the
// audio thread still wakes only some twenty times a second.
int BufferFramesFor(int rate) { return rate <= 24000 ? 1024 : 2048; }

void SayNoSound(const std::string& why) {
    std::fprintf(stderr, "rocco-velvet: no sound device could be opened (%s); the game plays without sound.\n",
                 why.c_str());
    std::fflush(stderr);
}

}  // namespace

struct SoundPlayer::State {
    std::mutex mutex;          // everything below; taken by the device's thread for each buffer
    std::mutex deviceMutex;    // opening, starting and closing the device: never held while a buffer is mixed
    std::condition_variable changed;
    Clock::time_point deadline;

    int wantRate = 44100;
    bool opening = true;
    bool open = false;
    bool gaveUp = false;
    bool closing = false;
    std::unique_ptr<SoundOutput> output;  // once open
    std::string device;
    int rate = 0;
    int bufferFrames = 0;

    std::optional<std::pair<std::string, bool>> pending;
    SoundMixer mixer;

    static void Fill(void* self, std::int16_t* out, std::size_t count) {
        State& s = *static_cast<State*>(self);
        std::lock_guard<std::mutex> lock(s.mutex);
        s.mixer.Fill(out, count);
        if (s.mixer.Quiet()) s.changed.notify_all();
    }
};

// ---------------------------------------------------------------- opening and closing

void PrepareProcessEnvironment() {
    // No session bus: D-Bus would start one of its own (dbus-launch, which
    // writes ~/.dbus and keeps running after the game). An address of a kind
    // that does not exist makes every bus client, Qt's accessibility bridge and
    // the audio libraries alike, give up at once instead.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        bool userBus = false;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
            struct stat st {};
            userBus = ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
        }
        if (!userBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    // A JACK client may start the JACK server on demand; the game never asks for it.
    ::setenv("JACK_NO_START_SERVER", "1", 0);
}

int DeviceRateFor(const std::string& clubTheme) {
    WavStream wav;
    if (!clubTheme.empty() && wav.Open(clubTheme).empty()) return wav.Format().rate;
    return 44100;
}

// Opening the sound device can take a while (the audio libraries probe for a
// server and for hardware, and a server may never answer); it happens on a
// thread of its own that nobody waits for. The device gets a second; after
// that the game says once that it plays without sound, and a device that
// opens later is closed again unused.
SoundPlayer::SoundPlayer(int rate) : state_(std::make_shared<State>()) {
    state_->wantRate = rate > 0 ? rate : 44100;
    state_->deadline = Clock::now() + kOpenTimeout;
    std::thread([s = state_] {
        // ALSA's default device, unless the player names one of SDL's drivers
        // (the disk driver to listen to a capture, say); SDL's when ALSA
        // cannot be loaded or has no default device (a desktop whose sound
        // server has no ALSA plugin).
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        std::vector<std::unique_ptr<SoundOutput> (*)()> outputs;
        if (!driver || !*driver) outputs.push_back(&MakeAlsaOutput);
        outputs.push_back(&MakeSdlOutput);
        std::unique_ptr<SoundOutput> output;
        std::string error;
        for (auto make : outputs) {
            output = make();
            const std::string why = output->Open(s->wantRate, BufferFramesFor(s->wantRate), &State::Fill, s.get());
            if (why.empty()) break;
            error += error.empty() ? why : "; " + std::string(output->Name()) + ": " + why;
            output.reset();
            std::lock_guard<std::mutex> lock(s->mutex);
            if (s->gaveUp || s->closing) break;  // too late for another
        }
        const bool opened = output != nullptr;
        std::lock_guard<std::mutex> deviceLock(s->deviceMutex);
        bool use = false, report = false;
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            s->opening = false;
            if (opened && !s->gaveUp && !s->closing) {
                use = true;
                s->open = true;
                s->device = output->Name();
                s->rate = output->Rate();
                s->bufferFrames = output->BufferFrames();
                s->mixer.SetDevice(s->rate, s->bufferFrames, output->Converters());
                if (s->pending) s->mixer.Play(s->pending->first, s->pending->second);
            }
            report = !opened && !s->gaveUp && !s->closing;
            s->pending.reset();
        }
        s->changed.notify_all();
        if (report) SayNoSound(error);
        if (use) {
            output->Start();
            s->output = std::move(output);
        } else if (opened) {
            output->Close();
        }
    }).detach();
    // Gives the device up when it has not opened in time.
    watchdog_ = std::thread([s = state_] {
        std::unique_lock<std::mutex> lock(s->mutex);
        s->changed.wait_until(lock, s->deadline, [&] { return !s->opening || s->closing; });
        if (!s->opening || s->closing) return;
        s->gaveUp = true;
        s->pending.reset();
        lock.unlock();
        s->changed.notify_all();
        SayNoSound("it did not answer within a second");
    });
}

SoundPlayer::~SoundPlayer() { Close(); }

void SoundPlayer::Close() {
    State& s = *state_;
    {
        // What still sounds (the last stop's ramp) is let finish, briefly.
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.open) {
            if (!s.mixer.Playing().empty()) s.mixer.Halt();  // a stop already heard is not cued again
            const auto fade = std::chrono::duration<double>(3.0 * s.bufferFrames / s.rate);
            s.changed.wait_for(lock, fade, [&] { return s.mixer.Quiet(); });
        }
    }
    std::lock_guard<std::mutex> deviceLock(s.deviceMutex);
    std::unique_ptr<SoundOutput> output;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.closing = true;
        output = std::move(s.output);
        s.open = false;
    }
    s.changed.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    if (output) output->Close();
}

bool SoundPlayer::Open() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->changed.wait_until(lock, state_->deadline,
                               [&] { return !state_->opening || state_->gaveUp || state_->closing; });
    return state_->open;
}

void SoundPlayer::Play(const std::string& path, bool looped) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->gaveUp || state_->closing) return;
    if (state_->opening) state_->pending = std::make_pair(path, looped);  // a newer sound replaces an older one
    else if (state_->open) state_->mixer.Play(path, looped);
}

void SoundPlayer::Halt() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->opening) state_->pending.reset();
    else if (state_->open) state_->mixer.Halt();
}

std::string SoundPlayer::Playing() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->mixer.Playing();
}

std::string SoundPlayer::Device() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->open ? state_->device : std::string();
}

int SoundPlayer::Rate() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->open ? state_->rate : 0;
}

int SoundPlayer::BufferFrames() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->open ? state_->bufferFrames : 0;
}

SoundPlayer::Stats SoundPlayer::GetStats() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->mixer.GetStats();
}

std::vector<SoundPlayer::Cue> SoundPlayer::Cues() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->mixer.Cues();
}

}  // namespace rv::ui
