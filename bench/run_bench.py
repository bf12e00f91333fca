#!/usr/bin/env python3
"""Start-up, memory and idle cost of the game against a bare Qt window, plus
the in-process scene-change time and the headless figures, in one run.

    python3 bench/run_bench.py --build build [--runs 5] [--baseline OTHER_BUILD]
    python3 bench/run_bench.py --build build --startup-only [--baseline OLD] [--first-click] [--runs 9]

With --startup-only only the start-up is taken, the bare window, the game and
(with --baseline) the game of another build interleaved round by round, each
round in a turned order; --first-click also times a click on START GAME to the
painted main window.

Needs Xvfb, xdotool and a build of the tree (the game, bench/, the tests'
support library and the tables.json the build prints). Every X measurement
runs on a private Xvfb display started by the tests' driver
(tests/support/xdriver.py), without a window manager. Paint times come from
the X server's DAMAGE reports on a connection the script blocks on
(xwatch.py), never from polling the screen.

The sound takes the path it takes on a player's machine: ALSA's default
device, here a device of the tests' own that plays in real time without a
sound card (tests/qt/alsa_test_device.cpp), from an ALSA configuration the
script writes; SDL_AUDIODRIVER is unset. With --baseline, the game of another
build (the game before a change) is played in every round too, interleaved.
"""
import argparse
import atexit
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'support'))
from xwatch import XWatch, MAP_NOTIFY, UNMAP_NOTIFY, DESTROY_NOTIFY  # noqa: E402
from xdriver import DriverError, Places, XSession  # noqa: E402

# The start window's size and the main window's client area (under its menu
# bar), in pixels: read from the build's tables.json when the bench starts.
START_SIZE = MAIN_CLIENT = None
TITLE_SEQUENCE_S = 16.0        # START GAME shows after the third title card
DOUBLE_CLICK_GAP_S = 0.45      # Qt's double-click interval is 400 ms
CLK_TCK = os.sysconf('SC_CLK_TCK')
DANCE_SECONDS = 20.0           # long enough for 47 steps of the light show
# The environment the game and the bare window start with (set in main()).
SOUND_ENV = {}


class BenchError(Exception):
    pass


# ------------------------------------------------------------------ helpers

def median(xs):
    return statistics.median(xs) if xs else float('nan')


def stop(proc):
    XSession.end(proc)


def vm_hwm_kib(pid):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith('VmHWM:'):
                return int(line.split()[1])
    raise BenchError('no VmHWM for %d' % pid)


# Kinds of mapping, for the breakdown of the resident memory: a library goes
# by its file name, data files by their place.
SOUND_LIBS = ('libSDL2', 'libpulse', 'libasound', 'libsndfile', 'libFLAC', 'libvorbis', 'libogg', 'libopus',
              'libmpg123', 'libmp3lame', 'libsamplerate', 'libdecor', 'libdrm', 'libgbm', 'libwayland',
              'libxkbcommon.so', 'libasyncns', 'libdbus-1', 'libsystemd', 'libapparmor', 'libgcrypt',
              'libgpg-error', 'liblz4', 'libzstd', 'liblzma', 'libcap', 'libXss', 'libXcursor', 'libXi.',
              'libXrandr', 'libXfixes', 'libXrender', 'libXext', 'libXinerama', 'libXxf86vm', 'libexpat',
              'libffi', 'libX11.so', 'libxcb.so', 'libXau', 'libXdmcp', 'libbsd', 'libmd')


def mapping_kind(path, exe):
    name = os.path.basename(path)
    if path == exe:
        return 'binary'
    if path in ('[heap]', '') or path.startswith('[anon'):
        return 'heap'
    if path.startswith('[stack'):
        return 'stack'
    if path.startswith('['):
        return 'kernel'
    if '/fonts/' in path or name.endswith(('.ttf', '.otf', '.pcf', '.pcf.gz', '.fon')) or 'fontconfig' in path:
        return 'fonts'
    if name.startswith('libQt6') or '/qt6/plugins/' in path:
        return 'Qt'
    if name.endswith('.so') or '.so.' in name:
        return 'libraries'
    return 'files'


