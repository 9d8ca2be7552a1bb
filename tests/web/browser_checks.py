"""The checks of the viewer in a real browser (chromium, headless, through
selenium), the page served from 127.0.0.1: after every wait for a key the
canvas holds the same pixels as torvelin-snap's frame of the same key script,
byte for byte, with as many beeps; files load by picker and by ?data=;
refused files show the program's message; arrows do not scroll; the canvas is
sharp at scale 2. Clicks, the wheel, taps and swipes give the frames of the
keys they stand for; ?date= and the date field the frames of torvelin-snap by
date. The number rule's table of the ends of a double runs in the browser
build too. Each check raises Failure with what differs; test_browser.py runs
them under pytest.
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import pngio  # noqa: E402

W, H = 640, 480


# ---- observation files the test writes ----------------------------------------

def _civil(z):
    """Days since 1970-01-01 to (year, month, day)."""
    z += 719468
    era = (z if z >= 0 else z - 146096) // 146097
    doe = z - era * 146097
    yoe = (doe - doe // 1460 + doe // 36524 - doe // 146096) // 365
    doy = doe - (365 * yoe + yoe // 4 - yoe // 100)
    mp = (5 * doy + 2) // 153
    d = doy - (153 * mp + 2) // 5 + 1
    m = mp + 3 if mp < 10 else mp - 9
    return yoe + era * 400 + (m <= 2), m, d


def day(n, fields=()):
    """Day n of the series (day 0 is Sunday 1 June 1941) as a 96-byte record,
    with `fields` (position, text) placed in it."""
    y, m, d = _civil(-10441 + n)
    rec = bytearray(b" " * 96)

    def put(pos, text):
        rec[pos - 1:pos - 1 + len(text)] = text.encode("latin-1")

    put(1, "ZELV")
    put(6, "%04d%02d%02d" % (y, m, d))
    put(15, ("ZO", "MA", "DI", "WO", "DO", "VR", "ZA")[n % 7])
    for pos, text in fields:
        put(pos, text)
    return bytes(rec[:96])


NUMBER_FIELDS = (17, 22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72, 77, 82, 87, 92)


def filled(count, values, first=0):
    """`count` days with the number fields filled from `values` in turn."""
    out = []
    for n in range(count):
        fields = [(p, values[(n + k) % len(values)]) for k, p in enumerate(NUMBER_FIELDS)]
        out.append(day(first + n, fields))
    return b"".join(out)


FILES = {
    # Numbers written with exponents and points, over more than a listing page.
    "exponents.vss": filled(40, [" 1e2", "2.5e1", " 12.", " .75", "1E-1", "-3e0", "  17", " 4e1", "1.e2"], 3000),
    # Blank fields and fewer records than a page, a partial record after them.
    "short.vss": filled(10, ["    ", "  12", "    ", " 3.5", "    ", "   0", "  -1"], 100) + b"ZELV 1941",
    # Five days: a chart stepped forward past them beeps.
    "five.vss": filled(5, ["  10", "  20", "  30", "  40"], 6000),
    # Less than one whole record: the program refuses it.
    "partial.vss": b"ZELV 19410601 ZO" + b" " * 30,
    # 400 days from 1 June 1941 with 1941-09-01 (day 92) left out: the last
    # day a screen starts on is record 376, 1942-06-13.
    "year.vss": filled(92, ["  12", " 3.5", "   0", "  40", " 150"])
                + filled(308, ["  12", " 3.5", "   0", "  40", " 150"], 93),
}

# ---- key scripts ---------------------------------------------------------------

MENU = "enter"  # the language screen, Dutch, to the menu


def every_cell():
    """From the STOP cell (6): every cell of the command bar confirmed once,
    cells 1..5, 7..11, then STOP back to the menu."""
    return ("left left left left left enter " + "right enter " * 4 + "right right enter " + "right enter " * 4
            + "left left left left left enter").split()


def screen(entry):
    return ["down"] * (entry - 1) + ["enter"]


CASES = [
    # (what, file, key tokens[, beeps at least])
    ("language screen in English and German, the menu walked", "short.vss",
     "right enter up up down down down down down down down up".split()),
    ("listing, every cell", "exponents.vss", [MENU] + screen(1) + every_cell()),
    ("operation chart, every cell", "short.vss", [MENU] + screen(2) + every_cell()),
    ("water balance, every cell", "exponents.vss", [MENU] + screen(3) + every_cell()),
    ("piezometers, every cell", "short.vss", [MENU] + screen(4) + every_cell()),
    ("dune wells, every cell, then the stop entry", "exponents.vss",
     [MENU] + screen(5) + every_cell() + ["down", "enter"]),
    ("end of the data: a step forward beeps", "five.vss",
     [MENU] + screen(2) + "right right enter enter left left enter".split(), 2),
    # Special keys confirm like any key that is not an arrow; capitals H, K,
    # M, P move like the arrows.
    ("special keys and capitals", "five.vss",
     [MENU, "P", "H", "down", "pgdn", "right", "right", "home", "M", "K", "K", "ctrl-left", "end", "f1", "tab",
      "esc", "backspace", "ins", "del", "space", "7"], 1),
]


def selenium_key(token):
    from selenium.webdriver.common.keys import Keys
    names = {"up": Keys.ARROW_UP, "down": Keys.ARROW_DOWN, "left": Keys.ARROW_LEFT, "right": Keys.ARROW_RIGHT,
             "enter": Keys.ENTER, "esc": Keys.ESCAPE, "tab": Keys.TAB, "space": " ", "home": Keys.HOME,
             "end": Keys.END, "pgdn": Keys.PAGE_DOWN, "ins": Keys.INSERT, "del": Keys.DELETE, "f1": Keys.F1,
             "backspace": Keys.BACK_SPACE, "ctrl-left": Keys.CONTROL + Keys.ARROW_LEFT}
    return names.get(token, token)


# ---- checks ---------------------------------------------------------------------

Failure = browser.Failure


FRAMES_DIR = os.path.abspath("test-frames")


def save(tag, rgba):
    os.makedirs(FRAMES_DIR, exist_ok=True)
    path = os.path.join(FRAMES_DIR, "web-" + "".join(c if c.isalnum() else "-" for c in tag) + ".png")
    pngio.write_rgba(path, W, H, rgba)
    return path


def same_pixels(tag, expected, got):
    if expected == got:
        return
    for i in range(0, len(expected), 4):
        if expected[i:i + 4] != got[i:i + 4]:
            x, y = (i // 4) % W, (i // 4) // W
            path = save(tag, got)
            raise Failure("%s: pixel (%d, %d) is %s in the browser, %s headless (frame saved as %s)" % (
                tag, x, y, tuple(got[i:i + 4]), tuple(expected[i:i + 4]), path))
    raise Failure("%s: %d bytes in the browser, %d headless" % (tag, len(got), len(expected)))


def snap(snap_bin, data_bytes, tokens, work):
    """torvelin-snap's frames (RGBA) and beeps for the key script."""
    data_dir = tempfile.mkdtemp(dir=work)
    out_dir = tempfile.mkdtemp(dir=work)
    with open(os.path.join(data_dir, "TORVELIN.VSs"), "wb") as f:
        f.write(data_bytes)
    r = subprocess.run([snap_bin, "--data", data_dir, "--out", out_dir, "--keys", " ".join(tokens)],
                       capture_output=True, text=True, timeout=120)
    frames = []
    for line in r.stdout.splitlines():
        if line.startswith("frame-"):
            name, beeps = line.split("\t")
            with open(os.path.join(out_dir, name), "rb") as f:
                _, _, rgba = pngio.read_rgba(f.read())
            frames.append((rgba, int(beeps.split("=")[1])))
    return frames, r.stdout, r.returncode


