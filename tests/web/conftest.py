"""The browser checks' options: the web folder (make web) and what they hold
it against. ctest passes them; by hand, for instance:

  python3 -m pytest tests/web --site build-web --snap build/torvelin-snap
      --data-tool build/torvelin-data --numbers build-emscripten/number_check.js
      --axe tests/web/npm/node_modules/axe-core/axe.min.js [-k words]
"""
import os
import shutil
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


def pytest_addoption(parser):
    group = parser.getgroup("torvelin")
    group.addoption("--site", help="the web folder that make web built")
    group.addoption("--snap", help="torvelin-snap, whose frames the page must show")
    group.addoption("--data-tool", help="torvelin-data, whose CSV Copy must give")
    group.addoption("--axe", help="axe-core's axe.min.js")
    group.addoption("--numbers", help="the browser build's number_check.js")


def built(request, names, files, emscripten=False):
    """The options `names` (failing when one is not given) after the browser
    (and with `emscripten` emscripten) is found, else every test is skipped,
    and the web folder holds `files`."""
    lacking = browser.missing()
    if not lacking and emscripten and not shutil.which("emcc"):
        lacking = "emscripten"
    if lacking:
        pytest.skip("%s is not installed (tools/setup-deps.sh installs it)" % lacking)
    values = []
    for name in names:
        value = request.config.getoption(name)
        if not value:
            pytest.fail("the browser checks need %s" % name)
        values.append(value)
    site = request.config.getoption("--site") or ""
    for f in files:
        if not os.path.exists(os.path.join(site, f)):
            pytest.fail("%s has no %s: run make web first" % (site, f))
    return values


def pytest_sessionfinish(session, exitstatus):
    """Every test skipped (no browser here) ends with 77, which ctest counts
    as skipped rather than passed."""
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    skipped = len(reporter.stats.get("skipped", [])) if reporter else 0
    if exitstatus == 0 and session.testscollected and skipped == session.testscollected:
        session.exitstatus = 77