def rss_by_kind(pid, exe):
    """Resident KiB of a process now, by kind of mapping, and the libraries by name."""
    kinds, libs, path = {}, {}, None
    with open('/proc/%d/smaps' % pid) as f:
        for line in f:
            first = line.split(None, 1)[0]
            if '-' in first and not first.endswith(':'):
                parts = line.split(None, 5)
                path = parts[5].strip() if len(parts) > 5 else ''
            elif first == 'Rss:':
                kib = int(line.split()[1])
                kind = mapping_kind(path, exe)
                kinds[kind] = kinds.get(kind, 0) + kib
                if kind in ('Qt', 'libraries'):
                    libs[os.path.basename(path)] = libs.get(os.path.basename(path), 0) + kib
    return kinds, libs


def sound_path(libs):
    """Which sound stack a process has loaded."""
    if any(n.startswith('libSDL2') for n in libs):
        return 'SDL'
    return 'ALSA' if any(n.startswith('libasound') for n in libs) else 'none'


def split_sound(kinds, libs, bare_libs):
    """Moves the libraries the bare window does not load and the sound stack
    brings (SDL2 and what it links) from 'libraries' to 'sound'."""
    sound = sum(kib for name, kib in libs.items()
                if name not in bare_libs and name.startswith(SOUND_LIBS))
    kinds = dict(kinds)
    kinds['sound'] = sound
    kinds['libraries'] = kinds.get('libraries', 0) - sound
    return kinds


def thread_cpu(pid):
    """What each thread of a process has used so far, by thread id: its name,
    CPU time in nanoseconds (the scheduler's own sum, `schedstat`), the same in
    whole clock ticks (`stat`, utime + stime), and its voluntary (it slept:
    a wake-up each) and involuntary context switches."""
    out = {}
    for task in glob.glob('/proc/%d/task/*' % pid):
        try:
            with open(task + '/stat') as f:
                text = f.read()
            with open(task + '/schedstat') as f:
                ns = int(f.read().split()[0])
            with open(task + '/status') as f:
                status = dict(line.split(':', 1) for line in f if ':' in line)
        except (OSError, ValueError):
            continue  # the thread has ended
        name = text[text.index('(') + 1:text.rindex(')')]
        fields = text[text.rindex(')') + 2:].split()
        ticks = int(fields[11]) + int(fields[12])
        out[int(os.path.basename(task))] = (name, ns, ticks, int(status['voluntary_ctxt_switches']),
                                            int(status['nonvoluntary_ctxt_switches']))
    return out


def process_cpu_ns(pid):
    """The whole process's CPU time in nanoseconds, threads that have ended
    included, from the kernel's CPU clock of the process (exact to the
    moment, where a running thread's schedstat may lag by a tick)."""
    return time.clock_gettime_ns(((~pid) << 3) | 2)


def cpu_over(pid, seconds):
    """CPU used over `seconds`, as % of one core: the total, and per thread
    name {'cpu': %, 'ticks': % counted in whole ticks, 'wakeups': voluntary
    context switches a second, 'preempted': involuntary ones a second}."""
    before, total0, t0 = thread_cpu(pid), process_cpu_ns(pid), time.monotonic()
    time.sleep(seconds)
    after, total1, t1 = thread_cpu(pid), process_cpu_ns(pid), time.monotonic()
    span = t1 - t0
    per = {}
    for tid, (name, ns, ticks, vol, invol) in after.items():
        _, ns0, ticks0, vol0, invol0 = before.get(tid, (name, 0, 0, 0, 0))
        row = per.setdefault(name, {'cpu': 0.0, 'ticks': 0.0, 'wakeups': 0.0, 'preempted': 0.0})
        row['cpu'] += 100.0 * (ns - ns0) / 1e9 / span
        row['ticks'] += 100.0 * (ticks - ticks0) / CLK_TCK / span
        row['wakeups'] += (vol - vol0) / span
        row['preempted'] += (invol - invol0) / span
    total = 100.0 * (total1 - total0) / 1e9 / span
    return total, per


def thread_medians(runs):
    """Per thread name, the median of each figure over runs of cpu_over."""
    names = sorted(set().union(*runs))
    return {n: {k: median([r.get(n, {}).get(k, 0.0) for r in runs]) for k in ('cpu', 'ticks', 'wakeups', 'preempted')}
            for n in names}