def press(driver, token):
    """Types one key on the canvas and waits until the program waits for the
    next (or has ended): a key typed while it draws would be dropped."""
    before = browser.waits(driver)
    driver.find_element("id", "screen").send_keys(selenium_key(token))
    browser.wait_until(driver, lambda d: browser.waits(d) > before or browser.dataset(d, "status") != "running")


def open_page(driver, url):
    driver.get(url)
    browser.wait_until(driver, lambda d: browser.waits(d) >= 1 or browser.dataset(d, "status").startswith(("ended", "no file")))


def run_case(driver, base, snap_bin, work, what, name, tokens, least_beeps):
    frames, log, status = snap(snap_bin, FILES[name], tokens, work)
    if len(frames) < 1:
        raise Failure("%s: torvelin-snap wrote no frame (exit %d): %s" % (what, status, log))
    open_page(driver, base + "index.html?data=" + name)
    canvas = driver.find_element("id", "screen")
    for k in range(len(frames)):
        if k > 0:
            canvas.send_keys(selenium_key(tokens[k - 1]))
            browser.wait_until(driver, lambda d: browser.waits(d) >= k + 1)
        if browser.waits(driver) != k + 1:
            raise Failure("%s: %d waits for a key after %d keys, not %d" % (what, browser.waits(driver), k, k + 1))
        same_pixels("%s, frame %d" % (what, k), frames[k][0], browser.canvas_rgba(driver))
        beeps = int(browser.dataset(driver, "beeps"))
        if beeps != frames[k][1]:
            raise Failure("%s, frame %d: %d beeps in the browser, %d headless" % (what, k, beeps, frames[k][1]))
    if frames[-1][1] < least_beeps:
        raise Failure("%s: %d beeps headless, the script means at least %d" % (what, frames[-1][1], least_beeps))
    if len(frames) < len(tokens) + 1:
        # The program ended on the last key, as it did headless.
        canvas.send_keys(selenium_key(tokens[len(frames) - 1]))
        browser.wait_until(driver, lambda d: browser.dataset(d, "status") != "running")
        if "end: exit 0" not in log or browser.dataset(driver, "status") != "ended 0":
            raise Failure("%s: ended with '%s' in the browser; headless: %s" % (
                what, browser.dataset(driver, "status"), log.strip().splitlines()[-1]))
    return len(frames)


