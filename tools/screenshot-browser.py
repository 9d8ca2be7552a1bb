#!/usr/bin/python3
"""The README's screenshots of the browser build: docs/screenshots/browser.png,
the page in headless chromium on the bundled sample, showing the operation
chart at 29 November 1944 in English, as tools/screenshots.sh shows it; and
docs/screenshots/phone-upright.png and phone-sideways.png, the dune wells
chart in English on a phone of 390 x 844 CSS pixels held upright and
sideways (844 x 390; touch, one device pixel each), with its on-screen keys
and, sideways, its Menu button.

  tools/screenshot-browser.py [SITE]      (default build-web; make web first)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import browser  # noqa: E402

KEYS = ["right", "enter", "down", "enter"] + ["right"] * 4 + ["enter"] * 3 + ["left"] + ["enter"] * 2


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build-web")
    lacking = browser.missing()
    if lacking:
        print("screenshot-browser: %s is not installed" % lacking)
        return 1
    from selenium.webdriver.common.keys import Keys
    names = {"right": Keys.ARROW_RIGHT, "left": Keys.ARROW_LEFT, "down": Keys.ARROW_DOWN, "enter": Keys.ENTER}
    out = os.path.join(HERE, "..", "docs", "screenshots", "browser.png")
    with browser.serve(site) as base, browser.chromium(1000, 740) as driver:
        driver.get(base + "index.html")
        browser.wait_until(driver, lambda d: browser.waits(d) >= 1)
        canvas = driver.find_element("id", "screen")
        for k in KEYS:
            before = browser.waits(driver)
            canvas.send_keys(names[k])
            browser.wait_until(driver, lambda d: browser.waits(d) > before)
        driver.set_window_size(1000, 740)
        driver.save_screenshot(out)
    print("wrote", os.path.normpath(out))
    # A phone upright and held sideways: the dune wells chart in English.
    for name, width, height in (("phone-upright.png", 390, 844), ("phone-sideways.png", 844, 390)):
        phone = os.path.join(HERE, "..", "docs", "screenshots", name)
        with browser.serve(site) as base, browser.chromium(max(width, 500), max(height, 500)) as driver:
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            driver.get(base + "index.html")
            browser.wait_until(driver, lambda d: browser.waits(d) >= 1)
            canvas = driver.find_element("id", "screen")
            for k in ["right", "enter"] + ["down"] * 4 + ["enter"]:
                before = browser.waits(driver)
                canvas.send_keys(names[k])
                browser.wait_until(driver, lambda d: browser.waits(d) > before)
            driver.execute_script("document.activeElement.blur()")
            driver.save_screenshot(phone)
        print("wrote", os.path.normpath(phone))
    return 0


if __name__ == "__main__":
    sys.exit(main())
