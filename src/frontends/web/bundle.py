#!/usr/bin/python3
"""Writes torvelin.html: the whole viewer in one file that runs when opened
from disk or sent by e-mail. The page, its style and scripts, the program
with its WebAssembly and the sample record are inlined; what only makes
sense on a server (the manifest, the service worker, the redirect to this
file) is left out.

  bundle.py --site build-web.new --program build-emscripten/torvelin-single.js --out build-web.new/torvelin.html
  bundle.py --site build-web.new --style-only --program - --out build-web.new/index.html
"""
import argparse
import base64
import os
import re
import sys


def script(text):
    # "</script" inside a script would end it early.
    return "<script>\n" + re.sub(r"</(script)", r"<\\/\1", text, flags=re.I) + "\n</script>"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--program", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--style-only", action="store_true",
                    help="only put page.css into the page (the folder's index.html: one request less before it shows)")
    a = ap.parse_args()

    def read(name, mode="r"):
        with open(os.path.join(a.site, name), mode + ("" if mode == "rb" else "")) as f:
            return f.read()

    html = read("index.html")
    if a.style_only:
        css = '<link rel="stylesheet" href="page.css">'
        if css not in html:
            sys.exit("bundle.py: index.html has no %r" % css)
        html = html.replace(css, "<style>\n" + read("page.css") + "</style>", 1)
        write(a.out, html)
        return
    with open(a.program) as f:
        program = f.read()
    sample = base64.b64encode(read("TORVELIN.VSs", "rb")).decode()
    icon = "data:image/png;base64," + base64.b64encode(read("favicon.png", "rb")).decode()

    def swap(old, new):
        nonlocal html
        if old not in html:
            sys.exit("bundle.py: index.html has no %r" % old)
        html = html.replace(old, new, 1)

    swap('<link rel="icon" href="favicon.png" type="image/png">', '<link rel="icon" href="%s" type="image/png">' % icon)
    swap('<link rel="apple-touch-icon" href="icon-192.png">\n', "")
    swap('<link rel="manifest" href="manifest.webmanifest">\n', "")
    swap('<link rel="stylesheet" href="page.css">', "<style>\n" + read("page.css") + "</style>")
    start = html.index('<script id="fromdisk">')
    html = html[:start] + html[html.index("</script>", start) + len("</script>\n"):]
    # The sample before the page's runner, which reads it at once.
    swap('<script src="runner.js"></script>', script("window.TORVELIN_SAMPLE = '%s';" % sample) + "\n" +
         script(read("runner.js")))
    swap('<script src="page.js" defer></script>', script(read("page.js")))
    swap('<script src="torvelin.js" async></script>', script(program))
    write(a.out, html)


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
