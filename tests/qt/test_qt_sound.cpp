// What the player hears: a scripted minute of play (title, club, street, store,
// lounge, Music OFF and ON, Exit) on the real backend, its mixed output
// captured through ALSA (a test device of our own, alsa_test_device.cpp) and
// through SDL's disk driver, and compared with the game's own files.
// RV_KEEP_CAPTURE=1 keeps the capture (raw 16-bit stereo) and prints where it
// is and when each change was heard, for listening to it with sox.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/main_form.hpp"
#include "core/wav_stream.hpp"
#include "platform/qt/resampler.hpp"
#include "platform/qt/sound_player.hpp"
#include "qt_session.hpp"
#include "shell/windows.hpp"

namespace rv::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Base(const std::string& path) { return fs::path(path).filename().string(); }

// ---------------------------------------------------------------- the file reader

// A WAV file built field by field, so each case can break exactly one thing.
struct WavBytes {
    int tag = 1, channels = 1, rate = 22050, bits = 16, align = -1;
    bool extensible = false, junkBeforeData = false, formatAfterData = false;
    std::int64_t claim = -1;           // the data chunk's size as the header states it
    std::vector<std::int16_t> samples{100, -200, 300, -400, 500, -600};

    std::string Build() const {
        std::string out;
        auto u16 = [&](std::string& s, unsigned v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
        auto u32 = [&](std::string& s, std::uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
        std::string fmt;
        u16(fmt, extensible ? 0xFFFE : tag);
        u16(fmt, channels);
        u32(fmt, rate);
        u32(fmt, rate * channels * bits / 8);
        u16(fmt, align >= 0 ? align : channels * bits / 8);
        u16(fmt, bits);
        if (extensible) {
            u16(fmt, 22), u16(fmt, bits), u32(fmt, 0);
            u16(fmt, tag);
            fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
        }
        std::string body = "WAVE";
        auto chunk = [&](const char* id, const std::string& data, std::int64_t size) {
            body += id;
            u32(body, static_cast<std::uint32_t>(size));
            body += data;
            if (data.size() & 1) body += '\0';
        };
        std::string data;
        for (auto v : samples) u16(data, static_cast<std::uint16_t>(v));
        if (!formatAfterData) chunk("fmt ", fmt, static_cast<std::int64_t>(fmt.size()));
        if (junkBeforeData) chunk("LIST", "odd", 3);
        chunk("data", data, claim >= 0 ? claim : static_cast<std::int64_t>(data.size()));
        if (formatAfterData) chunk("fmt ", fmt, static_cast<std::int64_t>(fmt.size()));
        out = "RIFF";
        u32(out, static_cast<std::uint32_t>(body.size()));
        return out + body;
    }
};

TEST(SoundFiles, OnlyPlain16BitPcmPlaysAndAHeaderNeverClaimsMoreThanTheFileHolds) {
    struct Case {
        const char* what;
        std::function<void(WavBytes&)> change;
        std::string bytesOverride;
        bool plays;
        int frames;
    };
    const Case cases[] = {
        {"plain mono", [](WavBytes&) {}, "", true, 6},
        {"plain stereo", [](WavBytes& w) { w.channels = 2; }, "", true, 3},
        {"the extensible form of PCM", [](WavBytes& w) { w.extensible = true; }, "", true, 6},
        {"another chunk, of odd length, before the data", [](WavBytes& w) { w.junkBeforeData = true; }, "", true, 6},
        {"a data chunk claiming 4 GB", [](WavBytes& w) { w.claim = 0xFFFFFFFFll; }, "", true, 6},
        {"a data chunk claiming a few bytes more", [](WavBytes& w) { w.claim = 20; }, "", true, 6},
        {"8-bit", [](WavBytes& w) { w.bits = 8; }, "", false, 0},
        {"floating point", [](WavBytes& w) { w.tag = 3, w.bits = 32; }, "", false, 0},
        {"three channels", [](WavBytes& w) { w.channels = 3; }, "", false, 0},
        {"a rate of 0", [](WavBytes& w) { w.rate = 0; }, "", false, 0},
        {"a broken block size", [](WavBytes& w) { w.align = 7; }, "", false, 0},
        {"data before its format", [](WavBytes& w) { w.formatAfterData = true; }, "", false, 0},
        {"empty", nullptr, std::string(), false, 0},
        {"cut in the header", nullptr, WavBytes{}.Build().substr(0, 30), false, 0},
        {"not a WAV file", nullptr, "GIF89a and then some bytes of a picture", false, 0},
    };
    char tmpl[] = "/tmp/rv-wav-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string file = std::string(tmpl) + "/case.wav";
    for (const Case& c : cases) {
        WavBytes w;
        if (c.change) c.change(w);
        WriteFile(file, c.change ? w.Build() : c.bytesOverride);
        WavStream wav;
        const std::string error = wav.Open(file);
        EXPECT_EQ(error.empty(), c.plays) << c.what << ": " << error;
        if (!c.plays) continue;
        EXPECT_EQ(wav.Format().frames, static_cast<std::uint64_t>(c.frames)) << c.what;
        std::vector<std::int16_t> got(w.samples.size());
        EXPECT_EQ(wav.Read(got.data(), static_cast<std::size_t>(c.frames), false), static_cast<std::size_t>(c.frames));
        EXPECT_EQ(got, w.samples) << c.what;
    }
    fs::remove_all(tmpl);
}

TEST(SoundFiles, ALoopRunsOnFromItsStartWithoutAGapAndASoundPlayedOnceStopsAtItsEnd) {
    char tmpl[] = "/tmp/rv-wav-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string file = std::string(tmpl) + "/loop.wav";
    WavBytes w;
    w.channels = 2;  // three stereo frames
    WriteFile(file, w.Build());
    WavStream wav;
    ASSERT_EQ(wav.Open(file), "");
    std::vector<std::int16_t> got(16, 0);
    ASSERT_EQ(wav.Read(got.data(), 2, true), 2u);
    ASSERT_EQ(wav.Read(got.data() + 4, 6, true), 6u) << "a loop never runs out";
    const std::vector<std::int16_t> want{100, -200, 300, -400, 500, -600, 100, -200, 300, -400, 500, -600, 100, -200, 300, -400};
    EXPECT_EQ(got, want);
    WavStream once;
    ASSERT_EQ(once.Open(file), "");
    EXPECT_EQ(once.Read(got.data(), 8, false), 3u);
    EXPECT_EQ(once.Read(got.data(), 8, false), 0u);
    EXPECT_EQ(once.Remaining(), 0u);
    fs::remove_all(tmpl);
}

// ---------------------------------------------------------------- the rate converter

// A sine through the converter, in pieces as the mixer feeds it.
std::vector<std::int16_t> Resample(int channels, int from, int to, const std::vector<std::int16_t>& in,
                                   std::size_t piece) {
    ui::SincResampler r(channels, from, to);
    std::vector<std::int16_t> out, buf(4096);
    const std::size_t frames = in.size() / channels;
    for (std::size_t at = 0; at < frames; at += piece) {
        const std::size_t n = std::min(piece, frames - at);
        r.Put(in.data() + at * channels, n);
        while (std::size_t got = r.Get(buf.data(), buf.size() / 2)) out.insert(out.end(), buf.begin(), buf.begin() + 2 * got);
    }
    r.Flush();
    while (std::size_t got = r.Get(buf.data(), buf.size() / 2)) out.insert(out.end(), buf.begin(), buf.begin() + 2 * got);
    EXPECT_EQ(out.size() / 2, r.OutputFramesFor(frames));
    return out;
}

std::vector<std::int16_t> Sine(int rate, double hz, double amplitude, double seconds, int channels) {
    std::vector<std::int16_t> s;
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
        for (int ch = 0; ch < channels; ++ch)
            s.push_back(static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate))));
    return s;
}

