// An ALSA device for the tests and the bench, on machines without a sound
// card: it takes frames at its rate in real time, as a card does (ALSA's own
// null device takes them as fast as they come), and writes what it is given
// to a file of raw frames. Loaded by ALSA from a configuration of our own:
//
//   pcm.!default { type rvtest; file "/tmp/mix.raw" }   # file "" keeps nothing
//   pcm_type.rvtest { lib "/path/to/libasound_module_pcm_rvtest.so" }
//
// With `hang true` it never finishes opening: a device that never answers.
// With `underrun_after N` it reports an underrun each time N frames have
// played since it was last prepared, as a card does when its writer is late.
// It wakes its writer once a period, as a card's interrupt does; when the
// writer is late it waits for it rather than running dry (no underruns, so
// a busy test machine does not change what is captured).
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Device {
    snd_pcm_ioplug_t io{};
    int timer = -1;
    std::FILE* out = nullptr;
    std::uint64_t written = 0;  // frames taken since the last prepare
    std::uint64_t atStart = 0;  // frames played when the clock last started
    timespec start{};
    bool running = false;
    std::uint64_t underrunAfter = 0;  // 0: never
    long periodNs = 0;
};

Device* Of(snd_pcm_ioplug_t* io) { return static_cast<Device*>(io->private_data); }

std::int64_t Ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

void StartClock(Device* d) {
    ::clock_gettime(CLOCK_MONOTONIC, &d->start);
    d->atStart = d->written;
    // The period's length rounded up, so a wake-up never finds a period
    // short of a frame.
    d->periodNs = static_cast<long>((static_cast<std::int64_t>(d->io.period_size) * 1000000000 + d->io.rate - 1) /
                                    d->io.rate);
    itimerspec spec{};
    spec.it_interval.tv_sec = d->periodNs / 1000000000;
    spec.it_interval.tv_nsec = d->periodNs % 1000000000;
    spec.it_value = spec.it_interval;
    ::timerfd_settime(d->timer, 0, &spec, nullptr);
}

std::uint64_t Played(Device* d) {
    if (!d->running) return d->atStart;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t played =
        d->atStart + static_cast<std::uint64_t>((Ns(now) - Ns(d->start)) * static_cast<std::int64_t>(d->io.rate) / 1000000000);
    if (played <= d->written) return played;
    // The writer is late: the device waits for it from now on.
    StartClock(d);
    return d->written;
}

int Start(snd_pcm_ioplug_t* io) {
    Device* d = Of(io);
    d->running = true;
    StartClock(d);
    return 0;
}

int Stop(snd_pcm_ioplug_t* io) {
    Device* d = Of(io);
    d->atStart = Played(d);
    d->running = false;
    itimerspec off{};
    ::timerfd_settime(d->timer, 0, &off, nullptr);
    return 0;
}

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
    Device* d = Of(io);
    const std::uint64_t played = Played(d);
    if (d->running && d->underrunAfter > 0 && played >= d->underrunAfter) return -EPIPE;
    return static_cast<snd_pcm_sframes_t>(played);
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size) {
    Device* d = Of(io);
    if (d->out) {
        const char* at = static_cast<const char*>(areas[0].addr) + (areas[0].first + offset * areas[0].step) / 8;
        std::fwrite(at, 4, size, d->out);
        std::fflush(d->out);
    }
    d->written += size;
    return static_cast<snd_pcm_sframes_t>(size);
}

int Prepare(snd_pcm_ioplug_t* io) {
    Device* d = Of(io);
    d->written = 0;
    d->atStart = 0;
    d->running = false;
    return 0;
}

int PollRevents(snd_pcm_ioplug_t* io, pollfd* pfd, unsigned int nfds, unsigned short* revents) {
    std::uint64_t ticks = 0;
    if (nfds > 0 && (pfd[0].revents & POLLIN)) (void)!::read(Of(io)->timer, &ticks, sizeof ticks);
    *revents = nfds > 0 && (pfd[0].revents & POLLIN) ? POLLOUT : 0;
    return 0;
}

int Close(snd_pcm_ioplug_t* io) {
    Device* d = Of(io);
    if (d->out) std::fclose(d->out);
    ::close(d->timer);
    delete d;
    return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
    snd_pcm_ioplug_callback_t c{};
    c.start = Start;
    c.stop = Stop;
    c.pointer = Pointer;
    c.transfer = Transfer;
    c.prepare = Prepare;
    c.poll_revents = PollRevents;
    c.close = Close;
    return c;
}();

}  // namespace

extern "C" SND_PCM_PLUGIN_DEFINE_FUNC(rvtest) {
    (void)root;
    std::string file;
    bool hang = false;
    long underrunAfter = 0;
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* n = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(n, &id) < 0) continue;
        if (!std::strcmp(id, "comment") || !std::strcmp(id, "type") || !std::strcmp(id, "hint")) continue;
        if (!std::strcmp(id, "file")) {
            const char* s = nullptr;
            if (snd_config_get_string(n, &s) < 0) return -EINVAL;
            file = s;
        } else if (!std::strcmp(id, "hang")) {
            hang = snd_config_get_bool(n) > 0;
        } else if (!std::strcmp(id, "underrun_after")) {
            if (snd_config_get_integer(n, &underrunAfter) < 0 || underrunAfter < 0) return -EINVAL;
        } else {
            return -EINVAL;
        }
    }
    if (stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;
    while (hang) ::pause();

    auto* d = new Device;
    d->timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (!file.empty()) d->out = std::fopen(file.c_str(), "wb");
    if (d->timer < 0 || (!file.empty() && !d->out)) {
        if (d->out) std::fclose(d->out);
        if (d->timer >= 0) ::close(d->timer);
        delete d;
        return -ENODEV;
    }
    d->underrunAfter = static_cast<std::uint64_t>(underrunAfter);
    d->io.version = SND_PCM_IOPLUG_VERSION;
    d->io.name = "rvtest";
    d->io.callback = &kCallbacks;
    d->io.private_data = d;
    d->io.poll_fd = d->timer;
    d->io.poll_events = POLLIN;
    d->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
    int e = snd_pcm_ioplug_create(&d->io, name, stream, mode);
    if (e < 0) {
        Close(&d->io);
        return e;
    }
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned int format[] = {SND_PCM_FORMAT_S16_LE};
    if ((e = snd_pcm_ioplug_set_param_list(&d->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
        (e = snd_pcm_ioplug_set_param_list(&d->io, SND_PCM_IOPLUG_HW_FORMAT, 1, format)) < 0 ||
        (e = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_CHANNELS, 2, 2)) < 0 ||
        (e = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_RATE, 8000, 192000)) < 0 ||
        (e = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 256, 1 << 20)) < 0 ||
        (e = snd_pcm_ioplug_set_param_minmax(&d->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0) {
        snd_pcm_ioplug_delete(&d->io);
        return e;
    }
    *pcmp = d->io.pcm;
    return 0;
}

extern "C" {
SND_PCM_PLUGIN_SYMBOL(rvtest);
}
