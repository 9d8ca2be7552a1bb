"""The checks of the page around the picture, in headless chromium: at every
screen size the whole picture and every control are in view without
scrolling and the frames stay those of torvelin-snap byte for byte; the
on-screen keys drive the program as the keyboard does; axe-core finds no
violation on any screen; Tab reaches the controls and comes back; after one
visit the page runs without a network; torvelin.html runs from disk; the days
on the screen are in the accessibility tree, and Copy and Save picture give
what torvelin-data csv and torvelin-snap give (Copy with the browser's
locale's decimal sign); a line-ended file is named above the picture and
opens repaired on request. Each check raises Failure with what differs;
test_page.py runs them under pytest.
"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import browser_checks as bt  # noqa: E402
import pngio  # noqa: E402

Failure = bt.Failure

# (width, height, a phone or tablet: touch, coarse pointer)
VIEWPORTS = [(360, 640, True), (390, 844, True), (640, 360, True), (740, 360, True), (844, 390, True),
             (768, 1024, True), (1024, 600, False), (1366, 768, False), (1920, 1080, False), (3840, 2160, False)]
# The sizes of phones: there the picture is at least 90 % of the largest 4:3
# box that fits the viewport (upright as wide as the screen, sideways as high).
PHONES = [(360, 640), (390, 844), (640, 360), (740, 360), (844, 390)]


@contextlib.contextmanager
def device(width, height, touch):
    """A chromium whose page is `width` x `height` CSS pixels, one device pixel
    each; with `touch`, a phone's: touch events and a coarse pointer."""
    with browser.chromium(max(width, 500), max(height, 500)) as driver:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
        if touch:
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        yield driver


def rect(driver, element_id):
    return driver.execute_script("""const e = document.getElementById(arguments[0]);
        if (!e) return null;
        const r = e.getBoundingClientRect(), s = getComputedStyle(e);
        return [r.left, r.top, r.right, r.bottom, s.display !== 'none' && s.visibility !== 'hidden' && r.width > 0];""",
                                 element_id)


def open_menu(driver):
    """Where the controls are folded into the Menu button (a phone held
    sideways), opens it; true when it did."""
    if not rect(driver, "menubtn")[4]:
        return False
    driver.find_element("id", "menubtn").click()
    if driver.find_element("id", "menubtn").get_attribute("aria-expanded") != "true":
        raise Failure("the Menu button did not open the controls")
    return True


CONTROLS = ["file-label", "date", "jumpscreen", "go", "helpbtn", "tablebtn", "copybtn", "savebtn", "savescale", "sharp"]
PAD = ["k-left", "k-up", "k-down", "k-right", "k-ok"]


def check_viewports(base, snap_bin, work):
    """Each size of the table: the canvas's box and every control wholly in the
    viewport, nothing to scroll, the backing store 640 x 480, the frames of a
    key script those of torvelin-snap; on a phone the on-screen keys shown, at
    least 44 x 44."""
    tokens = ["enter", "down", "enter", "right", "enter"]
    frames, _, _ = bt.snap(snap_bin, bt.FILES["exponents.vss"], tokens, work)
    seen = []
    for width, height, touch in VIEWPORTS:
        tag = "%d x %d" % (width, height)
        with device(width, height, touch) as driver:
            bt.open_page(driver, base + "index.html?data=exponents.vss")
            inner = driver.execute_script("return [window.innerWidth, window.innerHeight]")
            if inner != [width, height]:
                raise Failure("%s: the page is %s" % (tag, inner))
            for k, t in enumerate([None] + tokens):
                if t:
                    bt.press(driver, t)
                bt.same_pixels("%s, frame %d" % (tag, k), frames[k][0], browser.canvas_rgba(driver))
            shown = driver.execute_script("""const c = document.getElementById('screen');
                return [c.width, c.height, document.scrollingElement.scrollWidth,
                        document.scrollingElement.scrollHeight];""")
            if shown[:2] != [640, 480]:
                raise Failure("%s: the canvas's backing store is %d x %d" % (tag, shown[0], shown[1]))
            if shown[2] > width or shown[3] > height:
                raise Failure("%s: the page scrolls (%d x %d)" % (tag, shown[2], shown[3]))
            folded = (width, height) in [(640, 360), (740, 360), (844, 390)]
            if folded:
                # The column beside the picture: the keys and the Menu button.
                for i in PAD + ["menubtn"]:
                    left, top, right, bottom, visible = rect(driver, i)
                    if not visible or left < 0 or top < 0 or right > width or bottom > height:
                        raise Failure("%s: #%s lies at (%.0f, %.0f)-(%.0f, %.0f)%s" % (
                            tag, i, left, top, right, bottom, "" if visible else ", hidden"))
                if rect(driver, "copybtn")[4]:
                    raise Failure("%s: the controls are shown with the Menu closed" % tag)
            if open_menu(driver) != folded:
                raise Failure("%s: the controls are %sfolded into the Menu button" % (tag, "" if not folded else "not "))
            ids = ["screen"] + CONTROLS + (PAD if touch and not folded else [])
            for i in ids:
                left, top, right, bottom, visible = rect(driver, i)
                if not visible:
                    raise Failure("%s: #%s is not shown" % (tag, i))
                if left < 0 or top < 0 or right > width or bottom > height:
                    raise Failure("%s: #%s lies at (%.0f, %.0f)-(%.0f, %.0f), outside the viewport" % (
                        tag, i, left, top, right, bottom))
                if i in PAD and (right - left < 44 or bottom - top < 44):
                    raise Failure("%s: the key #%s is %.0f x %.0f, less than 44 x 44" % (tag, i, right - left,
                                                                                          bottom - top))
            left, top, right, bottom, _ = rect(driver, "screen")
            if abs((right - left) * 3 - (bottom - top) * 4) > 4:
                raise Failure("%s: the picture is shown %.0f x %.0f, not 4:3" % (tag, right - left, bottom - top))
            if (width, height) in PHONES and right - left < 0.9 * min(width, height * 4 / 3):
                raise Failure("%s: the picture is %.0f x %.0f, less than 90 %% of the largest 4:3 box, %.0f wide" % (
                    tag, right - left, bottom - top, min(width, height * 4 / 3)))
            if folded:
                # Closed again, the picture is as it was.
                driver.find_element("id", "menubtn").click()
                bt.same_pixels("%s, the Menu closed" % tag, frames[-1][0], browser.canvas_rgba(driver))
            if not touch and rect(driver, "k-ok")[4]:
                raise Failure("%s: the on-screen keys show with a mouse" % tag)
            seen.append("%dx%d@%s" % (width, height, browser.dataset(driver, "scale")))
    return " ".join(seen)


