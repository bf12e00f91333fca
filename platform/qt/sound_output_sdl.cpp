// The sound device through SDL2's audio: our callback fills SDL's buffers, and
// SDL converts to whatever the hardware or the server wants.
#include <SDL.h>
#include <dlfcn.h>

#include <mutex>

#include "platform/qt/dynamic_library.hpp"
#include "platform/qt/sound_output.hpp"

namespace rv::ui {

namespace {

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
        void* sdl = nullptr;
        if (std::string error = OpenLibrary("libSDL2-2.0.so.0", "the sound library could not be loaded", sdl);
            !error.empty())
            return error;
        std::string missing;
        auto get = [&](auto& fn, const char* name) { FindFunction(sdl, fn, name, missing); };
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

// SDL's own converter, fed as the file is read.
class SdlConverter : public RateConverter {
public:
    explicit SdlConverter(SDL_AudioStream* stream, int channels) : stream_(stream), channels_(channels) {}
    ~SdlConverter() override { Lib().FreeAudioStream(stream_); }
    void Put(const std::int16_t* frames, std::size_t count) override {
        Lib().AudioStreamPut(stream_, frames, static_cast<int>(count * channels_ * 2));
    }
    void Flush() override { Lib().AudioStreamFlush(stream_); }
    std::size_t Available() const override { return static_cast<std::size_t>(Lib().AudioStreamAvailable(stream_)) / 4; }
    std::size_t Get(std::int16_t* out, std::size_t count) override {
        const int bytes = Lib().AudioStreamGet(stream_, out, static_cast<int>(count * 4));
        return bytes > 0 ? static_cast<std::size_t>(bytes) / 4 : 0;
    }

private:
    SDL_AudioStream* stream_;
    int channels_;
};

class SdlOutput : public SoundOutput {
public:
    std::string Open(int rate, int bufferFrames, FillFn fill, void* context) override {
        fill_ = fill;
        context_ = context;
        std::string error = Lib().Load();
        if (!error.empty()) return error;
        QuietAudioLibraries();
        Lib().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Qt owns the process's signals
        Lib().SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Rocco Velvet");
        if (Lib().InitSubSystem(SDL_INIT_AUDIO) != 0) return Lib().Error();
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(bufferFrames);
        want.callback = &SdlOutput::Callback;
        want.userdata = this;
        // No changes allowed: SDL converts to what the hardware wants, so our
        // mix is always what we asked for.
        SDL_AudioSpec have{};
        device_ = Lib().OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            error = Lib().Error();
            Lib().QuitSubSystem(SDL_INIT_AUDIO);
            return error;
        }
        rate_ = have.freq;
        bufferFrames_ = have.samples;
        return "";
    }
    const char* Name() const override { return "SDL"; }
    int Rate() const override { return rate_; }
    int BufferFrames() const override { return bufferFrames_; }
    ConverterMaker Converters() const override {
        return [](int channels, int from, int to) -> std::unique_ptr<RateConverter> {
            SDL_AudioStream* s =
                Lib().NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), from, AUDIO_S16SYS, 2, to);
            if (!s) return nullptr;
            return std::make_unique<SdlConverter>(s, channels);
        };
    }
    void Start() override { Lib().PauseAudioDevice(device_, 0); }
    void Close() override {
        if (device_ == 0) return;
        Lib().CloseAudioDevice(device_);
        Lib().QuitSubSystem(SDL_INIT_AUDIO);
        device_ = 0;
    }
    ~SdlOutput() override { Close(); }

private:
    static void Callback(void* self, Uint8* stream, int len) {
        auto* out = static_cast<SdlOutput*>(self);
        out->fill_(out->context_, reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(len) / 4);
    }

    FillFn fill_ = nullptr;
    void* context_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0, bufferFrames_ = 0;
};

}  // namespace

std::unique_ptr<SoundOutput> MakeSdlOutput() { return std::make_unique<SdlOutput>(); }

}  // namespace rv::ui
