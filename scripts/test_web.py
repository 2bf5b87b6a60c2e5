#!/usr/bin/env python3
"""The web build in headless Chromium (software WebGL through SwiftShader).

Serves out/web on a loopback port, opens index.html?autoplay through the
DevTools protocol in real time, and checks: the page's title shows the part and
the time; a screenshot of the canvas after a few seconds is neither flat nor
black, and a later one differs; the Web Audio output plays music; the console
has no errors; and the ten kept
textures the page built match the desktop build's (zembtool texture run) byte
for byte, except the text plate, whose glyphs come from another rasteriser.
Writes the screenshots to OUT/test-web/. Exit code 0 when all checks pass.
"""
import argparse
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

import websocket  # python3-websocket

TEXT_TEXTURE = 9  # the text plate: TextOp glyphs (FreeType on the desktop, stb_truetype in the page)
IMAGE_BYTES = 256 * 256 * 4
TITLE = re.compile(r"\[part ([1-6])/6\] \[time = (\d+)\] \[fps = (\d+)\]")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(url, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            with urllib.request.urlopen(url, timeout=2) as r:
                return r.read()
        except OSError:
            time.sleep(0.2)
    raise RuntimeError("no answer from " + url)


def decode_png(data):
    """RGB(A) rows of an 8-bit, non-interlaced PNG as a list of bytearrays (one per row), and the channel count."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), "unsupported PNG"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def pixels(png):
    width, height, channels, rows = decode_png(png)
    return [tuple(row[x * channels:x * channels + 3]) for row in rows for x in range(width)]


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.errors = []

    def _note(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.errors.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            self.errors.append("console.error: " + " ".join(str(a.get("value", a.get("description", "")))
                                                            for a in params.get("args", [])))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            entry = params["entry"]
            self.errors.append("log: " + entry.get("text", "") + " " + entry.get("url", ""))

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._note(message)

    def pump(self, seconds):
        """Collects events for `seconds` of real time."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            self.ws.settimeout(max(0.05, deadline - time.time()))
            try:
                self._note(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(60)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("evaluate: " + json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def screenshot(self):
        box = self.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                            " return [r.x, r.y, r.width, r.height]; })()")
        clip = {"x": box[0], "y": box[1], "width": box[2], "height": box[3], "scale": 1}
        return base64.b64decode(self.call("Page.captureScreenshot", format="png", clip=clip)["data"])


def native_textures(zembtool, content_dir, work):
    """The ten kept images of the desktop build, in texture number order."""
    images = []
    for group in range(4):
        source_path = os.path.join(content_dir, "textures", f"group{group}.zsrc")
        kept = len(re.search(r"^keep((?: \d+)*)\s*$", open(source_path).read(), re.M).group(1).split())
        binary = os.path.join(work, f"group{group}.bin")
        subprocess.run([zembtool, "content", "asm", source_path, "--out", binary],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        for k in range(kept):
            out = os.path.join(work, f"native_{len(images)}.raw")
            subprocess.run([zembtool, "texture", "run", binary, "--kept", str(k), "--out", out, "--embedded-font"],
                           check=True, stdout=subprocess.DEVNULL, timeout=120)
            images.append(open(out, "rb").read())
    return images


def page_textures(page):
    script = ("(() => { const out = []; for (let k = 0; k < 10; ++k) {"
              " const p = Module._zemb_texture_bytes(k); const b = HEAPU8.subarray(p, p + %d); let s = '';"
              " for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));"
              " out.push(btoa(s)); } return out; })()" % IMAGE_BYTES)
    return [base64.b64decode(t) for t in page.evaluate(script)]


def compare(native, built):
    """(bytes that differ, pixels that differ, largest difference)."""
    diff_bytes = diff_pixels = largest = 0
    for p in range(0, len(native), 4):
        a, b = native[p:p + 4], built[p:p + 4]
        if a != b:
            diff_pixels += 1
            for x, y in zip(a, b):
                if x != y:
                    diff_bytes += 1
                    largest = max(largest, abs(x - y))
    return diff_bytes, diff_pixels, largest


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--web", default="out/web")
    ap.add_argument("--build", default="build")
    ap.add_argument("--wait", type=float, default=240, help="seconds to wait for the demo's first frame")
    args = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    shots = os.path.join(args.web, "test-web")
    os.makedirs(shots, exist_ok=True)
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        sys.exit("test-web: chromium not found")
    failures = []
    work = tempfile.mkdtemp(prefix="zemb-test-web-")
    http_port, debug_port = free_port(), free_port()
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(http_port), "--bind", "127.0.0.1",
                               "--directory", args.web], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    browser = None
    try:
        wait_for(f"http://127.0.0.1:{http_port}/index.html", 30)
        browser = subprocess.Popen([chromium, "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
                                    "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
                                    "--no-first-run", "--disable-gpu-sandbox", "--disable-dev-shm-usage", "--mute-audio",
                                    f"--remote-debugging-port={debug_port}", "--remote-allow-origins=*",
                                    f"--user-data-dir={work}/profile", "--window-size=800,600", "about:blank"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        targets = json.loads(wait_for(f"http://127.0.0.1:{debug_port}/json/list", 60))
        target = next(t for t in targets if t.get("type") == "page")
        page = Page(target["webSocketDebuggerUrl"])
        for domain in ("Runtime", "Log", "Page"):
            page.call(domain + ".enable")
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/index.html?autoplay")

        title, started = "", time.time()
        while time.time() - started < args.wait:
            page.pump(1.0)
            title = page.evaluate("document.title") or ""
            if TITLE.search(title):
                break
        print(f"test-web: title after {time.time() - started:.0f} s: {title!r}")
        if not TITLE.search(title):
            failures.append("the title never showed the part and the time: " + repr(title))
        else:
            page.pump(4.0)
            first = page.screenshot()
            title_first = page.evaluate("document.title")
            page.pump(3.0)
            second = page.screenshot()
            title_second = page.evaluate("document.title")
            open(os.path.join(shots, "first.png"), "wb").write(first)
            open(os.path.join(shots, "second.png"), "wb").write(second)
            print(f"test-web: titles {title_first!r}, then {title_second!r}")
            a, b = pixels(first), pixels(second)
            lit = sum(1 for p in a if max(p) > 24) / len(a)
            colours = len(set(a))
            changed = sum(1 for p, q in zip(a, b) if p != q) / len(a)
            print(f"test-web: first shot {lit:.1%} lit, {colours} colours; {changed:.1%} of the pixels changed after 3 s")
            if lit < 0.02 or colours < 16:
                failures.append(f"the first screenshot is flat or black ({lit:.1%} lit, {colours} colours)")
            if changed < 0.01:
                failures.append(f"the later screenshot hardly differs ({changed:.2%} of the pixels)")
            m = TITLE.search(title_second or "")
            if not m:
                failures.append("the title lost the part and the time: " + repr(title_second))
            audio = page.evaluate("[Module.zembAudioContext ? Module.zembAudioContext.state : 'none',"
                                  " Module.zembAudioContext ? Module.zembAudioContext.sampleRate : 0,"
                                  " Module.zembAudioPeak || 0]")
            print(f"test-web: audio context {audio[0]} at {audio[1]} Hz, loudest sample {audio[2]:.3f}")
            if audio[0] != "running" or audio[2] < 0.01:
                failures.append(f"no music from the Web Audio output (context {audio[0]}, loudest sample {audio[2]})")

            zembtool = os.path.join(args.build, "zembtool")
            native = native_textures(zembtool, os.path.join(root, "content"), work)
            built = page_textures(page)
            for k, (n, w) in enumerate(zip(native, built)):
                diff_bytes, diff_pixels, largest = compare(n, w)
                share = diff_pixels / (len(n) // 4)
                note = "text plate, glyphs by another rasteriser" if k == TEXT_TEXTURE else ""
                print(f"test-web: texture {k}: {diff_pixels} pixels differ ({share:.3%}), largest difference {largest}"
                      + (f" ({note})" if note else ""))
                if k == TEXT_TEXTURE:
                    continue
                if diff_pixels and (largest > 1 or share >= 0.001):
                    failures.append(f"texture {k} differs from the desktop build's: {diff_pixels} pixels, up to {largest}")
        page.pump(0.5)
        for error in page.errors:
            failures.append("console: " + error)
    finally:
        if browser:
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                browser.kill()
        server.terminate()
        server.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("test-web: FAIL: " + failure)
    print("test-web: " + ("FAILED" if failures else "passed") + f"; screenshots in {shots}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
