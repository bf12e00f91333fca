// What a sound stack costs a Qt program: the time to open the device, the
// shared libraries it brings and the memory it adds while a theme streams.
//
//   rv-bench-sound game|mixer THEME.wav [RATE]
//
// "game" is the game's own player (our mixer and WAV reader on ALSA's default
// device, or on SDL2's audio when SDL_AUDIODRIVER names a driver; the line
// says which); "mixer" is SDL2_mixer streaming the same file, as the game once did.
// RATE opens the game's device at another rate than the theme's own (to hear
// the rate converter: the greeting at 44 100 Hz, say).
// SDL2_mixer is reached through dlopen with hand-written prototypes, so this
// builds without its headers. One line of figures on stdout.
#include <QApplication>
#include <QWidget>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/qt/sound_player.hpp"

namespace {

using Clock = std::chrono::steady_clock;

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

int Libraries() {
    std::ifstream in("/proc/self/maps");
    std::string line;
    std::set<std::string> libs;
    while (std::getline(in, line)) {
        const auto slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) libs.insert(line.substr(slash));
    }
    return static_cast<int>(libs.size());
}

// SDL2_mixer the way the game used it: the device at 22 050 Hz with a
// 4096-frame buffer, the theme streamed by Mix_LoadMUS.
bool OpenMixer(const std::string& theme) {
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* mixer = sdl ? ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_GLOBAL) : nullptr;
    if (!mixer) return false;
    auto init = reinterpret_cast<int (*)(unsigned)>(::dlsym(sdl, "SDL_InitSubSystem"));
    auto open = reinterpret_cast<int (*)(int, unsigned short, int, int)>(::dlsym(mixer, "Mix_OpenAudio"));
    auto load = reinterpret_cast<void* (*)(const char*)>(::dlsym(mixer, "Mix_LoadMUS"));
    auto play = reinterpret_cast<int (*)(void*, int)>(::dlsym(mixer, "Mix_PlayMusic"));
    if (!init || !open || !load || !play) return false;
    if (init(0x10u /* SDL_INIT_AUDIO */) != 0) return false;
    if (open(22050, 0x8010 /* AUDIO_S16LSB */, 2, 4096) != 0) return false;
    void* music = load(theme.c_str());
    return music && play(music, -1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s game|mixer THEME.wav [RATE]\n", argv[0]);
        return 2;
    }
    const std::string which = argv[1], theme = argv[2];
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget window;
    window.resize(768, 445);
    window.show();
    QApplication::processEvents();

    const long rssBefore = StatusKb("VmRSS:");
    const int libsBefore = Libraries();
    const auto t0 = Clock::now();
    bool ok = false;
    std::string device = "SDL2_mixer";
    std::unique_ptr<rv::ui::SoundPlayer> player;
    if (which == "mixer") {
        ok = OpenMixer(theme);
    } else {
        player = std::make_unique<rv::ui::SoundPlayer>(argc == 4 ? std::atoi(argv[3]) : rv::ui::DeviceRateFor(theme));
        ok = player->Open();
        player->Play(theme, true);
        device = player->Device();
    }
    const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // Let it stream a while, long enough for every buffer to have been touched.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    std::printf("%s device=%s ok=%d open_ms=%.1f libs=%d added_libs=%d rss_added_kb=%ld hwm_kb=%ld\n", which.c_str(), device.c_str(), ok ? 1 : 0,
                openMs, Libraries(), Libraries() - libsBefore, StatusKb("VmRSS:") - rssBefore, StatusKb("VmHWM:"));
    return ok ? 0 : 1;
}
