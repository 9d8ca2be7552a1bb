#!/usr/bin/python3
"""Lighthouse on the served web folder (make bench; not a test): headless
chromium, the mobile preset (Lighthouse's default: a mid-range phone, a slow
4G network and a 4x slower processor, simulated). Prints the four category
scores with the first and largest contentful paint and the total blocking
time, fastest and median of the runs.

  lighthouse.py --site build-web [--runs 3]

Lighthouse is installed pinned by tools/setup-deps.sh (tests/web/npm).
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

CLI = os.path.join(HERE, "..", "tests", "web", "npm", "node_modules", "lighthouse", "cli", "index.js")
CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]
AUDITS = [("first-contentful-paint", "FCP", "ms"), ("largest-contentful-paint", "LCP", "ms"),
          ("total-blocking-time", "TBT", "ms"), ("speed-index", "SI", "ms")]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    if not os.path.exists(CLI):
        print("lighthouse: not installed; run tools/setup-deps.sh")
        return 1
    node = shutil.which("node") or shutil.which("nodejs")
    chrome = shutil.which("chromium") or "/usr/bin/chromium"
    results = []
    with browser.serve(a.site) as base:
        for _ in range(a.runs):
            profile = tempfile.mkdtemp(prefix="torvelin-lighthouse-")
            out = os.path.join(profile, "report.json")
            flags = " ".join(browser.CHROMIUM_FLAGS + ["--user-data-dir=" + profile])
            r = subprocess.run([node, CLI, base + "index.html", "--quiet", "--output=json", "--output-path=" + out,
                                "--chrome-flags=" + flags, "--only-categories=" + ",".join(CATEGORIES)],
                               env=dict(os.environ, CHROME_PATH=chrome), capture_output=True, text=True, timeout=300)
            if r.returncode != 0 or not os.path.exists(out):
                print("lighthouse failed:", r.stderr[-2000:])
                shutil.rmtree(profile, ignore_errors=True)
                return 1
            with open(out) as f:
                results.append(json.load(f))
            shutil.rmtree(profile, ignore_errors=True)
    print("Lighthouse %s, mobile preset, %d runs on %s (median; best in brackets)" % (
        results[0].get("lighthouseVersion", "?"), len(results), a.site))
    for c in CATEGORIES:
        v = [round(100 * (x["categories"][c]["score"] or 0)) for x in results]
        print("  %-15s %3d  (%d)" % (c, statistics.median(v), max(v)))
    for key, name, unit in AUDITS:
        v = [x["audits"][key]["numericValue"] for x in results]
        print("  %-15s %6.0f %s  (%.0f)" % (name, statistics.median(v), unit, min(v)))
    # What kept a score below 100, from the median run.
    mid = sorted(results, key=lambda x: x["categories"]["performance"]["score"] or 0)[len(results) // 2]
    for c in CATEGORIES:
        for ref in mid["categories"][c]["auditRefs"]:
            au = mid["audits"][ref["id"]]
            if ref.get("weight", 0) > 0 and au.get("score") is not None and au["score"] < 1:
                print("  below 100 in %s: %s (%s)" % (c, au["title"], au.get("displayValue", au["score"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
