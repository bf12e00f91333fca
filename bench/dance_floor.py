#!/usr/bin/env python3
"""The CPU the game uses while the player stands on the dance floor, for one
build or several interleaved, thread by thread, in nanoseconds.

    python3 bench/dance_floor.py --build build-old --build build [--runs 5] [--seconds 20]

Each run starts the game on a private Xvfb display (no window manager), plays
the title sequence, presses START GAME, walks right onto the dance floor and
measures the stretch that follows with the light show and the club music
running. The sound goes to ALSA's default device, the tests' real-time device
(build/tests/qt/libasound_module_pcm_rvtest.so), as bench/run_bench.py sends it;
--sdl-dummy plays it on SDL's dummy driver instead. The builds take turns run
by run, so a change in the machine's load falls on all of them alike.

Per thread: CPU time from the scheduler's own sum (`/proc/PID/task/TID/schedstat`,
nanoseconds), the same counted in whole clock ticks as `stat` has it (what the
figure used to be), and wake-ups (voluntary context switches) a second. The
total is the process's own CPU clock, which also counts threads that ended.
"""
import argparse
import atexit
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_bench as rb  # noqa: E402
from run_bench import BenchError, Session, median  # noqa: E402
from xwatch import XWatch  # noqa: E402
from xdriver import DriverError, Places, XSession  # noqa: E402


def one_run(watch, xs, game, places, route, seconds, probe=None, env=None):
    s = Session(watch, xs, [game], env)
    during = None
    if probe:
        # A tool that watches the game through the same stretch, e.g.
        # "strace -f -c -p {pid}" or "perf record -g -p {pid}"; stopped with
        # SIGINT at the stretch's end, as those tools expect.
        def during(pid):
            tool = subprocess.Popen(probe.replace('{pid}', str(pid)), shell=True)
            time.sleep(seconds)
            tool.send_signal(2)
            tool.wait()
    try:
        _, _, click = rb.enter_main_window(s, xs, route)
        total, per = rb.on_dance_floor(s, places, click, seconds, during)
        if s.proc.poll() is not None:
            raise BenchError('the game ended on the dance floor: ' + s.proc.stderr.read().decode())
        return total, per
    finally:
        s.close()


def bare_run(watch, xs, bare, places, seconds):
    """The bare window of the main window's client size, redrawing the light
    show's two rectangles (the lights and the floor, from the game's tables)
    every 425 ms: what the toolkit alone costs for the same repaint."""
    rects = '+'.join('%d,%d,%d,%d' % places.rect('MainForm', name) for name in ('DFLights1', 'DFfloorRed'))
    s = Session(watch, xs, [bare, '%dx%d' % rb.MAIN_CLIENT, 'blink=' + rects])
    try:
        s.first_paint(rb.MAIN_CLIENT)
        time.sleep(1.0)
        return rb.cpu_over(s.proc.pid, seconds)
    finally:
        s.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', action='append', required=True,
                    help='a build directory; give it more than once to interleave builds')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--seconds', type=float, default=rb.DANCE_SECONDS)
    ap.add_argument('--json', help='also write every run to this file')
    ap.add_argument('--alsa-device', metavar='LIB',
                    help='the real-time ALSA device the sound plays on '
                    '(default: tests/qt/libasound_module_pcm_rvtest.so of the first build)')
    ap.add_argument('--sdl-dummy', action='store_true',
                    help='play the sound on SDL\'s dummy driver instead of ALSA')
    ap.add_argument('--bare', action='store_true',
                    help='also measure the bare Qt window redrawing the same two rectangles as often')
    ap.add_argument('--probe', help='a command run beside each measurement, {pid} the game\'s process id '
                    '(its own cost then counts in the figures)')
    args = ap.parse_args()
    builds = [os.path.abspath(b) for b in args.build]
    games = [os.path.join(b, 'platform/qt/rocco-velvet') for b in builds]
    for game in games:
        if not os.access(game, os.X_OK):
            raise BenchError('missing %s: build the tree first' % game)
    headless = os.path.join(builds[0], 'bench/rv-bench-headless')
    route = [json.loads(line) for line in
             subprocess.run([headless, 'route'], check=True, capture_output=True, text=True).stdout.splitlines()]
    places = Places(os.path.join(builds[0], 'tables.json'))
    rb.START_SIZE = (places.form('FrmStart')['w'], places.form('FrmStart')['h'])
    rb.MAIN_CLIENT = (places.form('MainForm')['w'], places.form('MainForm')['h'])

    if args.sdl_dummy:
        env = {'SDL_AUDIODRIVER': 'dummy'}
    else:
        device = os.path.abspath(args.alsa_device or
                                 os.path.join(builds[0], 'tests/qt/libasound_module_pcm_rvtest.so'))
        if not os.path.exists(device):
            raise BenchError('missing %s: build the tests too, or give --sdl-dummy' % device)
        conf_dir = tempfile.mkdtemp(prefix='rv-dance-')
        atexit.register(shutil.rmtree, conf_dir, True)
        conf = os.path.join(conf_dir, 'asound.conf')
        with open(conf, 'w') as f:
            f.write('pcm.!default { type rvtest; file "" }\npcm_type.rvtest { lib "%s" }\n' % device)
        env = {'ALSA_CONFIG_PATH': conf}
    results = {b: [] for b in builds}
    bare = os.path.join(builds[0], 'bench/rv-bare-window')
    if args.bare:
        results['bare window'] = []
    loads = []
    with XSession(wm=False) as xs:
        watch = XWatch(xs.display)
        try:
            for i in range(args.runs):
                for build, game in zip(builds, games):
                    loads.append(os.getloadavg()[0])
                    total, per = one_run(watch, xs, game, places, route, args.seconds, args.probe, env)
                    results[build].append({'total': total, 'threads': per, 'load': loads[-1]})
                    print('  run %d %s: %.3f %% (%s), load %.2f' % (
                        i + 1, os.path.basename(build), total, rb.threads_line(per), loads[-1]), file=sys.stderr)
                if args.bare:
                    loads.append(os.getloadavg()[0])
                    total, per = bare_run(watch, xs, bare, places, args.seconds)
                    results['bare window'].append({'total': total, 'threads': per, 'load': loads[-1]})
                    print('  run %d bare window: %.3f %% (%s), load %.2f' % (
                        i + 1, total, rb.threads_line(per), loads[-1]), file=sys.stderr)
        finally:
            watch.close()

    print('CPU on the dance floor over %.0f s, medians of %d interleaved runs (load average %.2f-%.2f):' % (
        args.seconds, args.runs, min(loads), max(loads)))
    for build in results:
        runs = results[build]
        print('  %-20s %.3f %% of one core (runs %s)' % (
            os.path.basename(build), median([r['total'] for r in runs]),
            ', '.join('%.3f' % r['total'] for r in runs)))
        print('      ' + rb.threads_line(rb.thread_medians([r['threads'] for r in runs])))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(results, f, indent=2)
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except (BenchError, DriverError) as e:
        print('dance_floor: %s' % e, file=sys.stderr)
        sys.exit(1)