// The sine of `hz` that best fits one side of `y` away from its ends, and what
// is left over (RMS): a converter that moves the frequency leaves a residual
// as large as the signal; images and aliases are what it leaves otherwise.
struct Fit {
    double amplitude = 0, residual = 0;
};
Fit FitSine(const std::vector<std::int16_t>& y, int ch, int rate, double hz) {
    const std::size_t n = y.size() / 2, from = n / 10, to = n - n / 10;
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s = std::sin(2 * M_PI * hz * i / rate), c = std::cos(2 * M_PI * hz * i / rate);
        ss += s * s, sc += s * c, cc += c * c, ys += y[2 * i + ch] * s, yc += y[2 * i + ch] * c;
    }
    const double det = ss * cc - sc * sc, a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double rr = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double e = y[2 * i + ch] - a * std::sin(2 * M_PI * hz * i / rate) - b * std::cos(2 * M_PI * hz * i / rate);
        rr += e * e;
    }
    return {std::hypot(a, b), std::sqrt(rr / static_cast<double>(to - from))};
}

double Db(double ratio) { return 20 * std::log10(ratio); }

TEST(SoundRates, ASineKeepsItsFrequencyAndAmplitudeAndNothingFoldsBackIntoTheBand) {
    // The greeting's 22 050 Hz to the music's 44 100 Hz, and to a 48 kHz
    // device; and down, from 48 kHz. Below the passband's edge (92 % of the
    // lower Nyquist frequency, less the window's half transition band: 9.2 kHz
    // for 22 050 Hz) a sine comes out at its own level to 0.05 dB, and what is
    // not the sine (images above 11 kHz, aliases, rounding) stays 80 dB under
    // it (the rounding to 16 bits alone is 94 dB under): far below anything
    // heard next to speech at full level.
    struct Case {
        int from, to;
        double hz;
        int channels;
    };
    const Case cases[] = {
        {22050, 44100, 440, 1}, {22050, 44100, 3000, 1}, {22050, 44100, 9000, 2},
        {22050, 48000, 1000, 1}, {22050, 48000, 8000, 2}, {48000, 44100, 15000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " Hz to " + std::to_string(c.to) + " Hz, a sine of " +
                     std::to_string(c.hz) + " Hz");
        const double amplitude = 20000;
        const auto out = Resample(c.channels, c.from, c.to, Sine(c.from, c.hz, amplitude, 1.0, c.channels), 1024);
        for (int ch = 0; ch < 2; ++ch) {
            const Fit fit = FitSine(out, ch, c.to, c.hz);
            EXPECT_NEAR(Db(fit.amplitude / amplitude), 0, 0.05) << "side " << ch;
            EXPECT_LT(Db(fit.residual / (amplitude / std::sqrt(2))), -80) << "side " << ch;
        }
    }
    // Above the output's Nyquist frequency nothing may fold back down: a 23 kHz
    // sine at 48 kHz would alias to 21.1 kHz at 44 100 Hz.
    const auto folded = Resample(1, 48000, 44100, Sine(48000, 23000, 20000, 1.0, 1), 1024);
    double rr = 0;
    for (std::size_t i = folded.size() / 10; i < folded.size() * 9 / 10; ++i) rr += double(folded[i]) * folded[i];
    EXPECT_LT(Db(std::sqrt(rr / (folded.size() * 0.8)) / (20000 / std::sqrt(2))), -60);
}

