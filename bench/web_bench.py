#!/usr/bin/env python3
"""Figures of the web build, in Debian's headless chromium over the DevTools
protocol, with the site served locally (tools/web/serve.py):

  load    from the start of the page load to the first paint of the start
          window, the "Click to start" veil clicked as soon as it offers
          itself (median of RUNS); with the two halves: load to veil ready,
          click to start window painted;
  bytes   transferred before that paint (the page, the code, the fonts, the
          pictures; the sounds are counted apart and are not among them);
  size    rocco-velvet.wasm + rocco-velvet.js (and page.js) as they lie on disk;
  cpu     user + system time of chromium's processes over 10 s while the page
          stands on the dance floor with the light show and the club music
          (median of RUNS): the page's renderer, and all of chromium; and the
          renderer's threads apart (main, compositor, audio output, thread
          pool, other), each the median of its own.

The paint time is the page's own mark "rv-painted-FrmStart": set in a task
after the first animation frame that follows the loading of the pictures the
start window shows, that is once that frame has been painted. It is on the
page's clock, the same clock the resource timings (and their transfer sizes)
are on.

Usage: bench/web_bench.py SITE [--runs 5] [--json FILE]
"""

import argparse
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Failure, Server, wait  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")

VEIL = ("(() => { const v = document.getElementById('veil-start');"
        " if (!v || v.hidden) return null; const r = v.getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2]; })()")

# The page's marks (the start window's first paint with its pictures) and
# what was transferred by then.
TIMINGS = r"""
(() => {
  const mark = (n) => { const m = performance.getEntriesByName(n)[0]; return m ? m.startTime : null; };
  const nav = performance.getEntriesByType('navigation')[0];
  const res = performance.getEntriesByType('resource').map((r) => ({
    name: r.name, end: r.responseEnd, bytes: r.transferSize, size: r.decodedBodySize }));
  res.push({ name: nav.name, end: nav.responseEnd, bytes: nav.transferSize, size: nav.decodedBodySize });
  return { paint: mark('rv-painted-FrmStart'), ready: mark('rv-ready'), start: mark('rv-start'), resources: res };
})()
"""


def load_once(site_url):
    b = Browser()
    try:
        b.navigate(site_url)
        at = wait("the veil", lambda: b.js(VEIL), 30, b, poll=0.005)
        b.click(*at)
        wait("the start window's paint", lambda: b.js("performance.getEntriesByName('rv-painted-FrmStart').length > 0"),
             30, b, poll=0.005)
        t = b.js(TIMINGS)
    finally:
        b.stop()
    if t["paint"] is None:
        raise Failure("the browser reported no paint of the start window")
    before = [r for r in t["resources"] if r["end"] <= t["paint"]]
    sounds = [r for r in before if r["name"].endswith(".wav")]
    counted = [r for r in before if not r["name"].endswith(".wav")]
    return {
        "load_ms": t["paint"],
        "veil_ready_ms": t["ready"],
        "click_to_paint_ms": t["paint"] - t["start"],
        "bytes": sum(r["bytes"] for r in counted),
        "files": sorted(r["name"].rsplit("/", 1)[-1] or "index.html" for r in counted),
        "sound_bytes": sum(r["bytes"] for r in sounds),
    }