def threads_line(per):
    """The busy threads, busiest first: CPU exact, CPU in whole ticks, wake-ups a second."""
    busy = [(n, r) for n, r in per.items() if r['cpu'] >= 0.001 or r['wakeups'] >= 0.1]
    return ', '.join('%s %.3f %% (ticks %.1f %%, %.1f wake-ups/s)' % (n, r['cpu'], r['ticks'], r['wakeups'])
                     for n, r in sorted(busy, key=lambda kv: -kv[1]['cpu'])) or 'none busy'


def window_name(xs, win):
    return xs.window_info('0x%x' % win)[0]


# ------------------------------------------------------------------ X runs

class Session:
    """One program on the private display, watched through DAMAGE reports."""

    def __init__(self, watch, xs, argv, env=None):
        self.watch, self.xs = watch, xs
        watch.drain()
        self.t0 = time.monotonic()
        # Nothing of the caller's toolkit or sound settings: the same start for
        # the game and the bare window. The sound goes where a player's does
        # (SOUND_ENV, set in main()) unless `env` says otherwise.
        env = SOUND_ENV if env is None else env
        self.proc = xs.launch(argv, env=env, stderr=subprocess.PIPE,
                              unset=[k for k in xs.env if k.startswith(('QT_', 'SDL_', 'ALSA_')) and
                                     k != 'QT_QPA_PLATFORM' and k not in env])

    def first_paint(self, size):
        got = self.watch.wait_first_paint(size[0], size[1], timeout=30)
        if got is None:
            raise BenchError('%s: no painted %dx%d window' % (self.proc.args[0], *size))
        t, win = got
        return t - self.t0, win

    def wait_map(self, pred, what, timeout=20):
        found = self.watch.wait_event(
            lambda code, win, geo: code == MAP_NOTIFY and geo is not None and pred(win, geo), timeout)
        if found is None:
            raise BenchError('timed out waiting for ' + what)
        return found

    def wait_gone(self, target, timeout=10, fail=True):
        found = self.watch.wait_event(
            lambda code, win, geo: code in (UNMAP_NOTIFY, DESTROY_NOTIFY) and win == target, timeout)
        if found is None and fail:
            raise BenchError('window %d did not close' % target)
        return found is not None

    def close(self):
        stop(self.proc)


def enter_main_window(s, xs, route):
    """Waits for the start window, presses START GAME once the title sequence
    has played, and returns the start-up time, the main window and a click at
    a point of its client area."""
    startup, start_win = s.first_paint(START_SIZE)
    start_click = route[0]
    assert start_click['form'] == 'start'
    time.sleep(max(0.0, s.t0 + TITLE_SEQUENCE_S + 0.5 - time.monotonic()))
    xs.xdotool('mousemove', '--window', start_win, start_click['x'], start_click['y'], 'click', 1)
    main_win, geo = s.wait_map(lambda win, g: g[2] == MAIN_CLIENT[0] and g[3] >= MAIN_CLIENT[1],
                               'the main window')
    top = geo[3] - MAIN_CLIENT[1]  # the menu bar sits above the client area
    last = [None, 0.0]

    def click(x, y):
        if last[0] == (x, y):
            time.sleep(max(0.0, last[1] + DOUBLE_CLICK_GAP_S - time.monotonic()))
        xs.xdotool('mousemove', '--window', main_win, x, y + top, 'click', 1)
        last[0], last[1] = (x, y), time.monotonic()

    click.forget = lambda: last.__setitem__(0, None)
    time.sleep(0.5)
    return startup, main_win, click


def on_dance_floor(s, places, click, seconds, during=None):
    """Walks from the lobby onto the dance floor, lets the light show settle in
    and measures `seconds` of it; `during(pid)` runs alongside, if given. The
    pointer stays where it clicked, on the arrow, as a player's would."""
    # The dance floor lies right of the lobby; its way back is the left arrow.
    click(*places.click('MainForm', 'RightButton'))   # the light show running
    time.sleep(1.0)
    if during is None:
        return cpu_over(s.proc.pid, seconds)
    import threading
    side = threading.Thread(target=during, args=(s.proc.pid,))
    side.start()
    try:
        return cpu_over(s.proc.pid, seconds)
    finally:
        side.join()


