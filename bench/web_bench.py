#!/usr/bin/python3
"""Each screen's pass in the browser build beside the native pass, in the same
run, and the page's load to its first frame (make bench; not a test).

  web_bench.py --native build/bench_screens --web build-emscripten --site build-web

The native passes come from bench_screens (google benchmark, fastest of its
repetitions, interleaved); the browser's from bench_web in headless chromium,
timed with performance.now around many passes, each pass warmed up, then the
fastest of ten rounds taken in turn with the other passes'. The page load is
timed from the start of navigation to the first frame the page shows, served
from 127.0.0.1: the first load with an empty cache, then the median of warm
loads.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import browser  # noqa: E402

# bench_web's pass numbers and bench_screens' names.
PASSES = [(0, "Clear"), (1, "Listing"), (2, "Operation"), (3, "WaterBalance"), (4, "Piezometers"),
          (5, "DuneWells"), (6, "CommandBar")]

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>bench_web</title></head><body>
<script>
var Module = { onRuntimeInitialized: function () {
  fetch('TORVELIN.VSs').then(r => r.arrayBuffer()).then(b => {
    Module.FS.writeFile('TORVELIN.VSs', new Uint8Array(b));
    Module._bench_ready();
    document.body.dataset.ready = '1';
  });
} };
// Microseconds a pass, for each of `passes`: first each pass runs for half a
// second, so that the browser has compiled its code with its optimising
// tier; then each is timed in rounds of at least 50 ms, taken in turn, ten
// rounds each, and its fastest round counts. Taken in turn, a moment the
// machine was busy costs one round of each pass, not every round of one.
function timePasses(passes) {
  const counts = passes.map(function (which) {
    let n = 1, t = 0;
    const start = performance.now();
    while (performance.now() - start < 500) {
      const t0 = performance.now();
      Module._bench_pass(which, n);
      t = performance.now() - t0;
      if (t < 50) n = Math.ceil(n * Math.min(10, 60 / Math.max(t, 0.5)));
    }
    return n;
  });
  const best = passes.map(function () { return Infinity; });
  for (let r = 0; r < 10; ++r) {
    passes.forEach(function (which, i) {
      const t0 = performance.now();
      Module._bench_pass(which, counts[i]);
      best[i] = Math.min(best[i], (performance.now() - t0) / counts[i]);
    });
  }
  return best.map(function (ms) { return ms * 1000; });
}
function timeStartUp() {
  let best = Infinity;
  for (let r = 0; r < 5; ++r) {
    const n = 20, t0 = performance.now();
    if (Module._bench_startup(n) !== n) return -1;
    best = Math.min(best, (performance.now() - t0) / n);
  }
  return best * 1000;
}
</script>
<script src="bench_web.js"></script>
</body></html>
"""


def native_passes(bench_screens):
    names = "|".join(n for _, n in PASSES) + "|StartUp"
    with tempfile.NamedTemporaryFile(suffix=".json") as f:
        subprocess.run([bench_screens, "--benchmark_filter=^(%s)$" % names, "--benchmark_out=" + f.name,
                        "--benchmark_out_format=json", "--benchmark_repetitions=5", "--benchmark_min_time=0.2",
                        "--benchmark_enable_random_interleaving=true"],
                       capture_output=True, text=True, check=True)
        out = f.read().decode()
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    best = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        us = b["real_time"] * scale[b["time_unit"]]
        name = b["run_name"].split("/")[0]
        best[name] = min(best.get(name, us), us)
    return best


def web_passes(web_dir, data):
    folder = tempfile.mkdtemp(prefix="torvelin-bench-web-")
    try:
        for f in ("bench_web.js", "bench_web.wasm"):
            shutil.copy(os.path.join(web_dir, f), folder)
        shutil.copy(data, os.path.join(folder, "TORVELIN.VSs"))
        with open(os.path.join(folder, "bench.html"), "w") as f:
            f.write(PAGE)
        with browser.serve(folder) as base, browser.chromium() as driver:
            driver.get(base + "bench.html")
            browser.wait_until(driver, lambda d: browser.dataset(d, "ready") == "1", timeout=30)
            passes = driver.execute_script("return timePasses(arguments[0]);", [which for which, _ in PASSES])
            times = {name: us for (_, name), us in zip(PASSES, passes)}
            times["StartUp"] = driver.execute_script("return timeStartUp();")
            return times
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def page_load(site, loads=7):
    with browser.serve(site) as base, browser.chromium() as driver:
        ms = []
        for _ in range(loads):
            driver.get(base + "index.html")
            browser.wait_until(driver, lambda d: browser.dataset(d, "firstFrame"), timeout=30)
            ms.append(float(browser.dataset(driver, "firstFrame")))
        return ms[0], statistics.median(ms[1:])