def tap(driver, element_id):
    """A finger's tap in the middle of the element (DevTools touch events)."""
    left, top, right, bottom, _ = rect(driver, element_id)
    x, y = (left + right) / 2, (top + bottom) / 2
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def check_touch(base, snap_bin, work):
    """On a phone the on-screen keys type the key script: the frames after each
    tap are torvelin-snap's of the same keys."""
    script = [("k-ok", "enter"), ("k-down", "down"), ("k-down", "down"), ("k-up", "up"), ("k-ok", "enter"),
              ("k-left", "left"), ("k-left", "left"), ("k-ok", "enter"), ("k-right", "right"), ("k-ok", "enter")]
    tokens = [t for _, t in script]
    frames, _, _ = bt.snap(snap_bin, bt.FILES["exponents.vss"], tokens, work)
    with device(390, 844, True) as driver:
        bt.open_page(driver, base + "index.html?data=exponents.vss")
        for k, (button, token) in enumerate(script):
            before = browser.waits(driver)
            tap(driver, button)
            browser.wait_until(driver, lambda d: browser.waits(d) > before)
            bt.same_pixels("tapped %s (%s), frame %d" % (button, token, k + 1), frames[k + 1][0],
                           browser.canvas_rgba(driver))
        if browser.waits(driver) != len(tokens) + 1:
            raise Failure("%d taps gave %d waits" % (len(tokens), browser.waits(driver) - 1))


def fingers(driver, moves):
    """Touch points on the page (DevTools touch events): `moves` is a list of
    steps, each a list of (x, y) for every finger down; then all lift."""
    for k, points in enumerate(moves):
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": "touchStart" if k == 0 else "touchMove",
            "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def check_pinch(base, snap_bin, work):
    """Upright and sideways, two fingers on the picture (spread apart as a
    pinch, or moved sideways together) type nothing: the frame stays as it
    was; the picture lets the browser zoom with two fingers and keeps one
    finger's swipes, which still step 23 days; the pinch zooms the page."""
    tokens = ["left", "enter", "down", "enter", "right", "right", "enter"]
    frames, _, _ = bt.snap(snap_bin, bt.FILES["year.vss"], tokens, work)
    done = []
    for width, height in [(390, 844), (844, 390)]:
        tag = "%d x %d" % (width, height)
        with device(width, height, True) as driver:
            bt.open_page(driver, base + "index.html?data=year.vss")
            for t in tokens[:4]:
                bt.press(driver, t)
            action = driver.execute_script("return getComputedStyle(document.getElementById('screen')).touchAction")
            if action != "pinch-zoom":
                raise Failure("%s: the picture's touch-action is '%s'" % (tag, action))
            left, top, right, bottom, _ = rect(driver, "screen")
            cx, cy, w = (left + right) / 2, (top + bottom) / 2, right - left
            spread = [[(cx - w * (0.05 + 0.04 * k), cy), (cx + w * (0.05 + 0.04 * k), cy)] for k in range(6)]
            sideways = [[(cx + w * (0.2 - 0.08 * k), cy - 20), (cx + w * (0.2 - 0.08 * k), cy + 20)] for k in range(6)]
            before = browser.waits(driver)
            scale = 1
            for what, moves in (("a pinch", spread), ("two fingers swiped", sideways)):
                fingers(driver, moves)
                time.sleep(0.3)
                if browser.waits(driver) != before:
                    raise Failure("%s: %s typed %d keys" % (tag, what, browser.waits(driver) - before))
                bt.same_pixels("%s, after %s" % (tag, what), frames[4][0], browser.canvas_rgba(driver))
                if what == "a pinch":
                    scale = driver.execute_script("return window.visualViewport ? window.visualViewport.scale : 0")
                    if not scale > 1.2:
                        raise Failure("%s: a pinch left the page at scale %s" % (tag, scale))
            # Back to the page's own size, one finger swiped to the left: 23
            # days on (right right enter).
            driver.execute_cdp_cmd("Emulation.setPageScaleFactor", {"pageScaleFactor": 1})
            left, top, right, bottom, _ = rect(driver, "screen")
            cx, cy = (left + right) / 2, (top + bottom) / 2
            fingers(driver, [[(cx + w * (0.2 - 0.08 * k), cy)] for k in range(6)])
            browser.wait_until(driver, lambda d: browser.waits(d) > before)
            bt.same_pixels("%s, one finger swiped" % tag, frames[7][0], browser.canvas_rgba(driver))
            if browser.waits(driver) != before + 1:
                raise Failure("%s: one finger's swipe gave %d waits" % (tag, browser.waits(driver) - before))
            done.append("%s x%.1f" % (tag, scale))
    return ", ".join(done)


def described(driver):
    """The accessibility tree's name and description of the picture."""
    tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    app = [n for n in tree if n.get("role", {}).get("value") == "application"]
    if len(app) != 1:
        raise Failure("%d pictures in the accessibility tree" % len(app))
    return app[0].get("name", {}).get("value", ""), app[0].get("description", {}).get("value", "")


def live_text(driver):
    time.sleep(0.1)
    return driver.find_element("id", "live").get_attribute("textContent")


