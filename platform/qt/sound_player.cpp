#include "platform/qt/sound_player.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>

#include "core/wav_stream.hpp"

namespace rv::ui {

namespace {

using Clock = std::chrono::steady_clock;

// The device gets this long to open; after that the game goes on without sound.
constexpr auto kOpenTimeout = std::chrono::seconds(1);
// Every start and every stop is a ramp of this length instead of a cut: long
// enough that no step is heard, short enough that a door's theme still starts
// on its first bar.
constexpr double kRampSeconds = 0.020;
// At most this many changes are kept for Cues().
constexpr std::size_t kCueHistory = 256;

// A device buffer of about 46 ms: a theme reaches the speakers at once, and the
// audio thread still wakes only some twenty times a second.
int BufferFramesFor(int rate) { return rate <= 24000 ? 1024 : 2048; }

void NoSdlLog(void*, int, SDL_LogPriority, const char*) {}
void NoAlsaLog(const char*, int, const char*, int, const char*, ...) {}

// SDL2 is loaded when the device is opened rather than when the program
// starts: it brings several dozen libraries of its own, and linking them all
// before the first window would hold up the start window.
struct SoundLibrary {
    SDL_bool (*SetHint)(const char*, const char*) = nullptr;
    int (*InitSubSystem)(Uint32) = nullptr;
    void (*QuitSubSystem)(Uint32) = nullptr;
    const char* (*GetError)() = nullptr;
    void (*LogSetOutputFunction)(SDL_LogOutputFunction, void*) = nullptr;
    SDL_AudioDeviceID (*OpenAudioDevice)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int) = nullptr;
    void (*CloseAudioDevice)(SDL_AudioDeviceID) = nullptr;
    void (*PauseAudioDevice)(SDL_AudioDeviceID, int) = nullptr;
    SDL_AudioStream* (*NewAudioStream)(SDL_AudioFormat, Uint8, int, SDL_AudioFormat, Uint8, int) = nullptr;
    int (*AudioStreamPut)(SDL_AudioStream*, const void*, int) = nullptr;
    int (*AudioStreamGet)(SDL_AudioStream*, void*, int) = nullptr;
    int (*AudioStreamAvailable)(SDL_AudioStream*) = nullptr;
    int (*AudioStreamFlush)(SDL_AudioStream*) = nullptr;
    void (*FreeAudioStream)(SDL_AudioStream*) = nullptr;
    std::string error;

    // "" when every function was found, else what went wrong.
    std::string Load() {
        static std::once_flag once;
        std::call_once(once, [this] { error = DoLoad(); });
        return error;
    }

    std::string Error() const {
        const char* e = GetError ? GetError() : nullptr;
        return e && *e ? e : "no reason given";
    }

private:
    std::string DoLoad() {
        void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!sdl) {
            // dlerror() may have nothing to say (a loader shim, a stripped libc).
            const char* why = ::dlerror();
            return std::string("the sound library could not be loaded: ") + (why ? why : "no reason given");
        }
        std::string missing;
        auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(sdl, name));
            if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
        };
        get(SetHint, "SDL_SetHint");
        get(InitSubSystem, "SDL_InitSubSystem");
        get(QuitSubSystem, "SDL_QuitSubSystem");
        get(GetError, "SDL_GetError");
        get(LogSetOutputFunction, "SDL_LogSetOutputFunction");
        get(OpenAudioDevice, "SDL_OpenAudioDevice");
        get(CloseAudioDevice, "SDL_CloseAudioDevice");
        get(PauseAudioDevice, "SDL_PauseAudioDevice");
        get(NewAudioStream, "SDL_NewAudioStream");
        get(AudioStreamPut, "SDL_AudioStreamPut");
        get(AudioStreamGet, "SDL_AudioStreamGet");
        get(AudioStreamAvailable, "SDL_AudioStreamAvailable");
        get(AudioStreamFlush, "SDL_AudioStreamFlush");
        get(FreeAudioStream, "SDL_FreeAudioStream");
        return missing.empty() ? "" : "the sound library lacks " + missing;
    }
};

SoundLibrary& Lib() {
    static SoundLibrary lib;
    return lib;
}

// The audio libraries speak on stderr by default. They are told to be quiet
// through their own hooks; the process's stderr stays as it is, so whatever
// the game itself writes (or Qt, or a dying X connection) always arrives.
void QuietAudioLibraries() {
    Lib().LogSetOutputFunction(&NoSdlLog, nullptr);
    // SDL2 brings ALSA in with it; ALSA reports every card it cannot find.
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
            set(&NoAlsaLog);
        ::dlclose(alsa);
    }
}

void SayNoSound(const std::string& why) {
    std::fprintf(stderr, "rocco-velvet: no sound device could be opened (%s); the game plays without sound.\n",
                 why.c_str());
    std::fflush(stderr);
}

}  // namespace

// ---------------------------------------------------------------- the mixer