POINTER_SCRIPT = """
const done = arguments[arguments.length - 1];
const rounds = arguments[0], jumpRounds = arguments[1], lastDay = arguments[2];
const c = document.getElementById('screen');
const shown = Module.torvelinShow;
let t0 = 0, waiting = null, paint = 0;
// The time from the request to the frame on the canvas: taken when the page
// has put the frame in and the browser has painted it.
Module.torvelinShow = function (rgba, w) {
  shown(rgba, w);
  if (w && waiting) {
    const r = waiting;
    waiting = null;
    const ready = performance.now() - t0;
    requestAnimationFrame(function () { paint = performance.now() - t0; r(ready); });
  }
};
function next() { return new Promise(function (r) { waiting = r; }); }
function key(k) {
  t0 = performance.now();
  c.dispatchEvent(new KeyboardEvent('keydown', {key: k, code: k, bubbles: true, cancelable: true}));
}
function tap(x, y) {
  const r = c.getBoundingClientRect();
  const o = {clientX: r.left + (x + 0.5) * r.width / 640, clientY: r.top + (y + 0.5) * r.height / 480,
             isPrimary: true, pointerType: 'mouse', button: 0, bubbles: true, cancelable: true};
  t0 = performance.now();
  c.dispatchEvent(new PointerEvent('pointerdown', o));
  c.dispatchEvent(new PointerEvent('pointerup', o));
}
function jump(date, screen) {
  document.getElementById('date').value = date;
  document.getElementById('jumpscreen').value = screen;
  t0 = performance.now();
  document.getElementById('go').click();
}
(async function () {
  const clicks = [], jumps = [];
  key('Enter'); await next();
  key('Enter'); await next();
  for (let i = 0; i < rounds; ++i) { tap(i % 2 ? 200 : 415, 450); clicks.push(await next()); }
  for (let i = 0; i < jumpRounds; ++i) {
    jump(i % 2 ? '1941-06-01' : lastDay, i % 2 ? 'listing' : 'wells');
    jumps.push(await next());
  }
  done([clicks, jumps, document.body.dataset.scale]);
})();
"""


def page_pointer(site, data, rounds=100, jump_rounds=40):
    """Milliseconds from a click on a cell (100 of them), and from a jump across
    the whole record (40, there and back), to the frame on the canvas at scale
    2 (median, max)."""
    with open(data, "rb") as f:
        raw = f.read()
    last = raw[(len(raw) // 96 - 24) * 96:][5:13].decode("latin-1")
    last_day = "%s-%s-%s" % (last[:4], last[4:6], last[6:])
    with browser.serve(site) as base, browser.chromium(1600, 1300) as driver:
        driver.get(base + "index.html")
        browser.wait_until(driver, lambda d: browser.waits(d) >= 1, timeout=30)
        clicks, jumps, scale = driver.execute_async_script(POINTER_SCRIPT, rounds, jump_rounds, last_day)
        return scale, (statistics.median(clicks), max(clicks)), (statistics.median(jumps), max(jumps))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--native", required=True)
    ap.add_argument("--web", required=True, help="the emscripten build folder, with bench_web.js")
    ap.add_argument("--site", required=True)
    ap.add_argument("--data", default=os.path.join(HERE, "..", "data", "TORVELIN.VSs"))
    args = ap.parse_args()
    lacking = browser.missing()
    if lacking:
        print("web_bench: %s is not installed; no browser figures" % lacking)
        return 0
    native = native_passes(args.native)
    web = web_passes(args.web, args.data)
    print("\nEach screen's pass on the sample, native and in chromium (WebAssembly), fastest round:")
    print("  %-14s %12s %12s %8s" % ("pass", "native (us)", "wasm (us)", "wasm/nat"))
    worst = 0.0
    for _, name in PASSES + [(None, "StartUp")]:
        n, w = native.get(name), web.get(name)
        if n is None or w is None or w < 0:
            print("  %-14s %12s %12s" % (name, n, w))
            continue
        ratio = w / n
        if name not in ("Clear", "CommandBar", "StartUp"):
            worst = max(worst, ratio)
        print("  %-14s %12.1f %12.1f %8.2f" % (name, n, w, ratio))
    print("Goal: every screen's pass in the browser within 1.5 x native; the slowest is %.2f x." % worst)
    cold, warm = page_load(args.site)
    print("Page load from 127.0.0.1 to the first frame: %.0f ms the first time, %.0f ms warm (median); "
          "goal 300 ms." % (cold, warm))
    scale, click, jump = page_pointer(args.site, args.data)
    print("In the page at scale %s, to the frame on the canvas: a click on a cell %.2f ms (median; max %.1f), "
          "goal 5 ms;\n  a jump across the whole record %.2f ms (median; max %.1f), goal 3 ms." % (
              scale, click[0], click[1], jump[0], jump[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