def snap_date(snap_bin, data_bytes, work, screen, date, view=1, language="nl"):
    """torvelin-snap's frame (RGBA) of a screen opened on a day."""
    data_dir = tempfile.mkdtemp(dir=work)
    out_dir = tempfile.mkdtemp(dir=work)
    with open(os.path.join(data_dir, "TORVELIN.VSs"), "wb") as f:
        f.write(data_bytes)
    r = subprocess.run([snap_bin, "--data", data_dir, "--out", out_dir, "--screen", screen, "--date", date,
                        "--view", str(view), "--language", language], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise Failure("torvelin-snap --screen %s --date %s: %s" % (screen, date, r.stderr))
    with open(os.path.join(out_dir, r.stdout.split("\t")[0]), "rb") as f:
        return pngio.read_rgba(f.read())[2]


def page_point(driver, x, y):
    """The page's point over the middle of surface pixel (x, y)."""
    r = driver.execute_script("const r = document.getElementById('screen').getBoundingClientRect();"
                              "return [r.left, r.top, r.width, r.height];")
    return r[0] + (x + 0.5) * r[2] / W, r[1] + (y + 0.5) * r[3] / H


def pointer(driver, how, x, y, x2=None, y2=None):
    """A mouse click, a wheel notch, a tap or a swipe, as the browser's own
    input events (DevTools)."""
    px, py = page_point(driver, x, y)
    cdp = driver.execute_cdp_cmd
    if how == "click":
        for t in ("mousePressed", "mouseReleased"):
            cdp("Input.dispatchMouseEvent", {"type": t, "x": px, "y": py, "button": "left", "clickCount": 1})
    elif how == "wheel":
        cdp("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": px, "y": py, "deltaX": 0, "deltaY": x2})
    elif how in ("tap", "swipe"):
        qx, qy = page_point(driver, x2, y2) if how == "swipe" else (px, py)
        cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": px, "y": py}]})
        if how == "swipe":
            for k in range(1, 5):
                cdp("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [
                    {"x": px + (qx - px) * k / 4, "y": py + (qy - py) * k / 4}]})
        cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


# Rows: how, x, y (a point of the surface; wheel: the delta), then the keys a
# keyboard user would type for it. The mouse in English, a finger in German.
POINTER_CASES = {
    "mouse": ("right enter", [
        ("click", 300, 153, None, None, "down enter"),        # menu entry 2, the operation chart
        ("click", 415, 450, None, None, "right*2 enter"),     # +23 days
        ("wheel", 320, 200, 100, None, "enter"),              # the wheel on
        ("wheel", 320, 200, -100, None, "left*4 enter"),      # the wheel back
        ("click", 370, 457, None, None, "right*3 enter"),     # L2,L3
        ("click", 320, 200, None, None, ""),                  # the chart: nothing
        ("click", 560, 445, None, None, "right*4 enter"),     # +4 years
        ("click", 319, 450, None, None, "left*5 enter"),      # STOP
        ("click", 130, 132, None, None, "up enter"),          # entry 1, the listing
        ("click", 380, 450, None, None, "right enter"),       # peilb
        ("click", 180, 450, None, None, "left*4 enter"),      # -3 months
    ]),
    "touch": ("left enter", [
        ("tap", 120, 200, None, None, "down*4 enter"),        # menu entry 5, the dune wells
        ("swipe", 400, 300, 250, 310, "right*2 enter"),       # a swipe to the left: on
        ("swipe", 200, 300, 330, 290, "left*4 enter"),        # to the right: back
        ("swipe", 200, 100, 210, 300, ""),                    # up and down: nothing
        ("tap", 527, 452, None, None, "right*6 enter"),       # +1 year
        ("tap", 320, 450, None, None, "left*4 enter"),        # STOP
        ("tap", 330, 167, None, None, "up*2 enter"),          # entry 3, the water balance
        ("tap", 80, 450, None, None, "left*5 enter"),         # -4 years
    ]),
}