namespace {

// One sound as it plays: its file, where it stands, and its gain on the way up
// (a start), at full, or on the way down (a stop).
struct Voice {
    WavStream wav;
    std::string path;
    bool looped = false;
    SDL_AudioStream* converter = nullptr;  // for a file at another rate than the device
    bool flushed = false;
    int gain = 0;          // 0 .. ramp
    int target = 0;        // ramp while it plays, 0 once it is stopped
    bool heard = false;
    bool done = false;

    ~Voice() {
        if (converter) Lib().FreeAudioStream(converter);
    }
};

}  // namespace

struct SoundPlayer::State {
    std::mutex mutex;          // everything below; taken by the audio callback
    std::mutex deviceMutex;    // opening, starting and closing the device: never held by the callback
    std::condition_variable changed;
    Clock::time_point deadline;

    int wantRate = 44100;
    bool opening = true;
    bool open = false;
    bool gaveUp = false;
    bool closing = false;
    SDL_AudioDeviceID device = 0;
    int rate = 0;
    int bufferFrames = 0;
    int ramp = 1;

    std::optional<std::pair<std::string, bool>> pending;
    std::vector<std::unique_ptr<Voice>> voices;  // the sound playing, if any, is the last
    bool hasCurrent = false;
    std::set<std::string> unreadable;
    std::optional<std::string> cue;  // a change not yet heard
    std::deque<Cue> cues;

    Stats stats;
    Clock::time_point lastCallback;
    std::vector<std::int32_t> mix;
    std::vector<std::int16_t> frames, fileFrames;

    void RetireCurrent() {
        if (!hasCurrent) return;
        hasCurrent = false;
        if (!voices.back()->heard) voices.pop_back();  // never reached the speakers: nothing to ramp down
        else voices.back()->target = 0;
    }

    void StartLocked(const std::string& path, bool looped) {
        RetireCurrent();
        cue = std::string();
        if (path.empty() || unreadable.count(path)) return;
        auto voice = std::make_unique<Voice>();
        if (!voice->wav.Open(path).empty()) {
            unreadable.insert(path);
            return;
        }
        voice->path = path;
        voice->looped = looped;
        voice->target = ramp;
        voices.push_back(std::move(voice));
        hasCurrent = true;
        cue = path;
    }

    void HaltLocked() {
        RetireCurrent();
        cue = std::string();
    }