def play_game(watch, xs, game, places, route, seconds):
    """One run of the real game: start-up time, CPU on the dance floor, then the
    whole route to the ending window, and the peak RSS at its end."""
    s = Session(watch, xs, [game])
    try:
        startup, main_win, click = enter_main_window(s, xs, route)
        cpu, per_thread = on_dance_floor(s, places, click, seconds)
        click(*places.click('MainForm', 'LeftButton'))    # back to the lobby, where the route begins
        for step in route[1:]:
            if step['form'] != 'main':
                raise BenchError('the route clicks a window the script does not know: %r' % step)
            click(step['x'], step['y'])
            for title in step['boxes']:
                box, _ = s.wait_map(lambda win, g: win != main_win, 'the box "%s"' % title)
                name = window_name(xs, box)
                if name != title:
                    raise BenchError('expected the box "%s", got "%s"' % (title, name))
                # Return on the box, through the keyboard focus the way a key
                # press of the player arrives. A key that comes before Qt has
                # made the new box active is lost, so it is pressed again.
                for attempt in range(5):
                    xs.xdotool('windowfocus', '--sync', box, 'key', 'Return', check=False)
                    if s.wait_gone(box, timeout=2, fail=attempt == 4):
                        break
                click.forget()
            if step['ending']:
                end, _ = s.wait_map(lambda win, g: win != main_win, 'the ending window')
                name = window_name(xs, end)
                if name != 'Good going!':
                    raise BenchError('expected the ending window, got "%s"' % name)
            elif not step['boxes']:
                time.sleep(0.05)
        time.sleep(0.5)
        if s.proc.poll() is not None:
            raise BenchError('the game ended during the walk: ' + s.proc.stderr.read().decode())
        hwm = vm_hwm_kib(s.proc.pid)
        return startup, hwm, cpu, per_thread, rss_by_kind(s.proc.pid, os.path.realpath(game))
    finally:
        s.close()


def bare_run(watch, xs, bare, seconds):
    """The bare window: its start-up time (frameless, the start window's size),
    then a second one at the main window's client size for memory and idle CPU."""
    s = Session(watch, xs, [bare, '%dx%d' % START_SIZE, 'frameless'])
    try:
        startup, _ = s.first_paint(START_SIZE)
    finally:
        s.close()
    s = Session(watch, xs, [bare, '%dx%d' % MAIN_CLIENT])
    try:
        s.first_paint(MAIN_CLIENT)
        time.sleep(1.0)
        cpu, per_thread = cpu_over(s.proc.pid, seconds)
        hwm = vm_hwm_kib(s.proc.pid)
        return startup, hwm, cpu, per_thread, rss_by_kind(s.proc.pid, os.path.realpath(bare))
    finally:
        s.close()


def startup_run(watch, xs, game, start_click=None):
    """The game up to its first painted start window, then closed; with
    `start_click`, first the click on START GAME, timed from the moment the
    click is sent to the first paint of the main window."""
    s = Session(watch, xs, [game])
    try:
        startup, start_win = s.first_paint(START_SIZE)
        if start_click is None:
            return startup, None
        time.sleep(max(0.0, s.t0 + TITLE_SEQUENCE_S + 0.5 - time.monotonic()))
        watch.drain()
        t = time.monotonic()
        xs.xdotool('mousemove', '--window', start_win, start_click['x'], start_click['y'], 'click', 1)
        got = watch.wait_first_paint(MAIN_CLIENT[0], MAIN_CLIENT[1], 20, taller=True)
        if got is None:
            raise BenchError('%s: no painted main window after START GAME' % game)
        return startup, got[0] - t
    finally:
        s.close()