def check_go_by_enter(base, snap_bin, work):
    """Enter in the date field goes to the day, as Go does: on a desktop, and
    on a phone held sideways from the opened Menu, which closes; a day that
    does not work leaves the Menu open and the picture as it was."""
    from selenium.webdriver.common.keys import Keys
    wells = bt.snap_date(snap_bin, bt.FILES["year.vss"], work, "wells", "1941-10-10")
    listing = bt.snap_date(snap_bin, bt.FILES["year.vss"], work, "listing", "1942-02-02")
    for width, height, touch, menu in [(1366, 768, False, False), (844, 390, True, True)]:
        tag = "%d x %d" % (width, height)
        with device(width, height, touch) as driver:
            bt.open_page(driver, base + "index.html?data=year.vss&date=1941-07-01")
            browser.wait_until(driver, lambda d: browser.waits(d) >= 2)
            for date, screen, want in (("1941-10-10", "wells", wells), ("1942-02-02", "listing", listing)):
                if open_menu(driver) != menu:
                    raise Failure("%s: the controls are %sfolded into the Menu button" % (tag, "not " if menu else ""))
                before = browser.waits(driver)
                driver.execute_script("document.getElementById('jumpscreen').value = arguments[0];", screen)
                field = driver.find_element("id", "date")
                driver.execute_script("arguments[0].value = arguments[1];", field, date)
                field.send_keys(Keys.ENTER)
                browser.wait_until(driver, lambda d: browser.waits(d) > before)
                bt.same_pixels("%s, Enter in the date field for %s on %s" % (tag, date, screen), want,
                               browser.canvas_rgba(driver))
                if driver.find_element("id", "menubtn").get_attribute("aria-expanded") == "true":
                    raise Failure("%s: the Menu stays open after going to %s" % (tag, date))
            # A day the record does not hold: said, the Menu kept open, nothing moves.
            open_menu(driver)
            before = browser.waits(driver)
            field = driver.find_element("id", "date")
            driver.execute_script("arguments[0].value = '1941-09-01';", field)
            field.send_keys(Keys.ENTER)
            browser.wait_until(driver, lambda d: browser.dataset(d, "jump") != "ok")
            time.sleep(0.1)
            if browser.waits(driver) != before:
                raise Failure("%s: the program moved for a day the record does not hold" % tag)
            if menu and driver.find_element("id", "menubtn").get_attribute("aria-expanded") != "true":
                raise Failure("%s: the Menu closed although the day did not work" % tag)
            bt.same_pixels("%s, a day that does not work" % tag, listing, browser.canvas_rgba(driver))


def check_words(base):
    """The page's words: the picture named in the page's language (English
    until a language is chosen); on the language screen its story, in the
    three languages, describes the picture and stands in the help; the Go to
    field shows the day the picture shows, after ?date= and after paging; the
    end of the record's beep is said in the live region; on a phone the
    introduction speaks of taps, in the language chosen."""
    with browser.chromium() as driver:
        bt.open_page(driver, base + "index.html?data=five.vss")
        name, description = described(driver)
        if name != "Zelvantor viewer: Language choice":
            raise Failure("on the language screen the picture is named '%s'" % name)
        for part in ("De meetput kon 13 ton drainwater bevatten.", "The measuring well could hold 13 tons of drainage water.",
                     "Der Me\u00dfschacht konnte 13 Tonnen Dr\u00e4nwasser aufnehmen.",
                     "inflow tap was closed", "(on a Sunday)", "(am Sonntag)", "toevoerkraan"):
            if part not in description:
                raise Failure("the language screen's description has no '%s': %s" % (part, description))
        langs = driver.execute_script("return [...document.querySelectorAll('#help #story p')].map(p => p.lang)")
        if langs != ["nl"] * 3 + ["en"] * 3 + ["de"] * 3:
            raise Failure("the help's story has paragraphs in %s" % langs)
        # English, the operation chart; a step forward past the five days beeps.
        for t in ["right", "enter", "down", "enter"]:
            bt.press(driver, t)
        name, description = described(driver)
        if name != "Zelvantor viewer: Lysimeter operation chart" or "13 tons" in description:
            raise Failure("on the chart the picture is named '%s', described '%s'" % (name, description))
        beep = "Beep: the end of the record, the period goes no further. "
        for k, (keys, beeps) in enumerate([(["right", "right", "enter"], 1), (["enter"], 2), (["left", "enter"], 2)]):
            for t in keys:
                bt.press(driver, t)
            said = live_text(driver)
            if browser.waits(driver) < 1 or int(browser.dataset(driver, "beeps")) != beeps:
                raise Failure("after %s: %s beeps" % (keys, browser.dataset(driver, "beeps")))
            if said.startswith(beep) != (k < 2) or "Lysimeter operation chart" not in said:
                raise Failure("after %s the live region says '%s'" % (keys, said))
        # ?date= and paging: the Go to field follows the day shown.
        bt.open_page(driver, base + "index.html?data=year.vss&date=1941-12-24&screen=wells")
        browser.wait_until(driver, lambda d: browser.waits(d) >= 2)
        time.sleep(0.1)
        shown = [driver.find_element("id", "date").get_attribute("value")]
        for t in ["right", "right", "enter", "left", "left", "left", "left", "enter"]:
            bt.press(driver, t)
            if t == "enter":
                time.sleep(0.1)
                shown.append(driver.find_element("id", "date").get_attribute("value"))
        if shown != ["1941-12-24", "1942-01-16", "1941-12-24"]:
            raise Failure("the Go to field showed %s" % shown)
    with device(390, 844, True) as driver:
        bt.open_page(driver, base + "index.html?data=five.vss")
        howto = [driver.find_element("id", "howto").text]
        for t in ["left", "enter"]:
            bt.press(driver, t)
        time.sleep(0.1)
        howto.append(driver.find_element("id", "howto").text)
        want = ["Tap a language, a menu entry or a cell of the bar to choose it; swipe sideways for 23 days; two "
                "fingers zoom.",
                "Tippen Sie auf eine Sprache, einen Men\u00fceintrag oder ein Feld der Leiste, um es zu w\u00e4hlen; "
                "seitlich wischen bl\u00e4ttert 23 Tage; zwei Finger zoomen."]
        if howto != want:
            raise Failure("on a phone the introduction says %s" % howto)
        name, _ = described(driver)
        if name != "Zelvantor-Betrachter: Hauptmen\u00fc":
            raise Failure("in German the picture is named '%s'" % name)
    return "names, story, Go to, beep, taps"


