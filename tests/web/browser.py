"""Chromium headless through selenium, and a local web server: what the
browser tests and the browser benchmark share."""
import contextlib
import functools
import http.server
import os
import shutil
import socketserver
import tempfile
import threading
import time
import traceback

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required",
]


def missing():
    """What is missing to run a browser, or an empty string."""
    for tool in ("chromium", "chromedriver"):
        if not shutil.which(tool) and not os.path.exists("/usr/bin/" + tool):
            return tool
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium"
    return ""


class _Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}
    slow = {}

    def log_message(self, *args):
        pass

    def send_head(self):
        wait = self.slow.get(self.path.split("?")[0].rsplit("/", 1)[-1])
        if wait:
            time.sleep(wait)
        return super().send_head()


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


@contextlib.contextmanager
def serve(folder, slow=None):
    """Serves `folder` on 127.0.0.1 at a free port, as python3 -m http.server
    does (Last-Modified, no Cache-Control); gives the base URL. `slow` maps
    file names to the seconds their answers wait; it may change meanwhile."""
    handler = functools.partial(type("_Served", (_Quiet,), {"slow": {} if slow is None else slow}),
                                directory=str(folder))
    server = _Server(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


@contextlib.contextmanager
def chromium(width=1000, height=800, lang=None):
    """A headless chromium with a fresh profile, its window `width` x `height`;
    with `lang` (say "nl-NL") the user's language and locale are that."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    profile = tempfile.mkdtemp(prefix="torvelin-chromium-")
    opts = webdriver.ChromeOptions()
    opts.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for f in CHROMIUM_FLAGS:
        opts.add_argument(f)
    opts.add_argument("--user-data-dir=" + profile)
    opts.add_argument("--window-size=%d,%d" % (width, height))
    if lang:
        opts.add_argument("--lang=" + lang)
        opts.add_experimental_option("prefs", {"intl.accept_languages": lang})
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=opts)
    try:
        driver.set_script_timeout(60)
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def dataset(driver, name):
    return driver.execute_script("return document.body.dataset[arguments[0]];", name)


def wait_until(driver, what, timeout=20.0, step=0.005):
    """Waits until `what(driver)` is true; gives its value, or raises."""
    end = time.monotonic() + timeout
    while True:
        v = what(driver)
        if v:
            return v
        if time.monotonic() > end:
            raise TimeoutError("timed out")
        time.sleep(step)


def waits(driver):
    return int(dataset(driver, "waits") or 0)


def canvas_rgba(driver):
    """The canvas's 640 x 480 pixels as RGBA bytes."""
    import base64
    b64 = driver.execute_script("""
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return btoa(s);""")
    return base64.b64decode(b64)


class Failure(Exception):
    """A check that failed, said in its own words (no traceback)."""


class Checks:
    """Runs named checks one after another, says each as ok (with its time and
    what it returned) or FAIL (with why), and at the end how many failed."""

    def __init__(self, kind):
        self.kind = kind
        self.failures = []
        self.started = time.monotonic()

    def __call__(self, what, fn, *a):
        t = time.monotonic()
        try:
            result = fn(*a)
            print("ok    %-62s %5.1f s %s" % (what, time.monotonic() - t, "" if result is None else result))
        except Exception as e:  # noqa: BLE001
            detail = str(e) if isinstance(e, Failure) else traceback.format_exc()
            print("FAIL  %s: %s" % (what, detail))
            self.failures.append(what)

    def end(self):
        took = time.monotonic() - self.started
        print("%d checks failed, %.1f s" % (len(self.failures), took) if self.failures
              else "all %s checks passed, %.1f s" % (self.kind, took))
        return 1 if self.failures else 0


def site_copy(site, work, files):
    """The site as built, copied into work/site with the test's files beside
    it: the copy's folder and the files' paths by name."""
    copy = os.path.join(work, "site")
    shutil.copytree(site, copy)
    paths = {}
    for name, data in files.items():
        paths[name] = os.path.join(copy, name)
        with open(paths[name], "wb") as f:
            f.write(data)
    return copy, paths