def descendants(pid):
    kids = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                kids.setdefault(ppid, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def cpu_ticks(pids):
    """user + system ticks by process, and which are renderers."""
    ticks, renderers = {}, set()
    for p in pids:
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks[p] = int(fields[11]) + int(fields[12])
            with open(f"/proc/{p}/cmdline", "rb") as f:
                if b"--type=renderer" in f.read():
                    renderers.add(p)
        except OSError:
            pass
    return ticks, renderers


# The renderer's threads by the names the kernel knows them by (15 characters
# at most); the rest are summed as "other".
RENDERER_THREADS = {"chromium": "main", "Compositor": "compositor", "AudioOutputDevi": "audio output",
                    "ThreadPoolForeg": "thread pool"}


def thread_ticks(pid):
    """user + system ticks of a process's threads, by RENDERER_THREADS' names."""
    out = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return out
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = RENDERER_THREADS.get(f.read().strip(), "other")
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[tid] = (name, int(fields[11]) + int(fields[12]))
        except OSError:
            pass
    return out


def dance_cpu_once(site_url, seconds=10.0):
    b = Browser()
    try:
        b.navigate(site_url)
        b.click(*wait("the veil", lambda: b.js(VEIL), 30, b))
        start = wait("'START GAME'", lambda: b.js(
            "(() => { const e = document.querySelector('[data-form=FrmStart] [data-name=cmdStart]');"
            " if (!e || getComputedStyle(e).display === 'none') return null;"
            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"), 40, b)
        b.click(*start)
        arrow = wait("the lobby", lambda: b.js(
            "(() => { const e = document.querySelector('[data-form=MainForm] [data-name=RightButton]');"
            " if (!e || getComputedStyle(e).display === 'none') return null;"
            " const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"), 20, b)
        b.click(*arrow)
        wait("the dance floor", lambda: b.js(
            "['DFLights1','DFLights2','DFLights3'].some((n) => { const e = document.querySelector("
            "`[data-form=MainForm] [data-name=${n}]`); return e && getComputedStyle(e).display !== 'none'; })"), 10, b)
        b.move(2, 2)  # the pointer off the window, as a player who watches
        b.pump(2.0)
        pids = descendants(b.proc.pid)
        t0, renderers = cpu_ticks(pids)
        th0 = {p: thread_ticks(p) for p in renderers}
        w0 = time.monotonic()
        time.sleep(seconds)
        t1, _ = cpu_ticks(pids)
        th1 = {p: thread_ticks(p) for p in renderers}
        wall = time.monotonic() - w0
        still = b.js("RV.playing()")
    finally:
        b.stop()
    if not still or not still["url"].endswith("dance.wav"):
        raise Failure(f"the club music was not playing on the dance floor: {still}")
    used = {p: t1.get(p, t0[p]) - t0[p] for p in t0}
    share = lambda ticks: 100.0 * ticks / TICK / wall  # noqa: E731
    threads = {name: 0 for name in list(RENDERER_THREADS.values()) + ["other"]}
    for p in renderers:
        for tid, (name, ticks) in th1[p].items():
            if tid in th0[p]:
                threads[name] += ticks - th0[p][tid][1]
    return {"renderer_pct": share(sum(v for p, v in used.items() if p in renderers)),
            "all_pct": share(sum(used.values())),
            "renderer_threads_pct": {name: share(ticks) for name, ticks in threads.items()}}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("site")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--json", help="write the figures here too")
    args = ap.parse_args()
    sizes = {f: os.path.getsize(os.path.join(args.site, f))
             for f in ("rocco-velvet.wasm", "rocco-velvet.js", "page.js")}
    server = Server(args.site)
    try:
        loads = [load_once(server.url) for _ in range(args.runs)]
        cpus = [dance_cpu_once(server.url) for _ in range(args.runs)]
    finally:
        server.stop()
    med = lambda xs: statistics.median(xs)  # noqa: E731
    figures = {
        "load_ms": med([r["load_ms"] for r in loads]),
        "load_runs_ms": [round(r["load_ms"], 1) for r in loads],
        "veil_ready_ms": med([r["veil_ready_ms"] for r in loads]),
        "click_to_paint_ms": med([r["click_to_paint_ms"] for r in loads]),
        "bytes_before_paint": med([r["bytes"] for r in loads]),
        "files_before_paint": loads[0]["files"],
        "sound_bytes_before_paint": med([r["sound_bytes"] for r in loads]),
        "wasm_js_bytes": sizes["rocco-velvet.wasm"] + sizes["rocco-velvet.js"],
        "sizes": sizes,
        "dance_cpu_renderer_pct": med([c["renderer_pct"] for c in cpus]),
        "dance_cpu_all_pct": med([c["all_pct"] for c in cpus]),
        "dance_cpu_runs": [(round(c["renderer_pct"], 2), round(c["all_pct"], 2)) for c in cpus],
        "dance_cpu_renderer_threads_pct": {name: med([c["renderer_threads_pct"][name] for c in cpus])
                                           for name in cpus[0]["renderer_threads_pct"]},
    }
    print(f"page load to first painted start window: {figures['load_ms']:.0f} ms (median of {args.runs}; "
          f"runs {figures['load_runs_ms']}); load to veil ready {figures['veil_ready_ms']:.0f} ms, "
          f"click to start window painted {figures['click_to_paint_ms']:.0f} ms")
    print(f"bytes before that paint: {figures['bytes_before_paint'] / 1024:.0f} KiB "
          f"({', '.join(figures['files_before_paint'])}); sounds by then: {figures['sound_bytes_before_paint']} bytes")
    print(f".wasm + .js: {figures['wasm_js_bytes'] / 1024:.0f} KiB ({sizes})")
    print(f"CPU on the dance floor over 10 s: renderer {figures['dance_cpu_renderer_pct']:.2f} %, "
          f"all of chromium {figures['dance_cpu_all_pct']:.2f} % (runs {figures['dance_cpu_runs']})")
    print("  the renderer's threads (median of each): " + ", ".join(
        f"{name} {pct:.2f} %" for name, pct in figures["dance_cpu_renderer_threads_pct"].items()))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
