// A sound device as the sound player sees it: it opens, asks for buffers of
// 16-bit stereo frames on a thread of its own while it runs, and closes.
// The audio libraries behind it are loaded with dlopen when it opens, never
// when the program starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/sound_mixer.hpp"

namespace rv::ui {

class SoundOutput {
public:
    // Fills `count` stereo frames; called on the device's own thread.
    using FillFn = void (*)(void* context, std::int16_t* out, std::size_t count);

    virtual ~SoundOutput() = default;
    virtual const char* Name() const = 0;  // "ALSA", "SDL"

    // "" once the device is open at `rate` (frames a second, 16-bit stereo)
    // with buffers of `bufferFrames`, else why not. Called once, on the thread
    // that opens the sound; it may take long, and is never waited for.
    virtual std::string Open(int rate, int bufferFrames, FillFn fill, void* context) = 0;
    virtual int Rate() const = 0;
    virtual int BufferFrames() const = 0;
    // How a file at another rate than the device's is converted.
    virtual ConverterMaker Converters() const = 0;

    // The device starts asking for buffers.
    virtual void Start() = 0;
    // Closes an open device; once it returns, `fill` is not called again.
    // What was already handed to the device is let play out, briefly.
    virtual void Close() = 0;
};

// ALSA's default device, written to by a thread of ours.
std::unique_ptr<SoundOutput> MakeAlsaOutput();

// SDL2's audio, with whatever driver SDL_AUDIODRIVER names or SDL picks.
std::unique_ptr<SoundOutput> MakeSdlOutput();

}  // namespace rv::ui