def startup_only(watch, xs, games, bare, runs, start_click):
    """Start-up figures alone: the bare window and each game once a round, the
    order turned by one every round so that none always goes first."""
    # Without a session bus the bare window's accessibility bridge has libdbus
    # start one (dbus-launch) before its first paint; the game tells every bus
    # client there is none. 'bare-nobus' is the bare window told the same.
    names = ['bare', 'bare-nobus'] + list(games)
    times = {n: [] for n in names}
    clicks = {n: [] for n in games}
    for i in range(runs):
        order = names[i % len(names):] + names[:i % len(names)]
        for name in order:
            if name.startswith('bare'):
                s = Session(watch, xs, [bare, '%dx%d' % START_SIZE, 'frameless'],
                            env=dict(SOUND_ENV, DBUS_SESSION_BUS_ADDRESS='disabled:') if name == 'bare-nobus' else None)
                try:
                    times[name].append(s.first_paint(START_SIZE)[0])
                finally:
                    s.close()
            else:
                startup, click = startup_run(watch, xs, games[name], start_click)
                times[name].append(startup)
                if click is not None:
                    clicks[name].append(click)
        print('  round %d: ' % (i + 1) + ', '.join(
            '%s %.1f ms' % (n, times[n][-1] * 1000) for n in names) +
            ''.join(', %s START GAME %.1f ms' % (n, clicks[n][-1] * 1000) for n in games if clicks[n]),
            file=sys.stderr)
    return times, clicks


# ------------------------------------------------------------------ in-process and headless

