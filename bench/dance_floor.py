#!/usr/bin/env python3
"""The CPU the game uses while the player stands on the dance floor, for one
build or several interleaved, thread by thread, in nanoseconds.

    python3 bench/dance_floor.py --build build-old --build build [--runs 5] [--seconds 20]

Each run starts the game on a private Xvfb display (no window manager), plays
the title sequence, presses START GAME, walks right onto the dance floor and
measures the stretch that follows with the light show and the club music
running (SDL_AUDIODRIVER=dummy, as bench/run_bench.py does). The builds take
turns run by run, so a change in the machine's load falls on all of them alike.

Per thread: CPU time from the scheduler's own sum (`/proc/PID/task/TID/schedstat`,
nanoseconds), the same counted in whole clock ticks as `stat` has it (what the
figure used to be), and wake-ups (voluntary context switches) a second. The
total is the process's own CPU clock, which also counts threads that ended.
"""
import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_bench as rb  # noqa: E402
from run_bench import BenchError, Session, median  # noqa: E402
from xwatch import XWatch  # noqa: E402
from xdriver import DriverError, Places, XSession  # noqa: E402


def one_run(watch, xs, game, places, route, seconds, probe=None):
    s = Session(watch, xs, [game])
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


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--build', action='append', required=True,
                    help='a build directory; give it more than once to interleave builds')
    ap.add_argument('--runs', type=int, default=5)
    ap.add_argument('--seconds', type=float, default=rb.DANCE_SECONDS)
    ap.add_argument('--json', help='also write every run to this file')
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

    results = {b: [] for b in builds}
    loads = []
    with XSession(wm=False) as xs:
        watch = XWatch(xs.display)
        try:
            for i in range(args.runs):
                for build, game in zip(builds, games):
                    loads.append(os.getloadavg()[0])
                    total, per = one_run(watch, xs, game, places, route, args.seconds, args.probe)
                    results[build].append({'total': total, 'threads': per, 'load': loads[-1]})
                    print('  run %d %s: %.3f %% (%s), load %.2f' % (
                        i + 1, os.path.basename(build), total, rb.threads_line(per), loads[-1]), file=sys.stderr)
        finally:
            watch.close()

    print('CPU on the dance floor over %.0f s, medians of %d interleaved runs (load average %.2f-%.2f):' % (
        args.seconds, args.runs, min(loads), max(loads)))
    for build in builds:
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