    // Up to `count` frames of `v` as device frames (stereo, device rate).
    std::size_t Produce(Voice& v, std::int16_t* out, std::size_t count) {
        const WavFormat& f = v.wav.Format();
        if (f.rate == rate) {
            fileFrames.resize(count * f.channels);
            const std::size_t got = v.wav.Read(fileFrames.data(), count, v.looped);
            for (std::size_t i = 0; i < got; ++i) {
                out[2 * i] = fileFrames[i * f.channels];
                out[2 * i + 1] = fileFrames[i * f.channels + f.channels - 1];
            }
            return got;
        }
        // Another rate: SDL's converter, fed from the file as it runs dry.
        if (!v.converter) {
            v.converter = Lib().NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(f.channels), f.rate, AUDIO_S16SYS, 2,
                                               rate);
            if (!v.converter) return 0;
        }
        const int want = static_cast<int>(count * 4);
        constexpr std::size_t kBlock = 1024;
        while (Lib().AudioStreamAvailable(v.converter) < want && !v.flushed) {
            fileFrames.resize(kBlock * f.channels);
            const std::size_t got = v.wav.Read(fileFrames.data(), kBlock, v.looped);
            if (got > 0)
                Lib().AudioStreamPut(v.converter, fileFrames.data(), static_cast<int>(got * f.channels * 2));
            if (got < kBlock) {
                Lib().AudioStreamFlush(v.converter);
                v.flushed = true;
            }
        }
        const int bytes = Lib().AudioStreamGet(v.converter, out, want);
        return bytes > 0 ? static_cast<std::size_t>(bytes) / 4 : 0;
    }

    // Frames `v` has left after what it has produced so far (a sound played once).
    std::uint64_t Left(const Voice& v) const {
        const WavFormat& f = v.wav.Format();
        if (f.rate == rate) return v.wav.Remaining();
        std::uint64_t left = static_cast<std::uint64_t>(Lib().AudioStreamAvailable(v.converter)) / 4;
        if (!v.flushed) left += v.wav.Remaining() * static_cast<std::uint64_t>(rate) / static_cast<std::uint64_t>(f.rate);
        return left;
    }

    void MixVoice(Voice& v, std::size_t count) {
        frames.resize(count * 2);
        const std::size_t got = Produce(v, frames.data(), count);
        const std::uint64_t left = v.looped || got == 0 ? 0 : Left(v);
        for (std::size_t i = 0; i < got; ++i) {
            if (v.gain < v.target) ++v.gain;
            else if (v.gain > v.target) --v.gain;
            int g = v.gain;
            // A sound played once ramps down into its own end, as any stop does.
            if (!v.looped) g = static_cast<int>(std::min<std::uint64_t>(g, left + (got - 1 - i)));
            const std::int32_t l = frames[2 * i], r = frames[2 * i + 1];
            if (g == ramp) {
                mix[2 * i] += l;  // at full gain the file's samples go out untouched
                mix[2 * i + 1] += r;
            } else {
                mix[2 * i] += l * g / ramp;
                mix[2 * i + 1] += r * g / ramp;
            }
        }
        v.heard = true;
        if (v.target == 0 && v.gain == 0) v.done = true;
        if (got < count) {
            // The end of a sound played once; otherwise its file failed under it.
            const bool ended = !v.looped && (v.converter ? v.flushed : v.wav.Remaining() == 0);
            if (!ended) ++stats.starved;
            v.done = true;
        }
    }

    void Fill(std::int16_t* out, std::size_t count) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto now = Clock::now();
        if (stats.callbacks > 0)
            stats.maxGapMs = std::max(stats.maxGapMs, std::chrono::duration<double, std::milli>(now - lastCallback).count());
        lastCallback = now;
        ++stats.callbacks;
        if (cue) {
            cues.push_back({*cue, stats.frames});
            if (cues.size() > kCueHistory) cues.pop_front();
            cue.reset();
        }
        mix.assign(count * 2, 0);
        for (auto& v : voices) MixVoice(*v, count);
        if (hasCurrent && voices.back()->done) hasCurrent = false;
        std::erase_if(voices, [](const std::unique_ptr<Voice>& v) { return v->done; });
        for (std::size_t i = 0; i < count * 2; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(mix[i], -32768, 32767));
        stats.frames += count;
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
        stats.maxMixMs = std::max(stats.maxMixMs, took);
        if (took > stats.bufferMs) ++stats.slow;
        if (voices.empty()) changed.notify_all();
    }

    static void Callback(void* self, Uint8* stream, int len) {
        static_cast<State*>(self)->Fill(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 4);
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
        std::string error = Lib().Load();
        SDL_AudioDeviceID device = 0;
        SDL_AudioSpec have{};
        if (error.empty()) {
            QuietAudioLibraries();
            Lib().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Qt owns the process's signals
            Lib().SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Rocco Velvet");
            if (Lib().InitSubSystem(SDL_INIT_AUDIO) != 0) {
                error = Lib().Error();
            } else {
                SDL_AudioSpec want{};
                want.freq = s->wantRate;
                want.format = AUDIO_S16SYS;
                want.channels = 2;
                want.samples = static_cast<Uint16>(BufferFramesFor(s->wantRate));
                want.callback = &State::Callback;
                want.userdata = s.get();
                // No changes allowed: SDL converts to what the hardware wants,
                // so our mix is always what we asked for.
                device = Lib().OpenAudioDevice(nullptr, 0, &want, &have, 0);
                if (device == 0) {
                    error = Lib().Error();
                    Lib().QuitSubSystem(SDL_INIT_AUDIO);
                }
            }
        }
        std::lock_guard<std::mutex> deviceLock(s->deviceMutex);
        bool use = false, report = false;
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            s->opening = false;
            if (device != 0 && !s->gaveUp && !s->closing) {
                use = true;
                s->open = true;
                s->device = device;
                s->rate = have.freq;
                s->bufferFrames = have.samples;
                s->ramp = std::max(1, static_cast<int>(kRampSeconds * have.freq));
                s->stats.bufferMs = 1000.0 * have.samples / have.freq;
                if (s->pending) s->StartLocked(s->pending->first, s->pending->second);
            }
            report = device == 0 && !s->gaveUp && !s->closing;
            s->pending.reset();
        }
        s->changed.notify_all();
        if (report) SayNoSound(error);
        if (use) {
            Lib().PauseAudioDevice(device, 0);
        } else if (device != 0) {
            Lib().CloseAudioDevice(device);
            Lib().QuitSubSystem(SDL_INIT_AUDIO);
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
            if (s.hasCurrent) s.HaltLocked();  // a stop already heard is not cued again
            const auto fade = std::chrono::duration<double>(3.0 * s.bufferFrames / s.rate);
            s.changed.wait_for(lock, fade, [&] { return s.voices.empty(); });
        }
    }
    std::lock_guard<std::mutex> deviceLock(s.deviceMutex);
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.closing = true;
        device = s.device;
        s.device = 0;
        s.open = false;
    }
    s.changed.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    if (device != 0) {
        Lib().CloseAudioDevice(device);
        Lib().QuitSubSystem(SDL_INIT_AUDIO);
    }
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
    else if (state_->open) state_->StartLocked(path, looped);
}

void SoundPlayer::Halt() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->opening) state_->pending.reset();
    else if (state_->open) state_->HaltLocked();
}

std::string SoundPlayer::Playing() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->hasCurrent ? state_->voices.back()->path : std::string();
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
    return state_->stats;
}

std::vector<SoundPlayer::Cue> SoundPlayer::Cues() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return {state_->cues.begin(), state_->cues.end()};
}

}  // namespace rv::ui