def check_pointer(driver, base, snap_bin, work, kind):
    """Each pointer action gives the frame of the keys it stands for."""
    start, rows = POINTER_CASES[kind]
    tokens = start.split()
    ends = []
    for row in rows:
        for k in row[5].split():
            name, _, n = k.partition("*")
            tokens += [name] * int(n or 1)
        ends.append(len(tokens))
    frames, log, _ = snap(snap_bin, FILES["year.vss"], tokens, work)
    if kind == "touch":
        driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    try:
        open_page(driver, base + "index.html?data=year.vss")
        for t in start.split():
            press(driver, t)
        for row, end in zip(rows, ends):
            what = "%s %s at (%d, %d)" % (kind, row[0], row[1], row[2])
            before = browser.waits(driver)
            pointer(driver, *row[:5])
            if row[5]:
                browser.wait_until(driver, lambda d: browser.waits(d) > before)
            else:
                time.sleep(0.2)
            if browser.waits(driver) != before + (1 if row[5] else 0):
                raise Failure("%s: %d waits shown, not %d" % (what, browser.waits(driver) - before, 1 if row[5] else 0))
            same_pixels(what, frames[end][0], browser.canvas_rgba(driver))
    finally:
        if kind == "touch":
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
    return "%d actions" % len(rows)