TEST(SoundRates, PiecesOfAnySizeGiveTheSameFramesAndTheFirstFrameIsTheFirstInput) {
    std::vector<std::int16_t> in;
    for (int i = 0; i < 5000; ++i) in.push_back(static_cast<std::int16_t>((i * 7919) % 20001 - 10000));
    const auto whole = Resample(1, 22050, 44100, in, in.size());
    for (std::size_t piece : {1u, 3u, 1024u, 4999u}) EXPECT_EQ(Resample(1, 22050, 44100, in, piece), whole) << piece;
    // A constant stays that constant, on both sides.
    const auto flat = Resample(1, 22050, 44100, std::vector<std::int16_t>(3000, 1234), 700);
    ASSERT_EQ(flat.size(), 2u * 6000);
    for (std::size_t i = 200; i < 5800; ++i) ASSERT_TRUE(flat[2 * i] == 1234 && flat[2 * i + 1] == 1234) << i;
    // No delay: every second frame of a doubling is the input's frame at that
    // time (one frame late would be 6 % of the level off at 200 Hz).
    const auto low = Sine(22050, 200, 20000, 0.5, 1);
    const auto out = Resample(1, 22050, 44100, low, 512);
    double worst = 0;
    for (std::size_t k = 100; k < low.size() - 100; ++k) worst = std::max(worst, std::abs(double(out[4 * k]) - low[k]));
    EXPECT_LT(worst, 20000 * 0.002);
}

// ---------------------------------------------------------------- ALSA without a sound card

// Our own ALSA device as the default: a sound card in real time that writes
// what it plays to `capture` ("" keeps nothing), or one that never finishes
// opening. ALSA reads only this configuration while the object lives, and
// SDL_AUDIODRIVER is unset, as on a player's machine.
class AlsaTestDevice {
public:
    enum Kind { Plays, NeverOpens, UnderrunsTwiceASecond, None };
    explicit AlsaTestDevice(const std::string& capture, Kind kind = Plays) {
        std::string conf;
        if (kind != None) {
            conf = "pcm.!default { type rvtest; file \"" + capture + "\"" + (kind == NeverOpens ? "; hang true" : "") +
                   (kind == UnderrunsTwiceASecond ? "; underrun_after 22050" : "") +
                   " }\npcm_type.rvtest { lib \"" RV_ALSA_TEST_DEVICE "\" }\n";
        }
        WriteFile(dir_.File("asound.conf"), conf);
        config_.emplace("ALSA_CONFIG_PATH", dir_.File("asound.conf").c_str());
        driver_.emplace("SDL_AUDIODRIVER", nullptr);
    }

private:
    TempDir dir_{"rv-alsa"};
    std::optional<EnvVar> config_, driver_;
};