def axe_violations(driver, axe_js):
    driver.execute_script(axe_js)
    result = driver.execute_async_script("""const done = arguments[arguments.length - 1];
        axe.run(document, {resultTypes: ['violations']}).then(function (r) {
          done(r.violations.map(function (v) {
            return v.id + ': ' + v.help + ' (' + v.nodes.map(function (n) { return n.target.join(' '); }).join(', ') + ')';
          }));
        }, function (e) { done(['axe failed: ' + e]); });""")
    return result


def check_axe(base, axe_js):
    """axe-core on every screen, with the help open and the table shown, on a
    desktop and on a phone: no violation."""
    steps = [("language screen", []), ("menu", ["enter"]), ("listing", ["enter"]),
             ("listing, second view", ["right", "enter"]), ("operation chart", ["left", "enter", "down", "enter"]),
             ("water balance", ["enter", "down", "enter"]), ("piezometers", ["enter", "down", "enter"]),
             ("dune wells", ["enter", "down", "enter"])]
    checked = 0
    for width, height, touch in [(1366, 768, False), (390, 844, True)]:
        with device(width, height, touch) as driver:
            bt.open_page(driver, base + "index.html?data=exponents.vss")
            for what, keys in steps:
                for t in keys:
                    bt.press(driver, t)
                found = axe_violations(driver, axe_js)
                if found:
                    raise Failure("%d x %d, %s: %s" % (width, height, what, "; ".join(found)))
                checked += 1
            driver.find_element("id", "tablebtn").click()
            found = axe_violations(driver, axe_js)
            if found:
                raise Failure("%d x %d, the table shown: %s" % (width, height, "; ".join(found)))
            driver.find_element("id", "helpbtn").click()
            found = axe_violations(driver, axe_js)
            if found:
                raise Failure("%d x %d, the help open: %s" % (width, height, "; ".join(found)))
            checked += 2
    return "%d pages checked" % checked


def active(driver):
    return driver.execute_script("return document.activeElement ? document.activeElement.id : ''")


def check_tab(base, snap_bin, work):
    """Tab is the program's on the picture; Ctrl+. leaves it for the file
    picker; Tab goes on through the controls, Shift+Tab comes back to the
    picture, whose keys then work as before."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    tokens = ["enter", "tab", "down", "enter"]
    frames, _, _ = bt.snap(snap_bin, bt.FILES["five.vss"], tokens, work)
    with browser.chromium() as driver:
        bt.open_page(driver, base + "index.html?data=five.vss")
        bt.press(driver, "enter")
        bt.press(driver, "tab")
        if active(driver) != "screen":
            raise Failure("Tab on the picture moved the focus to '%s'" % active(driver))
        # A screen reader on the picture hears its name, the way out and what it shows.
        tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        app = [n for n in tree if n.get("role", {}).get("value") == "application"]
        said = [n.get("name", {}).get("value", "") + " | " + n.get("description", {}).get("value", "") for n in app]
        if len(said) != 1 or not said[0].startswith("Zelvantor-viewer: Lijst van de waarnemingen | ") or \
                "Ctrl+." not in said[0]:
            raise Failure("the picture is named and described as %s" % said)
        before = browser.waits(driver)
        ActionChains(driver).key_down(Keys.CONTROL).send_keys(".").key_up(Keys.CONTROL).perform()
        if active(driver) != "file":
            raise Failure("Ctrl+. moved the focus to '%s', not the file picker" % active(driver))
        # Tab goes through every control once (a date field's parts are stops of their own).
        order = []
        expected = ["date", "jumpscreen", "go", "helpbtn", "tablebtn", "copybtn", "savebtn", "savescale", "sharp"]
        for _ in range(20):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            if not order or order[-1] != active(driver):
                order.append(active(driver))
            if order[-1] == expected[-1]:
                break
        if order != expected:
            raise Failure("Tab from the file picker went through %s" % order)
        back = []
        for _ in range(20):
            ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
            if not back or back[-1] != active(driver):
                back.append(active(driver))
            if back[-1] == "screen":
                break
        if back != list(reversed(["screen", "file"] + expected[:-1])):
            raise Failure("Shift+Tab from the controls went through %s, not back to the picture" % back)
        if browser.waits(driver) != before:
            raise Failure("leaving and coming back typed %d keys" % (browser.waits(driver) - before))
        bt.press(driver, "down")
        bt.press(driver, "enter")
        bt.same_pixels("after coming back", frames[4][0], browser.canvas_rgba(driver))


def worker_controls(driver):
    """Waits until the page's service worker is ready and controls the page."""
    ok = driver.execute_async_script("""const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(function () {
          if (navigator.serviceWorker.controller) return done(true);
          navigator.serviceWorker.addEventListener('controllerchange', function () { done(true); });
        }, function (e) { done('' + e); });""")
    if ok is not True:
        raise Failure("the service worker did not take the page: %s" % ok)