def run_json(argv, env=None):
    out = subprocess.run(argv, env=env, check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def timed(argv, env=None):
    t0 = time.monotonic()
    r = subprocess.run(argv, env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise BenchError('%s failed:\n%s' % (argv[0], r.stdout[-2000:] + r.stderr[-2000:]))
    return time.monotonic() - t0


def find_explore(build):
    for pattern in ('tests/explore/*explore*', 'tests/explore/*', 'bin/*explore*'):
        for path in sorted(glob.glob(os.path.join(build, pattern))):
            if os.path.isfile(path) and os.access(path, os.X_OK):
                return path
    return None


# ------------------------------------------------------------------ main

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', default='build', help='the build directory (default: build)')
    ap.add_argument('--runs', type=int, default=5, help='runs of each X measurement (at least 5)')
    ap.add_argument('--json', help='also write the figures to this file')
    ap.add_argument('--dance-seconds', type=float, default=DANCE_SECONDS,
                    help='how long the CPU on the dance floor is measured (default: %(default)s)')
    ap.add_argument('--walk-only', action='store_true',
                    help='only the X runs (start-up, memory, CPU), not the in-process and headless figures')
    ap.add_argument('--baseline', help='another build whose game is played in every round as well, interleaved')
    ap.add_argument('--startup-only', action='store_true', help='take the start-up figure alone')
    ap.add_argument('--first-click', action='store_true',
                    help='with --startup-only: also time a click on START GAME to the painted main window')
    args = ap.parse_args()
    runs = max(5, args.runs)
    build = os.path.abspath(args.build)
    game = os.path.join(build, 'platform/qt/rocco-velvet')
    bare = os.path.join(build, 'bench/rv-bare-window')
    repaint = os.path.join(build, 'bench/rv-bench-repaint')
    headless = os.path.join(build, 'bench/rv-bench-headless')
    for exe in (game, bare) if args.startup_only else (game, bare, repaint, headless):
        if not os.access(exe, os.X_OK):
            raise BenchError('missing %s: build the tree first' % exe)
    old_game = old_repaint = None
    if args.baseline and not args.startup_only:
        old_game = os.path.join(os.path.abspath(args.baseline), 'platform/qt/rocco-velvet')
        old_repaint = os.path.join(os.path.abspath(args.baseline), 'bench/rv-bench-repaint')
        for exe in (old_game, old_repaint):
            if not os.access(exe, os.X_OK):
                raise BenchError('missing %s: build the baseline first' % exe)
    device = os.path.join(build, 'tests/qt/libasound_module_pcm_rvtest.so')
    if not os.path.exists(device):
        raise BenchError('missing %s: build the tests too (the sound device of the bench)' % device)
    conf_dir = tempfile.mkdtemp(prefix='rv-bench-alsa-')
    atexit.register(shutil.rmtree, conf_dir, True)
    conf = os.path.join(conf_dir, 'asound.conf')
    with open(conf, 'w') as f:
        f.write('pcm.!default { type rvtest; file "" }\npcm_type.rvtest { lib "%s" }\n' % device)
    SOUND_ENV['ALSA_CONFIG_PATH'] = conf
    if args.startup_only:
        return main_startup(args, runs, build, game, bare)

    route = [json.loads(line) for line in
             subprocess.run([headless, 'route'], check=True, capture_output=True, text=True).stdout.splitlines()]
    rooms = {step['room'] for step in route if step['form'] == 'main'} | {2}
    figures = {}
    places = Places(os.path.join(build, 'tables.json'))
    global START_SIZE, MAIN_CLIENT
    START_SIZE = (places.form('FrmStart')['w'], places.form('FrmStart')['h'])
    MAIN_CLIENT = (places.form('MainForm')['w'], places.form('MainForm')['h'])

    base_env = {k: v for k, v in os.environ.items() if not k.startswith(('QT_', 'SDL_'))}
    watch = None
    # No window manager: what is timed is the game and the X server alone.
    with XSession(wm=False) as xs:
        try:
            watch = XWatch(xs.display)
            # One unmeasured run of each warms the file cache.
            bare_run(watch, xs, bare, 1.0)
            s = Session(watch, xs, [game])
            s.first_paint(START_SIZE)
            s.close()
            g, b, o = [], [], []
            for i in range(runs):
                b.append(bare_run(watch, xs, bare, args.dance_seconds))
                g.append(play_game(watch, xs, game, places, route, args.dance_seconds))
                print('  run %d: start-up %.0f / %.0f ms, peak RSS %.1f / %.1f MiB, CPU %.3f / %.3f %% (%s), sound %s' % (
                    i + 1, g[-1][0] * 1000, b[-1][0] * 1000, g[-1][1] / 1024, b[-1][1] / 1024,
                    g[-1][2], b[-1][2], threads_line(g[-1][3]), sound_path(g[-1][4][1])), file=sys.stderr)
                if old_game:
                    o.append(play_game(watch, xs, old_game, places, route, args.dance_seconds))
                    print('         baseline: start-up %.0f ms, peak RSS %.1f MiB, CPU %.3f %% (%s), sound %s' % (
                        o[-1][0] * 1000, o[-1][1] / 1024, o[-1][2], threads_line(o[-1][3]),
                        sound_path(o[-1][4][1])), file=sys.stderr)
        finally:
            if watch:
                watch.close()

    figures['startup_ms'] = {'game': median([r[0] for r in g]) * 1000, 'bare': median([r[0] for r in b]) * 1000}
    figures['peak_rss_mib'] = {'game': median([r[1] for r in g]) / 1024, 'bare': median([r[1] for r in b]) / 1024}
    figures['dance_floor_cpu_pct'] = {'game': median([r[2] for r in g]), 'bare': median([r[2] for r in b]),
                                      'seconds': args.dance_seconds,
                                      'game_threads': thread_medians([r[3] for r in g]),
                                      'bare_threads': thread_medians([r[3] for r in b])}
    figures['rooms_walked'] = len(rooms)
    figures['sound_path'] = sorted({sound_path(r[4][1]) for r in g})
    # Resident memory by kind of mapping, at the end of the walk (the game)
    # and of the idle stretch (the bare window); medians by kind.
    bare_libs = set().union(*(set(r[4][1]) for r in b))
    game_kinds = [split_sound(r[4][0], r[4][1], bare_libs) for r in g]
    bare_kinds = [split_sound(r[4][0], r[4][1], bare_libs) for r in b]
    all_kinds = sorted(set().union(*game_kinds, *bare_kinds))
    figures['rss_by_kind_mib'] = {
        k: {'game': median([x.get(k, 0) for x in game_kinds]) / 1024,
            'bare': median([x.get(k, 0) for x in bare_kinds]) / 1024} for k in all_kinds}
    extra = {}
    for r in g:
        for name, kib in r[4][1].items():
            if name not in bare_libs:
                extra.setdefault(name, []).append(kib)
    figures['libraries_not_in_bare_kib'] = {n: median(v) for n, v in sorted(extra.items(), key=lambda kv: -median(kv[1]))}

    rp, old_rp = [], []
    if not args.walk_only:
        off_env = dict(base_env, QT_QPA_PLATFORM='offscreen', **SOUND_ENV)
        for _ in range(runs):
            rp.append(run_json([repaint, '10'], off_env))
            if old_repaint:
                old_rp.append(run_json([old_repaint, '10'], off_env))
        # With no pause between clicks nothing is decoded ahead: every re-decode
        # falls on a click, the worst case for the slowest click.
        rapid = [run_json([repaint, '10', '0'], off_env) for _ in range(runs)]
        figures['scene_change_ms'] = {
            'median': median([r['median_ms'] for r in rp]),
            'first_visit': median([r['first_visit_median_ms'] for r in rp]),
            'revisit': median([r['revisit_median_ms'] for r in rp]),
            'max': max(r['max_ms'] for r in rp),
            'scene_decodes': rp[0]['scene_decodes'],
            'decodes_on_revisits': sum(r['decodes_on_revisits'] for r in rp),
            'rapid_median': median([r['median_ms'] for r in rapid]),
            'rapid_max': max(r['max_ms'] for r in rapid),
            'rapid_decodes_on_revisits': median([r['decodes_on_revisits'] for r in rapid]),
        }
        pt = [run_json([headless, 'playthrough', '50']) for _ in range(runs)]
        figures['headless_playthrough_ms'] = median([r['median_ms'] for r in pt])
    if old_game:
        old_kinds = [split_sound(r[4][0], r[4][1], bare_libs) for r in o]
        figures['baseline'] = {
            'build': os.path.abspath(args.baseline),
            'startup_ms': median([r[0] for r in o]) * 1000,
            'peak_rss_mib': median([r[1] for r in o]) / 1024,
            'dance_floor_cpu_pct': median([r[2] for r in o]),
            'game_threads': thread_medians([r[3] for r in o]),
            'rss_by_kind_mib': {k: median([x.get(k, 0) for x in old_kinds]) / 1024
                                for k in sorted(set().union(*old_kinds))},
            'sound_path': sorted({sound_path(r[4][1]) for r in o}),
        }
        if old_rp:
            figures['baseline']['scene_change_median_ms'] = median([r['median_ms'] for r in old_rp])
            figures['baseline']['scene_change_max_ms'] = max(r['max_ms'] for r in old_rp)
    explore = None if args.walk_only else find_explore(build)
    if explore:
        figures['exploration_s'] = median([timed([explore]) for _ in range(runs)])
        figures['exploration_program'] = os.path.relpath(explore, build)

    st, rss, cpu = (figures[k] for k in ('startup_ms', 'peak_rss_mib', 'dance_floor_cpu_pct'))
    sc = figures.get('scene_change_ms')

    def verdict(ok):
        return 'met' if ok else 'MISSED'

    print('Medians of %d runs each (game / bare Qt window = ratio):' % runs)
    print('  start-up to first painted start window  %7.1f ms / %7.1f ms = %.2fx  (target <= 1.3x: %s)' % (
        st['game'], st['bare'], st['game'] / st['bare'], verdict(st['game'] <= 1.3 * st['bare'])))
    print('  peak RSS, walk through all %2d scenes    %7.1f MiB / %5.1f MiB = %.2fx  (target <= 1.5x: %s)' % (
        figures['rooms_walked'], rss['game'], rss['bare'], rss['game'] / rss['bare'],
        verdict(rss['game'] <= 1.5 * rss['bare'])))
    print('      resident now, by kind (game / bare MiB): ' + ', '.join(
        '%s %.1f / %.1f' % (k, v['game'], v['bare']) for k, v in figures['rss_by_kind_mib'].items()))
    print('      libraries the bare window does not load (KiB): ' + ', '.join(
        '%s %d' % (n, kib) for n, kib in list(figures['libraries_not_in_bare_kib'].items())[:25]))
    print('  CPU over %2.0f s on the dance floor        %7.3f %%  / %7.3f %%  of one core  (target <= 0.3 %%: %s)' % (
        cpu['seconds'], cpu['game'], cpu['bare'], verdict(cpu['game'] <= 0.3)))
    print('      game by thread: ' + threads_line(cpu['game_threads']))
    print('      bare by thread: ' + threads_line(cpu['bare_threads']))
    if sc:
        print('  arrow click to repainted scene (offscreen, in process, a click every 120 ms): median %.2f ms, '
              'first visits %.2f ms, revisits %.2f ms, max %.2f ms  (target median <= 1 ms, worst <= 16 ms: %s)' % (
                  sc['median'], sc['first_visit'], sc['revisit'], sc['max'],
                  verdict(sc['median'] <= 1.0 and sc['max'] <= 16.0)))
        print('      clicks without a pause: median %.2f ms, max %.2f ms, %d scene pictures decoded again on clicks' % (
            sc['rapid_median'], sc['rapid_max'], sc['rapid_decodes_on_revisits']))
        print('      scene pictures decoded %d times in a run; decodes on the clicks of revisits: %d  (%s)' % (
            sc['scene_decodes'], sc['decodes_on_revisits'],
            'the places next door were ready' if sc['decodes_on_revisits'] == 0 else 'decoded on the click'))
        print('  headless shortest playthrough           %7.3f ms' % figures['headless_playthrough_ms'])
        if explore:
            print('  headless reachable-state exploration    %7.2f s  (%s)' % (
                figures['exploration_s'], figures['exploration_program']))
        else:
            print('  headless reachable-state exploration    not built in this tree')
    print('  sound played through: %s' % ', '.join(figures['sound_path']))
    if old_game:
        bl = figures['baseline']
        print('  baseline (%s), interleaved: start-up %.1f ms, peak RSS %.1f MiB, CPU %.3f %% (%s), sound %s' % (
            bl['build'], bl['startup_ms'], bl['peak_rss_mib'], bl['dance_floor_cpu_pct'],
            threads_line(bl['game_threads']), ', '.join(bl['sound_path'])))
        if 'scene_change_median_ms' in bl:
            print('      arrow click median %.2f ms, max %.2f ms' % (bl['scene_change_median_ms'],
                                                                  bl['scene_change_max_ms']))
        print('      resident by kind (MiB): ' + ', '.join('%s %.1f' % kv for kv in bl['rss_by_kind_mib'].items()))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(figures, f, indent=2)
    return 0


def main_startup(args, runs, build, game, bare):
    games = {'game': game}
    if args.baseline:
        games['baseline'] = os.path.join(os.path.abspath(args.baseline), 'platform/qt/rocco-velvet')
    for exe in [bare] + list(games.values()):
        if not os.access(exe, os.X_OK):
            raise BenchError('missing %s: build the tree first' % exe)
    global START_SIZE, MAIN_CLIENT
    places = Places(os.path.join(build, 'tables.json'))
    START_SIZE = (places.form('FrmStart')['w'], places.form('FrmStart')['h'])
    MAIN_CLIENT = (places.form('MainForm')['w'], places.form('MainForm')['h'])
    start_click = None
    if args.first_click:
        x, y = places.click('FrmStart', 'cmdStart')
        start_click = {'x': x, 'y': y}
    watch = None
    with XSession(wm=False) as xs:
        try:
            watch = XWatch(xs.display)
            # One unmeasured run of each warms the file cache.
            s = Session(watch, xs, [bare, '%dx%d' % START_SIZE, 'frameless'])
            s.first_paint(START_SIZE)
            s.close()
            for exe in games.values():
                startup_run(watch, xs, exe)
            times, clicks = startup_only(watch, xs, games, bare, runs, start_click)
        finally:
            if watch:
                watch.close()
    figures = {'startup_ms': {n: median(v) * 1000 for n, v in times.items()},
               'startup_runs_ms': {n: [round(x * 1000, 1) for x in v] for n, v in times.items()},
               'load_average': os.getloadavg()}
    if start_click:
        figures['start_game_click_ms'] = {n: median(v) * 1000 for n, v in clicks.items()}
    st = figures['startup_ms']
    print('Medians of %d interleaved rounds (load average now %.2f %.2f %.2f):' % ((runs,) + os.getloadavg()))
    for n in games:
        print('  %-8s start-up to first painted start window %7.1f ms / bare %7.1f ms = %.2fx  (target <= 1.3x: %s)'
              % (n, st[n], st['bare'], st[n] / st['bare'], 'met' if st[n] <= 1.3 * st['bare'] else 'MISSED'))
        print('  %-8s against the bare window without a session bus: %.1f ms = %.2fx' % (
            n, st['bare-nobus'], st[n] / st['bare-nobus']))
        if start_click:
            print('  %-8s click on START GAME to painted main window %7.1f ms' % (
                n, figures['start_game_click_ms'][n]))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(figures, f, indent=2)
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except (BenchError, DriverError) as e:
        print('run_bench: %s' % e, file=sys.stderr)
        sys.exit(1)