// ---------------------------------------------------------------- the scripted minute

struct Step {
    const char* what;
    std::function<void(QtSession&)> act;
    const char* sounding;  // the file heard afterwards; "blank.wav" and "" are silence
    int ms;                // how long it is listened to
};

void Press(QtSession& s, int element) { s.game.Click(FormId::MainForm, element); }
void Use(QtSession& s, int element) {
    Press(s, CmdUse);
    Press(s, element);
}

const std::vector<Step>& Script() {
    static const std::vector<Step> steps{
        {"the title sequence", [](QtSession& s) { s.game.Start(); }, "intro.wav", 5500},
        {"START GAME: the greeting, then the club",
         [](QtSession& s) {
             for (int i = 0; i < 4; ++i) s.game.Tick(FormId::FrmStart, EventTimer);
             s.game.Click(FormId::FrmStart, cmdStart);
             s.game.Tick(FormId::FrmStart, Timer2);
             s.game.Tick(FormId::FrmStart, Timer2);
         },
         "dance.wav", 6000},
        {"out of the club", [](QtSession& s) { Press(s, DownButton); }, "street.wav", 4000},
        {"along the street to the store", [](QtSession& s) { Press(s, LeftButton); }, "street.wav", 1500},
        {"into the store", [](QtSession& s) { Use(s, DSdoor); }, "store.wav", 5000},
        {"out of the store", [](QtSession& s) { Press(s, DownButton); }, "street.wav", 3500},
        {"into the lounge",
         [](QtSession& s) {
             for (int i = 0; i < 3; ++i) Press(s, RightButton);
             s.game.s.DoormanAdmits = true;  // the doorman's leave, without the story that earns it
             Use(s, Ldoor);
         },
         "lounge.wav", 5000},
        {"Music OFF", [](QtSession& s) { s.game.MenuClick(menuMusicOff); }, "blank.wav", 3500},
        {"out of the lounge with the music off", [](QtSession& s) { Press(s, DownButton); }, "blank.wav", 2500},
        {"Music ON in front of the lounge", [](QtSession& s) { s.game.MenuClick(menuMusicOn); }, "street.wav",
         4000},
        {"back into the club",
         [](QtSession& s) {
             Press(s, LeftButton);
             Press(s, LeftButton);
             Use(s, StrDoor);
         },
         "dance.wav", 5000},
        {"Music OFF in the club", [](QtSession& s) { s.game.MenuClick(menuMusicOff); }, "blank.wav", 2500},
        {"Music ON in the club", [](QtSession& s) { s.game.MenuClick(menuMusicOn); }, "dance.wav", 4500},
        {"Exit, Yes",
         [](QtSession& s) {
             s.answers = {BoxAnswer::Yes};
             s.game.MenuClick(menuExit);
         },
         "", 2000},
    };
    return steps;
}

struct Played {
    std::string device;
    std::vector<ui::SoundPlayer::Cue> cues;
    ui::SoundPlayer::Stats stats;
    int rate = 0;
    double seconds = 0;
};