def check_dates(driver, base, snap_bin, work):
    """?date= on every screen, both views, at either bound and beside a gap;
    the date field while the program runs; days that do not work are said,
    and nothing moves."""
    opened = [
        ("listing", "1941-06-01", 1, "nl"), ("listing", "1942-06-13", 2, "en"),
        ("operation", "1941-08-31", 2, "de"), ("balance", "1941-09-02", 1, "nl"),
        ("piezometers", "1942-01-15", 1, "en"), ("wells", "1941-12-24", 1, "nl"),
    ]
    for screen_name, date, view, language in opened:
        want = snap_date(snap_bin, FILES["year.vss"], work, screen_name, date, view, language)
        open_page(driver, base + "index.html?data=year.vss&date=%s&screen=%s&view=%d&language=%s" % (
            date, screen_name, view, language))
        browser.wait_until(driver, lambda d: browser.waits(d) >= 2)
        same_pixels("?date=%s on %s, view %d, %s" % (date, screen_name, view, language), want,
                    browser.canvas_rgba(driver))
    # The date field, from the listing: the same screen on another day, then the dune wells.
    open_page(driver, base + "index.html?data=year.vss&date=1941-07-01&view=2")
    browser.wait_until(driver, lambda d: browser.waits(d) >= 2)
    for date, screen_name, want in (
            ("1942-02-02", "", snap_date(snap_bin, FILES["year.vss"], work, "listing", "1942-02-02", 2)),
            ("1941-10-10", "wells", snap_date(snap_bin, FILES["year.vss"], work, "wells", "1941-10-10"))):
        before = browser.waits(driver)
        driver.execute_script("document.getElementById('date').value = arguments[0];"
                              "document.getElementById('jumpscreen').value = arguments[1];", date, screen_name)
        driver.find_element("id", "go").click()
        browser.wait_until(driver, lambda d: browser.waits(d) > before)
        same_pixels("date field %s %s" % (date, screen_name or "this screen"), want, browser.canvas_rgba(driver))
    # Days that do not work: said with the nearest that works, the first screen stays.
    first = snap(snap_bin, FILES["year.vss"], [], work)[0][0][0]
    for query, said in (
            ("date=1941-09-01", "no record holds 1941-09-01; the nearest days that work are 1941-08-31 and 1941-09-02"),
            ("date=1942-07-01&screen=wells",
             "the screens cannot start on 1942-07-01: the latest day they start on is 1942-06-13"),
            ("date=1941-06-01&screen=wells&view=2", "the wells chart has one view"),
            ("date=1941-13-01", "the date takes a real day as YYYY-MM-DD, not '1941-13-01'")):
        open_page(driver, base + "index.html?data=year.vss&" + query)
        browser.wait_until(driver, lambda d: browser.dataset(d, "jump"))
        if browser.dataset(driver, "jump") != said or driver.find_element("id", "message").text != said:
            raise Failure("?%s: the page says '%s'" % (query, browser.dataset(driver, "jump")))
        time.sleep(0.1)
        if browser.waits(driver) != 1:
            raise Failure("?%s: the program moved (%d waits)" % (query, browser.waits(driver)))
        same_pixels("?" + query, first, browser.canvas_rgba(driver))
    # Words of the address the viewer's command line refuses: refused in its
    # words (the address's names), nothing moves. A word that would be a
    # number to a number parser, or a key of an object, is not a view or a
    # language; "+" in an address is a space.
    for query, said in (
            ("date=1941-06-10&view=1.5", "?view= takes 1 or 2"),
            ("date=1941-06-10&view=0x2", "?view= takes 1 or 2"),
            ("date=1941-06-10&view=%2B2", "?view= takes 1 or 2"),
            ("date=1941-06-10&view=+2", "?view= takes 1 or 2"),
            ("date=1941-06-10&view=2e0", "?view= takes 1 or 2"),
            ("date=1941-06-10&view=1%002", "?view= takes 1 or 2"),
            ("date=1941-06-10&language=__proto__", "?language= takes nl, en or de"),
            ("date=1941-06-10&language=constructor", "?language= takes nl, en or de"),
            ("date=1941-06-10&language=toString", "?language= takes nl, en or de"),
            ("date=1941-06-10&language=EN", "?language= takes nl, en or de"),
            ("date=1941-06-10&view=1&view=2", "?view= given twice"),
            ("screen=wells&language=en", "?screen= and ?view= go with ?date="),
            ("view=2", "?screen= and ?view= go with ?date="),
            ("date=", "the date takes a real day as YYYY-MM-DD, not ''"),
            ("date=1941-06-10&screen=__proto__",
             "the screen is listing, operation, balance, piezometers or wells, not '__proto__'"),
            ("date=1941-06-10%0A&screen=wells", "the date takes a real day as YYYY-MM-DD, not '1941-06-10\\x0A'")):
        open_page(driver, base + "index.html?data=year.vss&" + query)
        browser.wait_until(driver, lambda d: browser.dataset(d, "jump"))
        if browser.dataset(driver, "jump") != said or driver.find_element("id", "message").text != said:
            raise Failure("?%s: the page says '%s', not '%s'" % (query, browser.dataset(driver, "jump"), said))
        time.sleep(0.1)
        if browser.waits(driver) != 1:
            raise Failure("?%s: the program moved (%d waits)" % (query, browser.waits(driver)))
        same_pixels("?" + query, first, browser.canvas_rgba(driver))
    # The words the command line takes, empty ones too (the defaults).
    for query, screen_name, date, view, language in (
            ("date=1941-12-24&screen=&view=&language=", "listing", "1941-12-24", 1, "nl"),
            ("date=1942-01-15&screen=operation&view=2&language=de", "operation", "1942-01-15", 2, "de")):
        want = snap_date(snap_bin, FILES["year.vss"], work, screen_name, date, view, language)
        open_page(driver, base + "index.html?data=year.vss&" + query)
        browser.wait_until(driver, lambda d: browser.waits(d) >= 2)
        same_pixels("?" + query, want, browser.canvas_rgba(driver))
    # A language alone: the main menu in it, as the language screen's keys
    # for it open it; the picture's name and the Go to field say so.
    for query, keys, label in (("language=en", ["right", "enter"], "Zelvantor viewer: Main menu"),
                               ("language=de", ["left", "enter"], "Zelvantor-Betrachter: Hauptmenü"),
                               ("language=", ["enter"], "Zelvantor-viewer: Hoofdmenu")):
        frames, _, _ = snap(snap_bin, FILES["year.vss"], keys, work)
        open_page(driver, base + "index.html?data=year.vss&" + query)
        browser.wait_until(driver, lambda d: browser.waits(d) >= 2)
        if browser.dataset(driver, "jump") != "ok":
            raise Failure("?%s: the page says '%s'" % (query, browser.dataset(driver, "jump")))
        same_pixels("?" + query, frames[-1][0], browser.canvas_rgba(driver))
        time.sleep(0.1)
        if browser.waits(driver) != 2:
            raise Failure("?%s: %d waits, not the first frame and the menu" % (query, browser.waits(driver)))
        said = driver.find_element("id", "screen").get_attribute("aria-label")
        if said != label:
            raise Failure("?%s: the picture is named '%s', not '%s'" % (query, said, label))
    # A short file: the bar's steps reach few days.
    open_page(driver, base + "index.html?data=exponents.vss&date=1949-08-23")
    browser.wait_until(driver, lambda d: browser.dataset(d, "jump"))
    said = browser.dataset(driver, "jump")
    if "never reach 1949-08-23; the nearest day they reach is 1949-08-18" not in said:
        raise Failure("an unreachable day in a short file: the page says '%s'" % said)
    return "%d days opened" % (len(opened) + 2)