def check_offline(site, snap_bin, work):
    """After one visit, with the network gone (the server stopped and the
    browser offline), a reload runs the program on the sample."""
    frames, _, _ = bt.snap(snap_bin, open(os.path.join(site, "TORVELIN.VSs"), "rb").read(), ["enter"], work)
    with browser.chromium() as driver:
        with browser.serve(site) as base:
            bt.open_page(driver, base + "index.html")
            driver.set_script_timeout(30)
            worker_controls(driver)
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                               {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        driver.refresh()
        browser.wait_until(driver, lambda d: browser.waits(d) >= 1 or browser.dataset(d, "status").startswith("ended"))
        bt.same_pixels("offline, first frame", frames[0][0], browser.canvas_rgba(driver))
        bt.press(driver, "enter")
        bt.same_pixels("offline, the menu", frames[1][0], browser.canvas_rgba(driver))


def deploy(site, folder, build, days_old):
    """Puts build `build` of the site into `folder`, every file dated
    `days_old` days back, as a server's copy of a new build is: index.html and
    page.js say which build they are, sw.js has a version of its own, and
    mine.vss (a ?data= file) holds that build's days."""
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(site):
        if os.path.isfile(os.path.join(site, name)):
            shutil.copyfile(os.path.join(site, name), os.path.join(folder, name))

    def edit(name, old, new):
        path = os.path.join(folder, name)
        with open(path) as f:
            text = f.read()
        if old not in text:
            raise Failure("%s has no %r to mark the build in" % (name, old))
        with open(path, "w") as f:
            f.write(text.replace(old, new, 1))
    edit("index.html", '<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="torvelin-build" content="%d">' % build)
    with open(os.path.join(folder, "page.js"), "a") as f:
        f.write("\nwindow.torvelinBuild = %d;\n" % build)
    edit("sw.js", "const VERSION = '", "const VERSION = 'build%d-" % build)
    with open(os.path.join(folder, "mine.vss"), "wb") as f:
        f.write(update_days(build))
    when = time.time() - days_old * 86400
    for name in os.listdir(folder):
        os.utime(os.path.join(folder, name), (when, when))


def update_days(build):
    return bt.filled(30, ["%4d" % (build * 100 + k) for k in range(7)], 500 * build)


def shown_build(driver):
    """The builds of the page and of its script, as [index.html, page.js]."""
    return driver.execute_script("""const m = document.querySelector('meta[name="torvelin-build"]');
        return [m ? Number(m.content) : null, window.torvelinBuild || null];""")


def check_update(site, snap_bin, work):
    """A returning visitor gets each new build, from a server that lets the
    browser keep its files (Last-Modified, no Cache-Control): a page nobody
    has used yet loads the new build by itself, once a tab session; a page in
    use stays as it is and says that a reload brings it, which it does; a
    ?data= file changed on the server shows too."""
    import urllib.request
    folder = os.path.join(work, "update")
    slow = {}
    listing = {}
    for build in (2, 3, 4):
        frames, _, _ = bt.snap(snap_bin, update_days(build), ["enter", "enter"], work)
        listing[build] = frames[2][0]

    def wait_build(driver, build, what):
        try:
            browser.wait_until(driver, lambda d: shown_build(d) == [build, build], timeout=30)
        except TimeoutError:
            raise Failure("%s: the page shows build %s (index.html, page.js), not %d" % (what, shown_build(driver),
                                                                                       build))

    def listing_of(driver, build, what):
        bt.press(driver, "enter")
        bt.press(driver, "enter")
        bt.same_pixels("%s, the listing of mine.vss" % what, listing[build], browser.canvas_rgba(driver))

    def waits_for_update(driver, what, why):
        """Waits until the new build's worker has taken the page over; the
        page must not load again meanwhile."""
        since = driver.execute_script("return performance.timeOrigin")
        try:
            browser.wait_until(driver, lambda d: browser.dataset(d, "update") or
                               d.execute_script("return performance.timeOrigin") != since, timeout=30)
        except TimeoutError:
            raise Failure("%s: the new build's worker did not take the page over" % what)
        if driver.execute_script("return performance.timeOrigin") != since:
            raise Failure("%s: the page loaded again by itself, %s" % (what, why))

    deploy(site, folder, 1, 30)
    with browser.serve(folder, slow) as base, browser.chromium() as driver:
        with urllib.request.urlopen(base + "index.html") as r:
            if not r.headers["Last-Modified"] or r.headers["Cache-Control"]:
                raise Failure("the test's server sends Last-Modified %r, Cache-Control %r" % (
                    r.headers["Last-Modified"], r.headers["Cache-Control"]))
        page = base + "index.html?data=mine.vss"
        bt.open_page(driver, page)
        driver.set_script_timeout(30)
        worker_controls(driver)
        wait_build(driver, 1, "the first visit")
        if browser.dataset(driver, "update"):
            raise Failure("the first visit's worker counted as an update: %s" % browser.dataset(driver, "update"))

        # Build 2. A reload as any visitor makes it: the page comes from the
        # worker's cache (build 1); build 2's worker takes over, and the page,
        # not yet used, loads again by itself.
        deploy(site, folder, 2, 2)
        driver.refresh()
        wait_build(driver, 2, "build 2, after one reload")
        kind = driver.execute_script("return performance.getEntriesByType('navigation')[0].type")
        if kind != "reload":
            raise Failure("build 2 came by a '%s', not by the page's reload" % kind)
        time.sleep(1.5)
        if shown_build(driver) != [2, 2] or browser.dataset(driver, "update"):
            raise Failure("build 2 was not left alone: %s, update %s" % (shown_build(driver),
                                                                        browser.dataset(driver, "update")))
        listing_of(driver, 2, "build 2")

        # Build 3 in the same tab session: no second reload by itself. The
        # page says a reload brings the new build, and one does.
        deploy(site, folder, 3, 1)
        driver.refresh()
        waits_for_update(driver, "build 3", "a second time in the tab session")
        time.sleep(0.5)
        said = driver.find_element("id", "note").text
        if shown_build(driver) != [2, 2] or browser.dataset(driver, "update") != "ready":
            raise Failure("build 3, in the tab that reloaded once: %s, update %s" % (
                shown_build(driver), browser.dataset(driver, "update")))
        if "new version" not in said or "reload" not in said:
            raise Failure("build 3 is ready, but the page says '%s'" % said)
        driver.refresh()
        wait_build(driver, 3, "build 3, after a reload")
        listing_of(driver, 3, "build 3")

        # Build 4 in a new tab, used before build 4's worker takes over (its
        # script comes slowly): the page is not reloaded under its user.
        deploy(site, folder, 4, 0.5)
        slow["sw.js"] = 3
        driver.switch_to.new_window("tab")
        bt.open_page(driver, page)
        bt.press(driver, "enter")
        waits_for_update(driver, "build 4", "under its user")
        slow.clear()
        time.sleep(0.5)
        if shown_build(driver) != [3, 3] or browser.waits(driver) != 2 or browser.dataset(driver, "update") != "ready":
            raise Failure("build 4 came while the page was used: build %s, %d waits, update %s" % (
                shown_build(driver), browser.waits(driver), browser.dataset(driver, "update")))
        driver.refresh()
        wait_build(driver, 4, "build 4, after a reload")
        listing_of(driver, 4, "build 4")
    return "builds 1 to 4"


def check_file_url(site, snap_bin, work):
    """torvelin.html opened by file:// (and index.html, which leads there) runs
    the program on the sample it carries, frame for frame."""
    tokens = ["enter", "down", "down", "enter", "right", "enter"]
    frames, _, _ = bt.snap(snap_bin, open(os.path.join(site, "TORVELIN.VSs"), "rb").read(), tokens, work)
    with browser.chromium() as driver:
        for page in ("torvelin.html", "index.html"):
            bt.open_page(driver, "file://" + os.path.join(os.path.abspath(site), page))
            if not driver.current_url.endswith("/torvelin.html"):
                raise Failure("%s from disk is at %s" % (page, driver.current_url))
            for k, t in enumerate([None] + tokens):
                if t:
                    bt.press(driver, t)
                bt.same_pixels("%s by file://, frame %d" % (page, k), frames[k][0], browser.canvas_rgba(driver))


def record_date(sample, k):
    t = sample[k * 96 + 5:k * 96 + 13].decode("latin-1")
    return "%s-%s-%s" % (t[:4], t[4:6], t[6:])


def csv_days(data_tool, path, first, last):
    """torvelin-data csv's header and rows of records first..last, as Copy
    gives them to an English spreadsheet: between tabs, the drains' markers
    1 and 0 rather than true and false."""
    import csv
    import io
    r = subprocess.run([data_tool, "csv", "--no-meta", path], capture_output=True, text=True, timeout=120)
    rows = list(csv.reader(io.StringIO(r.stdout)))
    if not rows or rows[0][0] != "record":
        raise Failure("torvelin-data csv gave no table: %s" % r.stderr)
    markers = [i for i, h in enumerate(rows[0]) if h.endswith((" pumped", " dammed", " supplemented", " missing"))]
    if len(markers) != 16:
        raise Failure("torvelin-data csv's header has %d marker columns, not 16" % len(markers))
    chosen = [rows[0]] + [row for row in rows[1:] if first <= int(row[0]) <= last]
    for row in chosen[1:]:
        for i in markers:
            row[i] = {"true": "1", "false": "0", "": ""}[row[i]]
    out = io.StringIO()
    csv.writer(out, delimiter="\t", lineterminator="\n").writerows(chosen)
    return out.getvalue()


# Copy of the listing of five.vss (records 0 to 4) in a spreadsheet's words:
# its header and first two rows.
COPY_HEAD = ("record,date,weekday,rain [mm],rain flag,"
             "NN1 drain [mm],NN1 flag,NN1 pumped,NN1 dammed,NN1 supplemented,NN1 missing,"
             "NN2 drain [mm],NN2 flag,NN2 pumped,NN2 dammed,NN2 supplemented,NN2 missing,"
             "NN3 drain [mm],NN3 flag,NN3 pumped,NN3 dammed,NN3 supplemented,NN3 missing,"
             "NN4 drain [mm],NN4 flag,NN4 pumped,NN4 dammed,NN4 supplemented,NN4 missing,"
             "Pb1 [reading],Pb2 [reading],Pb3 [reading],Pb4 [reading],PbA [cm NAP],PbB [cm NAP],PbC [cm NAP],"
             "W116 [cm NAP],W194 [cm NAP],Q 87-91 [as recorded],Q 92-96 [as recorded]")
COPY_LOCALES = [
    ("en-US", "points", ["0,1957-11-04,MA,1,0,0.2,0,0,0,0,0,0.3,0,0,0,0,0,0.4,0,0,0,0,0,0.1,0,0,0,0,0,,,,,,,,,,30,40",
                         "1,1957-11-05,DI,2,0,0.3,0,0,0,0,0,0.4,0,0,0,0,0,0.1,0,0,0,0,0,0.2,0,0,0,0,0,,,,,,,,,,40,10"]),
    ("nl-NL", "commas", ["0,1957-11-04,MA,1,0,0;2,0,0,0,0,0,0;3,0,0,0,0,0,0;4,0,0,0,0,0,0;1,0,0,0,0,0,,,,,,,,,,30,40",
                         "1,1957-11-05,DI,2,0,0;3,0,0,0,0,0,0;4,0,0,0,0,0,0;1,0,0,0,0,0,0;2,0,0,0,0,0,,,,,,,,,,40,10"]),
    ("de-DE", "commas", ["0,1957-11-04,MA,1,0,0;2,0,0,0,0,0,0;3,0,0,0,0,0,0;4,0,0,0,0,0,0;1,0,0,0,0,0,,,,,,,,,,30,40",
                         "1,1957-11-05,DI,2,0,0;3,0,0,0,0,0,0;4,0,0,0,0,0,0;1,0,0,0,0,0,0;2,0,0,0,0,0,,,,,,,,,,40,10"]),
]
# The rows above are written with ',' for the tab between cells and ';' for a
# decimal comma, so that they read in one line; as Copy gives them:
COPY_LOCALES = [(lang, dec, [r.replace(",", "\t").replace(";", ",") for r in rows]) for lang, dec, rows in COPY_LOCALES]


def check_copy_locales(site):
    """Copy in a browser whose language is nl-NL or de-DE gives decimal commas,
    in en-US points, between tabs in all three (a paste splits cells at tabs
    in every spreadsheet); the header names the units, the markers are 1 and 0."""
    done = []
    for lang, decimal, rows in COPY_LOCALES:
        with browser.serve(site) as base, browser.chromium(1366, 900, lang=lang) as driver:
            driver.execute_cdp_cmd("Browser.grantPermissions", {"origin": base.rstrip("/"),
                                   "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
            bt.open_page(driver, base + "index.html?data=five.vss")
            bt.press(driver, "enter")
            bt.press(driver, "enter")
            driver.find_element("id", "copybtn").click()
            browser.wait_until(driver, lambda d: "Copied" in d.find_element("id", "note").text, timeout=5)
            got = driver.execute_async_script("""const done = arguments[arguments.length - 1];
                navigator.clipboard.readText().then(done, function (e) { done('failed: ' + e); });""")
            lines = got.split("\n")
            if lines[:3] != [COPY_HEAD.replace(",", "\t")] + rows:
                raise Failure("%s: Copy gave %s" % (lang, lines[:3]))
            if len(lines) != 7 or lines[6] != "" or any(len(l.split("\t")) != 40 for l in lines[:6]):
                raise Failure("%s: Copy gave %d lines: %s" % (lang, len(lines), lines))
            said = driver.find_element("id", "note").text
            if said != "Copied 5 days with a header, between tabs, with decimal %s." % decimal:
                raise Failure("%s: the page says '%s'" % (lang, said))
            done.append(lang)
    return ", ".join(done)


# Keys from the start on the sample, the screen they end on with STOP
# highlighted, its view, and the first record shown: the screen as
# torvelin-snap --screen SCREEN --date D draws it.
TAKE_AWAY = [
    ("listing, a year on, second view", "enter enter right right right right enter left left left left enter enter "
     "right enter", "listing", 2, 365, "nl"),
    ("water balance from the menu", "enter enter right right right right enter left left left left enter down down enter",
     "balance", 1, 365, "nl"),
    ("dune wells at the start, in English", "right enter down down down down enter", "wells", 1, 0, "en"),
]


def check_take_away(site, snap_bin, data_tool, work):
    """On each screen of the table: the live description names the screen and
    its days; with "Show as table" the accessibility tree holds each day's date
    and values; Copy gives torvelin-data csv's rows of the days on the screen,
    as an English spreadsheet takes them; Save picture gives torvelin-snap's frame of that date, under
    its name, at scale 1 and 2."""
    import base64
    sample_path = os.path.join(site, "TORVELIN.VSs")
    with open(sample_path, "rb") as f:
        sample = f.read()
    records = len(sample) // 96
    done = []
    with browser.serve(site) as base, browser.chromium(1366, 900, lang="en-US") as driver:
        driver.execute_cdp_cmd("Browser.grantPermissions", {"origin": base.rstrip("/"),
                               "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        for what, keys, screen, view, record, language in TAKE_AWAY:
            bt.open_page(driver, base + "index.html")
            for t in keys.split():
                bt.press(driver, t)
            if screen == "listing":
                first, last = record, min(record + 23, records - 1)
            else:
                first = max(0, record - 40)
                last = min(record - 40 + (96 if screen == "operation" else 93) - 1, records - 1)
            date = record_date(sample, record)
            # The description that follows the frame.
            time.sleep(0.1)
            live = driver.find_element("id", "live").get_attribute("textContent")
            for part in (record_date(sample, first), record_date(sample, last)):
                if part not in live:
                    raise Failure("%s: the description '%s' does not name %s" % (what, live, part))
            # The table, in the accessibility tree.
            driver.find_element("id", "tablebtn").click()
            tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
            names = [n.get("name", {}).get("value", "") for n in tree if n.get("role", {}).get("value") in (
                "cell", "gridcell", "rowheader", "columnheader")]
            for k in range(first, last + 1):
                rec = sample[k * 96:(k + 1) * 96].decode("latin-1")
                want = rec[5:13] if screen == "listing" else record_date(sample, k)
                if want not in names or str(k) not in names:
                    raise Failure("%s: the accessibility tree has no cell for record %d (%s)" % (what, k, want))
                if screen == "listing":
                    value = rec[61:65].strip() if view == 2 else rec[16:20].strip()
                    if value and value not in names:
                        raise Failure("%s: record %d's value '%s' is not in the accessibility tree" % (what, k, value))
            driver.find_element("id", "tablebtn").click()
            # Copy.
            driver.find_element("id", "copybtn").click()
            browser.wait_until(driver, lambda d: "Copied" in d.find_element("id", "note").text, timeout=5)
            got = driver.execute_async_script("""const done = arguments[arguments.length - 1];
                navigator.clipboard.readText().then(done, function (e) { done('failed: ' + e); });""")
            want = csv_days(data_tool, sample_path, first, last)
            if got != want:
                gl, wl = got.split("\n"), want.split("\n")
                k = next((i for i in range(min(len(gl), len(wl))) if gl[i] != wl[i]), min(len(gl), len(wl)))
                raise Failure("%s: Copy's line %d is '%s', torvelin-data csv's '%s' (%d and %d lines)" % (
                    what, k + 1, gl[k] if k < len(gl) else "", wl[k] if k < len(wl) else "", len(gl), len(wl)))
            # Save picture, at both scales, against torvelin-snap by date.
            for scale in (1, 2):
                out = tempfile.mkdtemp(dir=work)
                args = [snap_bin, "--data", sample_path, "--out", out, "--scale", str(scale), "--screen", screen,
                        "--date", date, "--language", language] + (["--view", "2"] if view == 2 else [])
                r = subprocess.run(args, capture_output=True, text=True, timeout=120)
                made = [n for n in os.listdir(out) if n.endswith(".png")]
                if r.returncode != 0 or len(made) != 1:
                    raise Failure("%s: torvelin-snap %s gave %s (%s)" % (what, " ".join(args[5:]), made, r.stderr))
                with open(os.path.join(out, made[0]), "rb") as f:
                    sw, sh, want_px = pngio.read_rgba(f.read())
                driver.execute_script("""
                    window.savedPicture = null;
                    document.getElementById('savescale').value = arguments[0];
                    HTMLAnchorElement.prototype.click = function () {
                      const name = this.download;
                      fetch(this.href).then(r => r.arrayBuffer()).then(function (b) {
                        const u = new Uint8Array(b);
                        let s = '';
                        for (let i = 0; i < u.length; i += 0x8000) s += String.fromCharCode.apply(null, u.subarray(i, i + 0x8000));
                        window.savedPicture = [name, btoa(s)];
                      });
                    };
                    document.getElementById('savebtn').click();""", str(scale))
                name, png = browser.wait_until(driver, lambda d: d.execute_script("return window.savedPicture"),
                                               timeout=10)
                if name != made[0]:
                    raise Failure("%s: the picture is saved as %s, torvelin-snap names it %s" % (what, name, made[0]))
                gw, gh, got_px = pngio.read_rgba(base64.b64decode(png))
                if (gw, gh) != (sw, sh) or got_px != want_px:
                    if (gw, gh) != (sw, sh):
                        raise Failure("%s: saved %d x %d, torvelin-snap %d x %d" % (what, gw, gh, sw, sh))
                    i = next(i for i in range(0, len(got_px), 4) if got_px[i:i + 4] != want_px[i:i + 4])
                    raise Failure("%s, scale %d: saved pixel (%d, %d) is %s, torvelin-snap's %s" % (
                        what, scale, (i // 4) % gw, (i // 4) // gw, tuple(got_px[i:i + 4]), tuple(want_px[i:i + 4])))
            done.append(name.replace(".png", ""))
    return ", ".join(done)


def line_ended(data):
    """The records with CR LF after each, as a record file saved as text."""
    return b"".join(data[i:i + 96] + b"\r\n" for i in range(0, len(data), 96))


def check_damaged(base, site, snap_bin, data_tool, axe_js, work):
    """A line-ended file is named above the picture and in the live region
    before the first frame, in the words of torvelin-data check with the
    repair to run; the frames stay torvelin-snap's of the file as it is; the
    notice, the picture and every control are in view on a desktop and a
    phone, and axe-core finds no violation; "Open a repaired copy" runs the
    program on what torvelin-data repair writes, and the notice is gone."""
    import base64
    lines = line_ended(bt.FILES["exponents.vss"])
    warning = ("lines.vss: the file looks line-ended: 40 line ends (CRLF) in 3,920 bytes, and 40 of 40 lines hold "
               "96 characters; records are 96 bytes with no line ends, so every record after the first drifts. "
               "The viewer shows the file as it is, so its days are shown wrongly. To repair it, run torvelin-data "
               "repair lines.vss -o lines-repaired.vss: it writes a repaired copy and leaves lines.vss as it is.")
    tokens = ["enter", "enter"]
    frames, _, _ = bt.snap(snap_bin, lines, tokens, work)
    repaired = os.path.join(work, "repaired.vss")
    r = subprocess.run([data_tool, "repair", os.path.join(site, "lines.vss"), "-o", repaired], capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        raise Failure("torvelin-data repair: %s" % r.stderr)
    with open(repaired, "rb") as f:
        repaired_bytes = f.read()
    fixed, _, _ = bt.snap(snap_bin, repaired_bytes, tokens, work)
    for width, height, touch in [(1366, 768, False), (390, 844, True), (844, 390, True)]:
        tag = "%d x %d" % (width, height)
        with device(width, height, touch) as driver:
            bt.open_page(driver, base + "index.html?data=lines.vss")
            said = driver.execute_script("""const w = document.getElementById('warning');
                return [w.hidden, document.getElementById('warningtext').textContent,
                        document.getElementById('repairbtn').hidden];""")
            if said != [False, warning, False]:
                raise Failure("%s: the notice is %s" % (tag, said))
            time.sleep(0.1)
            live = driver.find_element("id", "live").get_attribute("textContent")
            if not live.startswith(warning + " Taalkeuze."):
                raise Failure("%s: the live region says '%s'" % (tag, live))
            for k, t in enumerate([None] + tokens):
                if t:
                    bt.press(driver, t)
                bt.same_pixels("%s, the line-ended file, frame %d" % (tag, k), frames[k][0], browser.canvas_rgba(driver))
            open_menu(driver)
            for i in ["screen", "warning", "repairbtn"] + CONTROLS:
                left, top, right, bottom, visible = rect(driver, i)
                if not visible or left < 0 or top < 0 or right > width or bottom > height:
                    raise Failure("%s: #%s lies at (%.0f, %.0f)-(%.0f, %.0f)%s, not in view with the notice" % (
                        tag, i, left, top, right, bottom, "" if visible else " hidden"))
            found = axe_violations(driver, axe_js)
            if found:
                raise Failure("%s, the notice shown: %s" % (tag, "; ".join(found)))
            if touch:
                continue
            before = browser.waits(driver)
            driver.find_element("id", "repairbtn").click()
            browser.wait_until(driver, lambda d: d.find_element("id", "warning").get_attribute("hidden") is not None
                               and browser.waits(d) >= 1 and browser.waits(d) != before)
            got = driver.execute_script("""const d = window.torvelinPage.data();
                let s = '';
                for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
                return [btoa(s), document.getElementById('source').textContent];""")
            if base64.b64decode(got[0]) != repaired_bytes:
                raise Failure("the repaired copy differs from what torvelin-data repair writes")
            if got[1] != "lines-repaired.vss":
                raise Failure("the repaired copy is named '%s'" % got[1])
            for k, t in enumerate([None] + tokens):
                if t:
                    bt.press(driver, t)
                bt.same_pixels("the repaired copy, frame %d" % k, fixed[k][0], browser.canvas_rgba(driver))
    return "notice, live region, frames and the repaired copy"