// Plays the script on the real backend with whatever device the environment
// gives it, checking after each step which file sounds.
Played PlayScript() {
    Played run;
    QtSession s;
    EXPECT_TRUE(s.backend.SoundOpen());
    const ui::SoundPlayer* player = s.backend.Sound();
    run.rate = player->Rate();
    run.device = player->Device();
    const auto t0 = Clock::now();
    for (const Step& step : Script()) {
        step.act(s);
        // The change is heard in the next device buffer.
        QTest::qWait(150);
        const std::string playing = Base(player->Playing());
        // The silent sound played once is over in a tenth of a second.
        if (std::string(step.sounding) == "blank.wav") EXPECT_TRUE(playing == "blank.wav" || playing == "") << step.what;
        else EXPECT_EQ(playing, step.sounding) << step.what;
        const auto cues = player->Cues();
        EXPECT_TRUE(!cues.empty() && Base(cues.back().path) == step.sounding) << step.what;
        QTest::qWait(step.ms - 150);
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // Counted once the device is closed: a buffer made between reading the
    // count and closing would otherwise be in the capture but not in the count.
    s.backend.CloseSound();
    run.cues = player->Cues();
    run.stats = player->GetStats();
    return run;
}

// No underrun: every buffer the driver asked for was filled whole, none took
// longer to mix than it takes to play, and the buffer is 1024 to 2048 frames.
// (How evenly the dummy and disk drivers ask is their own business: they pace
// themselves by sleeping, and on a busy machine they fall behind the clock.)
void ExpectNoUnderruns(const Played& run) {
    const auto& st = run.stats;
    EXPECT_EQ(st.starved, 0u);
    EXPECT_EQ(st.slow, 0u) << "the slowest buffer took " << st.maxMixMs << " ms to mix; a buffer plays "
                           << st.bufferMs << " ms";
    EXPECT_GE(st.callbacks, static_cast<std::uint64_t>(20 * 1000 / st.bufferMs)) << "the device ran";
    EXPECT_EQ(st.frames, st.callbacks * static_cast<std::uint64_t>(std::lround(st.bufferMs * run.rate / 1000)));
    EXPECT_GE(st.bufferMs, 1000.0 * 1024 / run.rate - 0.01);
    EXPECT_LE(st.bufferMs, 1000.0 * 2048 / run.rate + 0.01);
    std::printf("%llu buffers of %.1f ms, mixing took at most %.2f ms, the driver's longest gap %.1f ms\n",
                static_cast<unsigned long long>(st.callbacks), st.bufferMs, st.maxMixMs, st.maxGapMs);
}

TEST(SoundPlayback, TheDummyDriverPlaysAMinuteOfSceneChangesWithoutUnderruns) {
    EnvVar driver("SDL_AUDIODRIVER", "dummy");
    const Played run = PlayScript();
    ASSERT_GT(run.rate, 0);
    ExpectNoUnderruns(run);
}

// ---------------------------------------------------------------- the capture

// A sound file as the device plays it: frame k from its start, at the device
// rate (resampled by straight lines when the file has another rate, which is
// only good enough to recognise it, not to match it sample for sample).
struct Source {
    int rate = 0, channels = 0;
    std::vector<std::int16_t> s;
    bool looped = false;

    std::int64_t Frames() const { return static_cast<std::int64_t>(s.size()) / channels; }
    double Raw(std::int64_t i, int ch) const {
        const std::int64_t n = Frames();
        if (looped) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return 0;
        return s[static_cast<std::size_t>(i * channels + std::min(ch, channels - 1))];
    }
    double At(std::int64_t k, int ch, int deviceRate) const {
        if (rate == deviceRate) return Raw(k, ch);
        const double pos = static_cast<double>(k) * rate / deviceRate;
        const auto i = static_cast<std::int64_t>(std::floor(pos));
        const double t = pos - static_cast<double>(i);
        return Raw(i, ch) * (1 - t) + Raw(i + 1, ch) * t;
    }
};

Source Load(const std::string& path) {
    Source src;
    WavStream wav;
    EXPECT_EQ(wav.Open(path), "") << path;
    src.rate = wav.Format().rate;
    src.channels = std::max(1, wav.Format().channels);
    src.s.resize(static_cast<std::size_t>(wav.Format().frames) * src.channels);
    wav.Read(src.s.data(), static_cast<std::size_t>(wav.Format().frames), false);
    // The title music and the greeting play once; the themes and the silence loop.
    src.looped = Base(path) != "intro.wav" && Base(path) != "hello.wav";
    return src;
}

// The same minute through each output: ALSA's default device (what a
// player's machine uses) and SDL's disk driver (what SDL_AUDIODRIVER=disk
// gives for listening to the game).
class SoundCapture : public ::testing::TestWithParam<std::string> {};

TEST_P(SoundCapture, AScriptedMinuteHasNoClicksTheRightThemesAndTrueSilence) {
    char tmpl[] = "/tmp/rv-capture-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string capture = dir + "/mix.raw";
    Played run;
    {
        std::optional<AlsaTestDevice> alsa;
        std::optional<EnvVar> driver, file, delay;
        if (GetParam() == "ALSA") {
            alsa.emplace(capture);
        } else {
            driver.emplace("SDL_AUDIODRIVER", "disk");
            file.emplace("SDL_DISKAUDIOFILE", capture.c_str());
            delay.emplace("SDL_DISKAUDIODELAY", nullptr);  // real time, as a sound card plays
        }
        run = PlayScript();
    }  // the device is closed: the capture is complete
    EXPECT_EQ(run.device, GetParam());
    ASSERT_GT(run.rate, 0);
    ExpectNoUnderruns(run);

    std::vector<std::int16_t> y;
    {
        std::ifstream in(capture, std::ios::binary | std::ios::ate);
        ASSERT_TRUE(in) << "the device wrote nothing";
        y.assign(static_cast<std::size_t>(in.tellg()) / 2, 0);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(y.data()), static_cast<std::streamsize>(y.size() * 2));
    }
    if (!std::getenv("RV_KEEP_CAPTURE")) fs::remove_all(dir);
    // SDL writes silence while the device is paused, before our first buffer
    // (ALSA only what it is given).
    const std::int64_t lead = static_cast<std::int64_t>(y.size() / 2) - static_cast<std::int64_t>(run.stats.frames);
    const auto buffer = static_cast<std::int64_t>(std::lround(run.stats.bufferMs * run.rate / 1000));
    ASSERT_TRUE(lead >= 0 && lead % buffer == 0 && lead <= 20 * buffer) << lead;
    ASSERT_TRUE(std::all_of(y.begin(), y.begin() + 2 * lead, [](std::int16_t v) { return v == 0; }));
    y.erase(y.begin(), y.begin() + 2 * lead);
    const auto total = static_cast<std::int64_t>(y.size() / 2);
    const int rate = run.rate;
    ASSERT_GT(total, rate * 30) << "the minute was played";
    if (std::getenv("RV_KEEP_CAPTURE")) {
        std::printf("capture kept in %s\n", capture.c_str());
        for (const auto& c : run.cues) std::printf("cue %llu %s\n", static_cast<unsigned long long>(c.frame), c.path.c_str());
    }
    auto Y = [&](std::int64_t n, int ch) -> double { return n < 0 || n >= total ? 0 : y[2 * n + ch]; };

    std::map<std::string, Source> sources;
    for (const auto& c : run.cues)
        if (!c.path.empty() && !sources.count(c.path)) sources[c.path] = Load(c.path);
    // A change is over 30 ms after it began: the longest ramp allowed.
    const auto settle = static_cast<std::int64_t>(0.030 * rate);

    // The music's own steps from sample to sample, away from any change.
    std::vector<double> steps;
    for (std::size_t i = 0; i < run.cues.size(); ++i) {
        const std::int64_t from = static_cast<std::int64_t>(run.cues[i].frame) + settle;
        const std::int64_t to = i + 1 < run.cues.size() ? static_cast<std::int64_t>(run.cues[i + 1].frame) : total;
        for (std::int64_t n = from + 1; n < to; ++n)
            for (int ch = 0; ch < 2; ++ch)
                if (Y(n, ch) != 0 || Y(n - 1, ch) != 0) steps.push_back(std::abs(Y(n, ch) - Y(n - 1, ch)));
    }
    ASSERT_GT(steps.size(), static_cast<std::size_t>(rate * 20));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const double p99 = steps[steps.size() * 99 / 100];
    ASSERT_GT(p99, 0);

    int changesWithSound = 0;
    for (std::size_t i = 0; i < run.cues.size(); ++i) {
        const auto& cue = run.cues[i];
        const std::int64_t f = static_cast<std::int64_t>(cue.frame);
        const std::int64_t end = i + 1 < run.cues.size() ? static_cast<std::int64_t>(run.cues[i + 1].frame) : total;
        const std::string name = cue.path.empty() ? "(stop)" : Base(cue.path);
        SCOPED_TRACE("change " + std::to_string(i) + " to " + name + " at " + std::to_string(double(f) / rate) + " s");
        const Source* now = cue.path.empty() ? nullptr : &sources[cue.path];
        const Source* before = nullptr;
        std::int64_t beforeStart = 0;
        if (i > 0 && !run.cues[i - 1].path.empty()) {
            before = &sources[run.cues[i - 1].path];
            beforeStart = static_cast<std::int64_t>(run.cues[i - 1].frame);
        }
        auto A = [&](std::int64_t n, int ch) { return before ? before->At(n - beforeStart, ch, rate) : 0.0; };
        auto B = [&](std::int64_t n, int ch) { return now ? now->At(n - f, ch, rate) : 0.0; };

        // 1. No click: through the change, a step larger than the music's own
        //    99th percentile comes only where one of the two sounds makes it
        //    itself (a ramp may add a little: at most full scale over 10 ms).
        const double rampSlack = 2.0 * 32768 / (0.010 * rate) + 2;
        const bool approximate = (before && before->rate != rate) || (now && now->rate != rate);
        double worst = 0;
        std::int64_t worstAt = f;
        for (std::int64_t n = f - 2; n < std::min(end, f + settle + 2); ++n) {
            for (int ch = 0; ch < 2; ++ch) {
                const double step = std::abs(Y(n, ch) - Y(n - 1, ch));
                double own = std::max(std::abs(A(n, ch) - A(n - 1, ch)), std::abs(B(n, ch) - B(n - 1, ch)));
                if (approximate) own *= 1.5;
                const double over = step - std::max(p99, own + rampSlack);
                if (over > worst) worst = over, worstAt = n;
            }
        }
        EXPECT_LE(worst, 0) << "a step of " << worst << " beyond the allowed at frame " << worstAt
                            << " (the music's 99th percentile step is " << p99 << ")";

        // 2. Afterwards, the right sound: the file itself, sample for sample, or
        //    all-zero silence for a stop and for the silent sound.
        const bool silent = !now || name == "blank.wav";
        if (!silent) ++changesWithSound;
        std::int64_t wrong = 0, firstWrong = -1, compared = 0;
        double dot = 0, yy = 0, bb = 0;
        for (std::int64_t n = f + settle; n < end; ++n) {
            const std::int64_t k = n - f;
            // A sound played once ramps into its end: leave its last 30 ms out.
            if (now && !now->looped && k * now->rate / rate >= now->Frames() - settle * now->rate / rate &&
                k * now->rate / rate < now->Frames() + settle)
                continue;
            for (int ch = 0; ch < 2; ++ch) {
                const double want = silent ? 0 : B(n, ch);
                ++compared;
                if (approximate && !silent) {
                    dot += Y(n, ch) * want, yy += Y(n, ch) * Y(n, ch), bb += want * want;
                } else if (Y(n, ch) != want) {
                    if (firstWrong < 0) firstWrong = n;
                    ++wrong;
                }
            }
        }
        if (approximate && !silent && bb > 0 && yy > 0) {
            EXPECT_GT(dot / std::sqrt(yy * bb), 0.9) << "does not sound like " << name;
        } else {
            EXPECT_EQ(wrong, 0) << wrong << " of " << compared << " samples differ from " << name
                                << ", the first at " << double(firstWrong) / rate << " s";
        }
    }
    EXPECT_GE(changesWithSound, 8);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SoundCapture, ::testing::Values("ALSA", "SDL"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// ---------------------------------------------------------------- a device that never answers

// A sound server that takes the connection and never says a word.
class SilentServer {
public:
    SilentServer() {
        char tmpl[] = "/tmp/rv-silent-XXXXXX";
        dir_ = ::mkdtemp(tmpl);
        path_ = dir_ + "/pulse.sock";
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 8) == 0;
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
        fs::remove_all(dir_);
    }
    bool Ok() const { return ok_; }
    const std::string& Path() const { return path_; }

private:
    std::string dir_, path_;
    int fd_ = -1;
    bool ok_ = false;
};

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The silence of a missing device, as the game's stderr tells it.
std::size_t Said(const std::string& err, const std::string& what) {
    std::size_t n = 0;
    for (auto at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
    return n;
}

TEST(SoundDevice, ADeviceThatNeverAnswersHoldsUpNothingAndTheGamesOwnStderrArrives) {
    // A sound server that takes SDL's connection and never replies, and ALSA's
    // default device that never finishes opening (a stuck driver or plugin).
    for (const std::string which : {"SDL's pulseaudio driver", "ALSA's default device"}) {
        SCOPED_TRACE(which);
        std::optional<SilentServer> server;
        std::optional<EnvVar> driver, where;
        std::optional<AlsaTestDevice> alsa;
        if (which.starts_with("SDL")) {
            server.emplace();
            ASSERT_TRUE(server->Ok());
            driver.emplace("SDL_AUDIODRIVER", "pulseaudio");
            const std::string address = "unix:" + server->Path();
            where.emplace("PULSE_SERVER", address.c_str());
        } else {
            alsa.emplace("", AlsaTestDevice::NeverOpens);
        }
        ::testing::internal::CaptureStderr();
        const auto start = Clock::now();
        double gaveUp = 0, played = 0;
        Clock::time_point leave;
        {
            QtSession s;
            // The audio libraries are now deep in opening the device.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::fprintf(stderr, "the game's own line\n");
            std::fflush(stderr);
            s.ToMainWindow();  // the title music, the greeting and the club theme are asked for meanwhile
            played = Since(start);
            EXPECT_FALSE(s.backend.SoundOpen());
            gaveUp = Since(start);
            s.answers = {BoxAnswer::Yes};
            leave = Clock::now();
            s.game.MenuClick(menuExit);
            EXPECT_TRUE(s.backend.Ended());
        }  // the backend and its sound player go
        const double exited = Since(leave);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("the game's own line\n"), std::string::npos) << err;
        EXPECT_EQ(Said(err, "without sound"), 1u) << err;
        EXPECT_EQ(Said(err, "did not answer within a second"), 1u) << err;
        EXPECT_LT(played, 0.9) << "the windows waited for the sound device";
        EXPECT_GT(gaveUp, 0.9);
        EXPECT_LT(gaveUp, 1.5);
        EXPECT_LT(exited, 0.5) << "the exit waited for the sound device";
    }
}

TEST(SoundDevice, AfterAnUnderrunTheAlsaDeviceIsStartedAgainAndNoMixedFrameIsLost) {
    // A card whose writer was late (the machine was busy) stops and reports
    // an underrun; the game starts it again and plays on.
    TempDir dir;
    const std::string capture = dir.File("mix.raw");
    WriteWav(dir.File("tone.wav"), 5.0);
    ui::SoundPlayer::Stats stats;
    {
        AlsaTestDevice device(capture, AlsaTestDevice::UnderrunsTwiceASecond);
        ui::SoundPlayer player(44100);
        ASSERT_TRUE(player.Open());
        EXPECT_EQ(player.Device(), "ALSA");
        player.Play(dir.File("tone.wav"), true);
        // Half a second of frames, then an underrun, each time over: four of them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        const auto before = player.GetStats().callbacks;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_GE(player.GetStats().callbacks, before + 5) << "the writing stopped at an underrun";
        EXPECT_EQ(player.Playing(), dir.File("tone.wav"));
        player.Close();
        stats = player.GetStats();
    }
    EXPECT_GT(stats.frames, 44100u * 2);
    EXPECT_EQ(fs::file_size(capture), stats.frames * 4) << "every frame mixed reached the device";
}

TEST(SoundDevice, OpensOnceTheStartWindowIsDrawnAndPlaysTheTitleMusicAskedForBefore) {
    // The sound libraries are loaded only once the first window is on screen:
    // not while the backend is made, nor while the start window is built and
    // drawn. The title music, asked for meanwhile, plays once the device is open.
    // The game's own start, without the test session's early start of the device.
    ui::QtBackend backend;
    Game game(backend);
    backend.Attach(game);
    EXPECT_EQ(backend.Sound(), nullptr);
    game.Start();
    EXPECT_EQ(backend.Sound(), nullptr);
    ASSERT_NE(backend.Window(FormId::FrmStart), nullptr);
    // Right after the window's first paint, well before the latest time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.Sound() != nullptr; }, ui::QtBackend::kSoundStartLatestMs / 2));
    ASSERT_TRUE(backend.SoundOpen());
    EXPECT_EQ(Base(backend.Sound()->Playing()), "intro.wav");
}

TEST(SoundDevice, OpensAllTheSameWhenNoWindowIsEverDrawn) {
    ui::QtBackend backend;
    backend.PlaySound("street.wav", true);
    const auto start = Clock::now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.Sound() != nullptr; }, 5000));
    EXPECT_GE(Since(start) * 1000, ui::QtBackend::kSoundStartLatestMs * 0.8);
    ASSERT_TRUE(backend.SoundOpen());
    EXPECT_EQ(Base(backend.Sound()->Playing()), "street.wav");
}

TEST(SoundDevice, WithNoDeviceAnywhereTheGamePlaysSilentlySaysSoOnceAndWaitsForNothing) {
    // ALSA has no default device, and SDL, tried next, finds none either.
    AlsaTestDevice none("", AlsaTestDevice::None);
    ::testing::internal::CaptureStderr();
    Clock::time_point leave;
    double known = 0;
    {
        QtSession s;
        const auto start = Clock::now();
        EXPECT_FALSE(s.backend.SoundOpen());
        known = Since(start);
        s.ToMainWindow();
        EXPECT_EQ(s.backend.Sound()->Playing(), "");
        s.answers = {BoxAnswer::Yes};
        leave = Clock::now();
        s.game.MenuClick(menuExit);
        EXPECT_TRUE(s.backend.Ended());
    }
    const double exited = Since(leave);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Said(err, "without sound"), 1u) << err;
    EXPECT_EQ(Said(err, "ALSA lib"), 0u) << "ALSA keeps quiet: " << err;
    EXPECT_EQ(Said(err, "the default ALSA device"), 1u) << err;
    EXPECT_LT(known, 0.9) << "a missing device is known at once, not after the deadline";
    EXPECT_LT(exited, 0.5);
}

}  // namespace
}  // namespace rv::testing