def check_data_names(driver, base):
    """?data= takes a file beside the page only; a missing one is named with
    advice that applies in a browser, and the program does not run."""
    for name, said in (
            ("missing.vss", "cannot fetch missing.vss: 404"),
            ("data:,ZELV", "?data= takes the name of a file on this site"),
            ("http://127.0.0.2:9/x.vss", "?data= takes the name of a file on this site"),
            ("//127.0.0.2:9/x.vss", "?data= takes the name of a file on this site"),
            ("/year.vss", "?data= takes the name of a file on this site"),
            ("javascript:alert(1)", "?data= takes the name of a file on this site")):
        from urllib.parse import quote
        open_page(driver, base + "index.html?data=" + quote(name, safe=""))
        status = browser.dataset(driver, "status")
        shown = driver.find_element("id", "message").text
        if not status.startswith("no file: ") or said not in status or said not in shown:
            raise Failure("?data=%s: status '%s', the page says '%s'" % (name, status, shown))
        for wrong in ("make run", "TORVELIN.VSs in /", "torvelin-open"):
            if wrong in shown:
                raise Failure("?data=%s: the page says '%s'" % (name, shown))
        if "open an observation file" not in shown:
            raise Failure("?data=%s: no advice that applies in a browser: '%s'" % (name, shown))


def check_numbers(numbers_js):
    node = shutil.which("node") or shutil.which("nodejs")
    r = subprocess.run([node, numbers_js], capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        raise Failure("the browser build reads numbers otherwise:\n" + r.stdout + r.stderr)
    return r.stdout.strip()


def check_picker_and_restart(driver, base, snap_bin, work, paths):
    """The sample first; a file picked, then one dropped, restarts the program
    on it; a file with no whole record shows the program's message."""
    open_page(driver, base + "index.html")
    if driver.title != "Zelvantor data presentation":
        raise Failure("the page's title is '%s'" % driver.title)
    press(driver, "enter")
    driver.find_element("id", "file").send_keys(paths["exponents.vss"])
    browser.wait_until(driver, lambda d: browser.waits(d) == 1 and browser.dataset(d, "status") == "running")
    if driver.execute_script("return document.activeElement.id") != "screen":
        raise Failure("after a file was picked the canvas has not the focus")
    tokens = ["enter", "enter"]
    frames, _, _ = snap(snap_bin, FILES["exponents.vss"], tokens, work)
    for t in tokens:
        press(driver, t)
    same_pixels("picked file, listing", frames[2][0], browser.canvas_rgba(driver))
    # A file dropped on the page: read the same way, the program afresh on it.
    frames, _, _ = snap(snap_bin, FILES["five.vss"], tokens, work)
    driver.execute_script("""
        const bytes = Uint8Array.from(atob(arguments[0]), c => c.charCodeAt(0));
        const dt = new DataTransfer();
        dt.items.add(new File([bytes], 'dropped observations.txt'));
        document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true}));
        """, base64.b64encode(FILES["five.vss"]).decode())
    browser.wait_until(driver, lambda d: browser.waits(d) == 1 and browser.dataset(d, "status") == "running")
    for t in tokens:
        press(driver, t)
    same_pixels("dropped file, listing", frames[2][0], browser.canvas_rgba(driver))
    # A file with no whole record: the program's own message, on the page.
    driver.find_element("id", "file").send_keys(paths["partial.vss"])
    browser.wait_until(driver, lambda d: browser.dataset(d, "status").startswith("ended"))
    status = browser.dataset(driver, "status")
    shown = driver.find_element("id", "message").text
    if not status.startswith("ended 1: ") or "holds no complete 96-byte record" not in status:
        raise Failure("a file with no whole record: status '%s'" % status)
    if "holds no complete 96-byte record" not in shown:
        raise Failure("a file with no whole record: the page says '%s'" % shown)
    if not driver.find_element("id", "message").is_displayed():
        raise Failure("the program's message is not shown on the page")


def check_file_names(driver, base, snap_bin, work, paths):
    """Messages about a file name it as the user knows it: the file picked by
    its own name, a ?data= file by the name asked; a file too large for the
    browser's memory is said to be so, with its size, and the run in
    progress goes on."""
    tokens = ["enter"]
    frames, _, _ = snap(snap_bin, FILES["five.vss"], tokens, work)
    open_page(driver, base + "index.html?data=five.vss")
    press(driver, "enter")
    # 2.5 GB, holding nothing on the disk: the page refuses it before reading.
    big = os.path.join(work, "big record.vss")
    with open(big, "wb") as f:
        f.truncate(2_500_000_000)
    driver.find_element("id", "file").send_keys(big)
    browser.wait_until(driver, lambda d: d.find_element("id", "message").text, timeout=10)
    said = driver.find_element("id", "message").text
    want = ("cannot open big record.vss: at 2.5 GB it is larger than the page can hold in the browser's memory "
            "(2 GB at most)")
    if not said.startswith(want) or "permission" in said:
        raise Failure("a 2.5 GB file: the page says '%s'" % said)
    time.sleep(0.2)
    if browser.dataset(driver, "status") != "running" or browser.waits(driver) != 2:
        raise Failure("a file too large stopped the run: status '%s', %d waits" % (
            browser.dataset(driver, "status"), browser.waits(driver)))
    same_pixels("after a file too large", frames[1][0], browser.canvas_rgba(driver))
    press(driver, "enter")
    # The program's own message names the file picked, whatever its name.
    named = os.path.join(work, "picked")
    os.makedirs(named, exist_ok=True)
    with open(os.path.join(named, "TORVELIN.VSs"), "wb") as f:
        f.write(FILES["partial.vss"])
    for path, name in ((paths["partial.vss"], "partial.vss"), (os.path.join(named, "TORVELIN.VSs"), "TORVELIN.VSs")):
        driver.execute_script("document.body.dataset.status = 'picking'")
        driver.find_element("id", "file").send_keys(path)
        browser.wait_until(driver, lambda d: browser.dataset(d, "status").startswith("ended"))
        want = "torvelin: observation file %s holds no complete 96-byte record" % name
        shown = driver.find_element("id", "message").text
        if shown != want or browser.dataset(driver, "status") != "ended 1: " + want:
            raise Failure("%s picked: the page says '%s', not '%s'" % (name, shown, want))
    open_page(driver, base + "index.html?data=partial.vss")
    want = "torvelin: observation file partial.vss holds no complete 96-byte record"
    if driver.find_element("id", "message").text != want:
        raise Failure("?data=partial.vss: the page says '%s'" % driver.find_element("id", "message").text)


def check_typed_ahead(driver, base, snap_bin, work):
    """A key typed while the program draws is dropped, as torvelin-snap's
    ahead: keys are: its keydown, made before the program runs on, comes
    only after the program waits again."""
    tokens = ["enter", "ahead:down", "down"]
    frames, _, _ = snap(snap_bin, FILES["five.vss"], tokens, work)
    open_page(driver, base + "index.html?data=five.vss")
    driver.execute_script("""
        const c = document.getElementById('screen');
        const late = new KeyboardEvent('keydown', {key: 'ArrowDown', code: 'ArrowDown', bubbles: true, cancelable: true});
        c.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', code: 'Enter', bubbles: true, cancelable: true}));
        setTimeout(function () { setTimeout(function () { c.dispatchEvent(late); }, 0); }, 0);""")
    browser.wait_until(driver, lambda d: browser.waits(d) >= 2)
    time.sleep(0.1)
    if browser.waits(driver) != 2:
        raise Failure("the key typed while the program drew was taken: %d waits" % browser.waits(driver))
    same_pixels("typed ahead, after enter", frames[1][0], browser.canvas_rgba(driver))
    press(driver, "down")
    same_pixels("typed ahead, after down", frames[2][0], browser.canvas_rgba(driver))
    if len(frames) != 3:
        raise Failure("torvelin-snap wrote %d frames for %s" % (len(frames), tokens))


def check_end_and_again(driver, base):
    """Entry 6: the page says the program has ended; the button starts it again."""
    open_page(driver, base + "index.html?data=short.vss")
    for t in ["enter"] + ["down"] * 5 + ["enter"]:
        press(driver, t)
    if browser.dataset(driver, "status") != "ended 0":
        raise Failure("entry 6: status '%s'" % browser.dataset(driver, "status"))
    ended = driver.find_element("id", "ended")
    if not ended.is_displayed() or "ended" not in ended.text:
        raise Failure("entry 6: the page does not say that the program has ended")
    rgba = browser.canvas_rgba(driver)
    if rgba != bytes((0, 0, 0, 255)) * (W * H):
        raise Failure("entry 6: the window was not painted black")
    driver.find_element("id", "again").click()
    browser.wait_until(driver, lambda d: browser.waits(d) >= 1 and browser.dataset(d, "status") == "running")
    if ended.is_displayed():
        raise Failure("started again, but the page still says the program has ended")


def check_no_scrolling(base):
    """With the table shown the page could scroll: arrows, Page Down and
    space do not; Tab leaves the focus on the canvas."""
    with browser.chromium(500, 400) as driver:
        open_page(driver, base + "index.html?data=exponents.vss")
        if driver.execute_script("return document.activeElement.id") != "screen":
            raise Failure("the canvas has not the focus from the start")
        # The page fits the window; with the table shown below the picture it scrolls.
        driver.find_element("id", "tablebtn").click()
        driver.execute_script("document.getElementById('screen').focus({preventScroll: true}); window.scrollTo(0, 0);")
        room = driver.execute_script("return document.scrollingElement.scrollHeight - window.innerHeight")
        if room <= 0:
            raise Failure("the page cannot scroll in a small window: the check would prove nothing")
        for t in ["down", "down", "right", "tab", "space", "pgdn", "end"]:
            press(driver, t)
        scrolled = driver.execute_script("return [window.scrollX, window.scrollY]")
        if scrolled != [0, 0]:
            raise Failure("keys scrolled the page to %s" % scrolled)
        if driver.execute_script("return document.activeElement.id") != "screen":
            raise Failure("Tab moved the focus off the canvas")
        if browser.waits(driver) != 8:
            raise Failure("7 keys gave %d waits for a key after the first" % (browser.waits(driver) - 1))


def check_sharp_at_scale_2(base):
    """At scale 2 every 2 x 2 block of the page's picture is one colour: the
    canvas pixel under it; in a smaller window the picture fits again at 1."""
    # The browser's own bars take some 150 pixels of the window's height.
    with browser.chromium(1400, 1250) as driver:
        open_page(driver, base + "index.html?data=exponents.vss")
        for t in ("enter", "down", "enter"):
            press(driver, t)
        scale = browser.dataset(driver, "scale")
        if scale != "2":
            raise Failure("scale %s in a 1400 x 1250 window, not 2" % scale)
        rect = driver.execute_script("""const r = document.getElementById('screen').getBoundingClientRect();
            return [r.left, r.top, r.width, r.height, window.devicePixelRatio];""")
        left, top, width, height, ratio = rect
        if (width, height) != (1280, 960) or ratio != 1:
            raise Failure("canvas shown at %s x %s CSS pixels, device pixel ratio %s" % (width, height, ratio))
        pixels = browser.canvas_rgba(driver)
        sw, sh, shot = pngio.read_rgba(driver.get_screenshot_as_png())
        x0, y0 = int(left), int(top)
        if x0 != left or y0 != top or x0 + 1280 > sw or y0 + 960 > sh:
            raise Failure("canvas at (%s, %s) in a %d x %d screenshot" % (left, top, sw, sh))
        for y in range(960):
            row = (y0 + y) * sw * 4
            for x in range(1280):
                i = row + (x0 + x) * 4
                j = ((y // 2) * W + x // 2) * 4
                if shot[i:i + 3] != pixels[j:j + 3]:
                    raise Failure("screen pixel (%d, %d) of the picture is %s, its canvas pixel (%d, %d) %s" % (
                        x, y, tuple(shot[i:i + 3]), x // 2, y // 2, tuple(pixels[j:j + 3])))
        # A smaller window: scale 1, the canvas's backing store unchanged.
        driver.set_window_size(900, 800)
        browser.wait_until(driver, lambda d: browser.dataset(d, "scale") == "1", timeout=5)
        size = driver.execute_script("""const c = document.getElementById('screen'), r = c.getBoundingClientRect();
            return [r.width, r.height, c.width, c.height];""")
        if size != [640, 480, 640, 480]:
            raise Failure("after the window shrank the canvas is %s (shown w, h, backing w, h)" % size)
