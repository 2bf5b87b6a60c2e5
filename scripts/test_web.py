#!/usr/bin/env python3
"""The web build in headless Chromium (software WebGL through SwiftShader).

Serves out/web on a loopback port, opens index.html?autoplay through the
DevTools protocol in real time, and checks: the page's title shows the part and
the time; a screenshot of the canvas after a few seconds is neither flat nor
black, and a later one differs; the Web Audio output plays music; the console
has no errors; and the ten kept
textures the page built match the desktop build's (zembtool texture run) byte
for byte, except the text plate, whose glyphs come from another rasteriser.
With ?size=WxH the player fits its canvas at that aspect when the program takes
the size, and at 4:3 when it does not.

Then the editor page, edit.html?part=1: a changed emissive colour in part 1's
source shows on the canvas while the title keeps counting; a broken line is
marked in the editor while the canvas keeps animating; a texture group edit
changes the picture; the share link opens in a new page with the same sources
and the same picture at the same paused time; a dropped module plays, with
its music check; the download holds the changed files laid out as content/,
each assembling; a file that is no module and a link the page did not make
are refused with a message; the page loaded again keeps the edit (local
storage); no console errors. The delays from the last
keystroke to the frame are printed.

Keeping edits: bad links (garbled, cut short, wrong shape, unknown paths) get a
message in the page's own words saying what the page did instead; share, a
further edit and a reload keep the further edit; a link opened over saved work
takes the link's sources and leaves the work restorable from the history; the
tab follows the part on screen, and play again after Esc resumes there; edits
typed while the program's WebAssembly is held back are applied in order once it
is ready. Neither page warns on the console in normal use.
Then heavy content: a link whose texture group holds 230 blurs of 255 passes,
and the same group typed into a running page, leave the page's main thread
answering within 100 ms throughout (a 10 ms heartbeat's worst gap), and the
group's refusal is shown at its line while the demo plays on. Four groups each
just under the cost limit, from a link and typed, are built a piece at a time:
the page answers within 100 ms (heartbeat and long tasks), the status line shows
the build's progress, the last good textures play until it is done, a newer edit
replaces a build under way, and the textures match the desktop build's.
Authoring, in a tab of its own: the operator panel's pixels for operators of
groups 0 and 1 (one of them before and after an edit) equal the slot that
`zembtool texture run` writes for the group cut after that operator; the object
panel shows part 1's meshes with their triangle counts, lit and turning; a key of
part 1's camera track dragged with mouse events moves in the source (to a whole
beat with Shift), changes the paused picture, and each drag is one undo step.
The music tab: silencing the drums and the bass in the score softens the Web
Audio output, the part and time going on (the delay from the last keystroke
is printed); a broken score is marked at its line; the reference shows on
hover; the score travels in the link and content.zip. The release button: its
folder, served, plays the edited demo (its frame, the clock held, equals the
editor's paused one at the same time), and a copy with a damaged content file
is refused on its start screen.
Writes the screenshots to OUT/test-web/. Exit code 0 when all checks pass.
"""
import argparse
import base64
import io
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
import zipfile
import zlib

import websocket  # python3-websocket

from png_decode import decode_png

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


def pixels(png):
    width, height, channels, rows = decode_png(png)
    return [tuple(row[x * channels:x * channels + 3]) for row in rows for x in range(width)]


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.errors = []
        self.warnings = []
        self.paused_requests = []  # Fetch.requestPaused ids, when requests are held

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
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "warning":
            self.warnings.append("console.warn: " + " ".join(str(a.get("value", a.get("description", "")))
                                                             for a in params.get("args", [])))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "warning":
            entry = params["entry"]
            self.warnings.append("log warning: " + entry.get("text", "") + " " + entry.get("url", ""))
        elif method == "Fetch.requestPaused":
            self.paused_requests.append(params["requestId"])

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


def changed_share(a, b, threshold=16):
    """The share of pixels that differ by more than `threshold` in a channel."""
    pa, pb = pixels(a), pixels(b)
    return sum(1 for p, q in zip(pa, pb) if max(abs(x - y) for x, y in zip(p, q)) > threshold) / len(pa)


def tiny_module():
    """A small XM module: one looping square-wave instrument, a two-bar phrase
    with vibrato (4xy, which the player leaves silent) on one note."""
    rows, channels = 32, 2
    notes = {0: 49, 4: 53, 8: 56, 12: 61, 16: 56, 20: 53, 24: 49, 28: 44}
    data = bytearray()
    for r in range(rows):
        for c in range(channels):
            if c == 0 and r in notes:
                effect, param = (4, 0x46) if r == 12 else (0, 0)
                data += bytes([notes[r], 1, 0x40, effect, param])
            else:
                data += bytes([0x80])  # packed: an empty cell
    head = b"Extended Module: " + b"zemb test tune".ljust(20, b"\0") + b"\x1a" + b"test_web".ljust(20, b"\0")
    head += struct.pack("<HIHHHHHHHH", 0x0104, 276, 1, 0, channels, 1, 1, 1, 6, 125) + bytes(256)
    pattern = struct.pack("<IBHH", 9, 0, rows, len(data)) + data
    wave = [100 if i < 16 else -100 for i in range(32)]
    deltas, last = bytearray(), 0
    for v in wave:
        deltas.append((v - last) & 0xFF)
        last = v
    instrument = (struct.pack("<I", 263) + b"square".ljust(22, b"\0") + struct.pack("<BHI", 0, 1, 40)).ljust(263, b"\0")
    sample = struct.pack("<IIIBbBBbB", len(wave), 0, len(wave), 48, 0, 1, 128, 0, 0) + b"square".ljust(22, b"\0")
    return head + pattern + instrument + sample + bytes(deltas)


class Editor:
    """The editor page's own handles (window.zembEditor) through a Page."""

    def __init__(self, page):
        self.page = page

    def state(self):
        return self.page.evaluate("window.zembEditor ? zembEditor.programState() : {playing: false}")

    def wait(self, condition, seconds, step=0.1):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.page.evaluate(condition):
                return True
            self.page.pump(step)
        return False

    def key(self, letter):
        self.page.evaluate(f"Module._zemb_edit_key({ord(letter)})")
        self.page.pump(0.3)

    def replace(self, path, old, new):
        """Types `new` over `old` in the source at `path`, as a user's edit; returns the changed line."""
        return self.page.evaluate(
            "(() => { zembEditor.open(%s); const v = zembEditor.view; const at = v.state.doc.toString().indexOf(%s);"
            " if (at < 0) throw new Error('not in the source: ' + %s);"
            " v.dispatch({changes: {from: at, to: at + %d, insert: %s}, userEvent: 'input.type'});"
            " return v.state.doc.lineAt(at).number; })()"
            % (json.dumps(path), json.dumps(old), json.dumps(old), len(old), json.dumps(new)))

    def measured(self, kind):
        return self.page.evaluate(f"zembEditor.measured.{kind}.slice()")


# The editor pages' viewport: the same in every tab, so that their canvases match.
EDITOR_VIEWPORT = {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False}


def open_page(debug_port, url):
    """A new browser tab at `url`, with its events enabled and the editor's viewport."""
    with urllib.request.urlopen(urllib.request.Request(
            f"http://127.0.0.1:{debug_port}/json/new?about:blank", method="PUT"), timeout=30) as r:
        target = json.loads(r.read())
    page = Page(target["webSocketDebuggerUrl"])
    page.target = target["id"]
    for domain in ("Runtime", "Log", "Page"):
        page.call(domain + ".enable")
    page.call("Emulation.setDeviceMetricsOverride", **EDITOR_VIEWPORT)
    page.call("Page.navigate", url=url)
    return page


def downloaded_zip(page):
    """Presses download and returns the bytes of the zip the page hands the browser."""
    script = ("new Promise((done) => { const click = HTMLAnchorElement.prototype.click;"
              " HTMLAnchorElement.prototype.click = function () { HTMLAnchorElement.prototype.click = click;"
              " fetch(this.href).then((r) => r.arrayBuffer()).then((b) => { const u = new Uint8Array(b); let s = '';"
              " for (let i = 0; i < u.length; i += 8192) s += String.fromCharCode.apply(null, u.subarray(i, i + 8192));"
              " done([this.download, btoa(s)]); }); };"
              " document.getElementById('download').click(); })")
    name, data = page.evaluate(script)
    return name, base64.b64decode(data)


def check_download(page, zembtool, work, failures):
    """The download: the changed files laid out as content/, each one assembling."""
    name, data = downloaded_zip(page)
    archive = zipfile.ZipFile(io.BytesIO(data))
    names = sorted(archive.namelist())
    print(f"test-web: editor: {name}: {names}")
    wanted = ["content/music/tiny.xm", "content/scenes/part1.zsrc", "content/textures/group0.zsrc"]
    if name != "content.zip" or names != wanted:
        failures.append(f"editor: the download is not the changed files laid out as content/ ({name}: {names})")
        return
    archive.extractall(os.path.join(work, "download"))
    for source in wanted[1:]:
        path = os.path.join(work, "download", source)
        r = subprocess.run([zembtool, "content", "asm", path, "--out", path + ".bin"], capture_output=True, text=True,
                           timeout=60)
        if r.returncode != 0:
            failures.append(f"editor: the downloaded {source} does not assemble: {r.stderr.strip()}")


def link_fragment(data):
    """The fragment of a link holding `data` as the page packs its edits (raw deflate, base64url)."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(json.dumps(data).encode()) + packer.flush()
    return "#z=" + base64.urlsafe_b64encode(packed).decode().rstrip("=")


# Links the page cannot take whole: (fragment, words the message must hold). None
# of them holds a source the page takes, so no edit is saved by them.
BAD_LINKS = [
    ("#z=bm90LWEtbGluaw", ["could not be read", "does not unpack"]),        # base64 of text, not packed
    ("#z=a", ["could not be read", "cut short or altered"]),                 # one base64 character
    ("#z=%25%25", ["could not be read", "characters a shared link never has"]),
    ("#notes", ["could not be read", "not a shared edit"]),
    (link_fragment([1, 2]), ["could not be read", "not one this page made"]),
    (link_fragment({"v": 2, "files": {}}), ["could not be read", "another version"]),
    (link_fragment({"v": 1, "files": ["scenes/part1.zsrc"]}), ["could not be read", "holds no files"]),
    (link_fragment({"v": 1, "files": {"scenes/part9.zsrc": "scene", "scenes/part1.zsrc": 5}}),
     ["opened a shared link", "scenes/part9.zsrc (no such source)", "scenes/part1.zsrc (not text)"]),
]
# Browser and library words that must never reach the page's message.
RAW_WORDS = ["atob", "Failed to execute", "Compressed", "JSON", "Unexpected", "undefined", "Error"]


def reload_editor(page, editor, wait, url=None):
    """Loads the editor page again (or `url`), waiting until the new page plays."""
    page.evaluate("window.zembStale = true")
    if url:
        page.call("Page.navigate", url=url)
    else:
        page.call("Page.reload")
    return editor.wait("!window.zembStale && !!(window.zembEditor && zembEditor.programState().playing)", wait, 0.5)


def check_keeping(page, http_port, wait, shared_url, shared_texts, failures):
    """No edit is lost: share, a further edit, reload: the further edit stays; the shared link
    opened over that work takes the link's sources and leaves the work restorable from the history."""
    editor = Editor(page)
    further = "scenes/part2.zsrc"
    page.evaluate("zembEditor.share()")  # the link is in the address bar now
    editor.replace(further, "specular #ffffffff", "specular #ffe0e0ff")
    page.pump(0.3)
    edited = page.evaluate(f"zembEditor.text({json.dumps(further)})")
    if not reload_editor(page, editor, wait):
        failures.append("editor: the page never played after a reload")
        return
    after = page.evaluate(f"[zembEditor.text({json.dumps(further)}), location.hash]")
    print(f"test-web: editor: share, a further edit, reload: further edit kept {after[0] == edited},"
          f" address bar fragment {after[1][:12]!r}")
    if after[0] != edited:
        failures.append("editor: a reload after share and a further edit lost the further edit")

    # The shared link (part 1 and group 0) opened over this work.
    if not reload_editor(page, editor, wait, shared_url):
        failures.append("editor: the shared link never played over saved work")
        return
    status, hash, texts, further_now = page.evaluate(
        "[document.getElementById('status').textContent, location.hash,"
        " [zembEditor.text('scenes/part1.zsrc'), zembEditor.text('textures/group0.zsrc')],"
        f" zembEditor.text({json.dumps(further)})]")
    print(f"test-web: editor: a link over saved work: {status!r}")
    if ("opened a shared link" not in status or "part 1 and group 0 changed" not in status
            or "history" not in status):
        failures.append(f"editor: opening a link over saved work does not say what it opened ({status!r})")
    if texts != shared_texts or further_now == edited or hash:
        failures.append(f"editor: the link's sources were not taken over (address bar {hash[:12]!r})")
    entries = page.evaluate("[...document.querySelectorAll('#history-list li')].map((li) => li.textContent)")
    print(f"test-web: editor: history {entries}")
    restore = [i for i, e in enumerate(entries) if "part 2" in e]
    if not restore:
        failures.append(f"editor: the work the link replaced is not in the history ({entries})")
        return
    page.evaluate(f"document.querySelectorAll('#history-list li button')[{restore[0]}].click()")
    page.pump(0.5)
    if page.evaluate(f"zembEditor.text({json.dumps(further)})") != edited:
        failures.append("editor: restoring the earlier edit from the history did not bring it back")


def check_following(page, editor, failures):
    """The tab follows the part on screen; the help line names the canvas's keys; Esc then
    "play again" resumes at the part that was on screen."""
    help_text = page.evaluate("document.getElementById('help').textContent")
    missing = [k for k in ("Esc", "space", "P ", "L ", "R ", "G ", "T ") if k not in help_text]
    if missing:
        failures.append(f"editor: the help line does not name the keys {missing} ({help_text!r})")
    start = editor.state()["part"]
    page.evaluate("(() => { zembEditor.open('scenes/part%d.zsrc'); document.getElementById('canvas').focus(); })()"
                  % (start + 1))
    page.pump(0.3)
    for key, code in (("ArrowDown", 40), ("Escape", 27)):
        page.call("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=key, windowsVirtualKeyCode=code)
        page.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=key, windowsVirtualKeyCode=code)
        page.pump(0.6)
        if key == "ArrowDown":
            # The new part's first frame may take a while in software WebGL.
            editor.wait(f"zembEditor.current === 'scenes/part{start + 2}.zsrc'", 10)
            on_screen, tab = page.evaluate("[zembEditor.programState().part, zembEditor.current]")
            print(f"test-web: editor: after the down arrow part {on_screen + 1} plays, tab {tab}")
            if on_screen != start + 1 or tab != f"scenes/part{on_screen + 1}.zsrc":
                failures.append(f"editor: the tab does not follow the part on screen ({tab}, part {on_screen + 1})")
    if not editor.wait("!document.getElementById('end').hidden", 3):
        failures.append("editor: Esc on the canvas did not stop the run")
        return
    page.evaluate("document.getElementById('again').click()")
    editor.wait("zembEditor.programState().playing && document.getElementById('end').hidden", 10)
    page.pump(0.5)
    again = editor.state()["part"]
    print(f"test-web: editor: play again after Esc at part {start + 2}: part {again + 1}")
    if again != start + 1:
        failures.append(f"editor: play again starts at part {again + 1}, not at part {start + 2} that was on screen")


def check_link_messages(page, http_port, failures):
    """Each bad link: a message in the page's own words saying what was wrong and what the
    page did instead; with nothing saved, never "the saved edit"; the fragment leaves the
    address bar."""
    for fragment, words in BAD_LINKS:
        page.call("Page.navigate", url="about:blank")
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part=1{fragment}")
        Editor(page).wait("(() => { const s = document.getElementById('status');"
                          " return !!s && /could not be read|opened a shared link/.test(s.textContent); })()", 20)
        status, hash = page.evaluate("[document.getElementById('status').textContent, location.hash]")
        print(f"test-web: editor: link {fragment[:40]}: {status!r}")
        wrong = [w for w in words if w not in status] + [w for w in RAW_WORDS if w in status]
        if "could not be read" in words and "starting from the demo as it ships" not in status:
            wrong.append("what the page did instead")
        if "saved edit" in status:
            wrong.append("names a saved edit where there is none")
        if wrong or hash:
            failures.append(f"editor: the link {fragment[:40]} gives {status!r} (address bar {hash!r}): {wrong}")


def check_early_edit(debug_port, http_port, wait, failures):
    """Edits typed while the program is still loading (its WebAssembly held back) are applied,
    in the order typed, once it is ready; nothing throws."""
    scene = "scenes/part3.zsrc"
    page = open_page(debug_port, "about:blank")
    try:
        page.call("Fetch.enable", patterns=[{"urlPattern": "*zemb-edit.wasm*", "requestStage": "Request"}])
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part=3")
        editor = Editor(page)
        deadline = time.time() + 30
        while not page.paused_requests and time.time() < deadline:
            page.pump(0.2)
        if not page.paused_requests:
            failures.append("editor: the program's WebAssembly was never requested")
            return
        editor.wait(f"!!(window.zembEditor && zembEditor.current === {json.dumps(scene)})", 10)
        # First line 9 broken, then mended while line 17 breaks: only line 17 may stand as a problem.
        editor.replace(scene, "bpm 153.6", "bpm fast")
        page.pump(0.5)
        editor.replace(scene, "bpm fast", "bpm 153.6")
        editor.replace(scene, "  power 0", "  power none")
        page.pump(0.8)
        early = page.evaluate(f"zembEditor.programState().playing")
        for request in page.paused_requests:
            page.call("Fetch.continueRequest", requestId=request)
        page.call("Fetch.disable")
        if not editor.wait("!!(window.zembEditor && zembEditor.programState().playing)", wait, 0.5):
            failures.append("editor: the page never played after its WebAssembly was held back")
            return
        page.pump(0.5)
        problems = page.evaluate(f"zembEditor.problems({json.dumps(scene)})")
        print(f"test-web: editor: edits typed while loading (playing then: {early}): problems {problems}")
        if early or [p["line"] for p in problems] != [17] or "none" not in problems[0]["reason"]:
            failures.append(f"editor: the edits typed while loading were not applied in order ({problems})")
        failures.extend("early-edit page console: " + e for e in page.errors)
    finally:
        page.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target}", timeout=30).read()


def check_editor(page, http_port, debug_port, wait, shots, failures, zembtool, work):
    scene, group = "scenes/part1.zsrc", "textures/group0.zsrc"
    page.call("Emulation.setDeviceMetricsOverride", **EDITOR_VIEWPORT)
    page.warnings.clear()  # from here on: the editor page's
    check_link_messages(page, http_port, failures)
    page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part=1")
    editor = Editor(page)
    started = time.time()
    if not editor.wait("!!(window.zembEditor && zembEditor.programState().playing)", wait, 1.0):
        failures.append("editor: the demo never started playing")
        return
    print(f"test-web: editor: playing after {time.time() - started:.0f} s")
    page.pump(2.0)

    def shot(name):
        data = page.screenshot()
        open(os.path.join(shots, f"editor-{name}.png"), "wb").write(data)
        return data

    def title_time():
        m = TITLE.search(page.evaluate("document.title") or "")
        return int(m.group(2)) if m else None

    # A scene edit, compared at a paused moment, then the title counts on.
    editor.key("P")
    page.evaluate("Module._zemb_edit_seek(0, 14)")  # 7 s into part 1: the slab before the sun, stones, floor
    page.pump(0.5)
    before = shot("paused")
    page.pump(0.5)
    still = changed_share(before, shot("paused-again"))
    editor.replace(scene, "emissive #ff140c08", "emissive #ff20ff40")
    if not editor.wait("zembEditor.measured.scene.length > 0", 10):
        failures.append("editor: the emissive colour edit never reached the canvas")
    else:
        after = shot("emissive")
        changed = changed_share(before, after)
        print(f"test-web: editor: scene edit on screen {editor.measured('scene')[0]:.0f} ms after the last keystroke"
              f" ({editor.state()['appliedMs']:.0f} ms from its check to its swap);"
              f" {changed:.1%} of the paused picture changed ({still:.2%} between two paused shots)")
        if changed < 0.005 or changed <= still * 4:
            failures.append(f"editor: the emissive colour edit hardly changed the picture ({changed:.2%})")
        timing = page.evaluate("(document.getElementById('timing') || {}).textContent")
        print(f"test-web: editor: the readout's timing: {timing!r}")
        if not re.fullmatch(r"scene 1 reloaded in \d+ ms", timing or ""):
            failures.append(f"editor: the reload's timing is not in the page's readout ({timing!r})")
    editor.key("P")
    t0 = title_time()
    page.pump(1.5)
    t1 = title_time()
    if t0 is None or t1 is None or t1 == t0:
        failures.append(f"editor: the title stopped counting after the edit ({t0} then {t1})")

    # A broken line is marked at its line; the last good scene plays on.
    line = editor.replace(scene, "power 24", "power twentyfour")
    editor.wait(f"zembEditor.problems({json.dumps(scene)}).length > 0", 3)
    problems = page.evaluate(f"zembEditor.problems({json.dumps(scene)})")
    marks, shown = page.evaluate("[document.querySelectorAll('#editor .cm-lint-marker-error').length,"
                                 " [...document.querySelectorAll('#editor .cm-problem-text')].map((e) => e.textContent)]")
    print(f"test-web: editor: broken line {line}: {problems}; {marks} gutter mark(s), shown {shown}")
    if (not problems or problems[0]["line"] != line or "power" not in problems[0]["reason"] or marks < 1
            or shown != [problems[0]["reason"]]):
        failures.append(f"editor: the broken line {line} is not marked with its message ({problems}, {marks} marks,"
                        f" {shown} shown)")
    first = shot("broken")
    page.pump(1.0)
    if changed_share(first, shot("broken-later")) < 0.01:
        failures.append("editor: the canvas stopped animating while the source was broken")
    editor.replace(scene, "power twentyfour", "power 24")
    if not editor.wait(f"zembEditor.problems({json.dumps(scene)}).length === 0", 3):
        failures.append("editor: the mended line is still marked")

    check_overlay_and_echo(page, editor, shot, scene, failures)

    # A texture group edit: the slab's bronze (texture 2) tinted blue.
    editor.key("P")
    page.evaluate("Module._zemb_edit_seek(0, 14)")
    page.pump(0.5)
    before = shot("texture-before")
    editor.replace(group, "TintOp dest=5 src=3 colour=#f0b070", "TintOp dest=5 src=3 colour=#3060f0")
    if not editor.wait("zembEditor.measured.texture.length > 0", 30):
        failures.append("editor: the texture group edit never reached the canvas")
    else:
        changed = changed_share(before, shot("texture"))
        print(f"test-web: editor: texture group edit on screen {editor.measured('texture')[0]:.0f} ms after the"
              f" last keystroke ({editor.state()['appliedMs']:.0f} ms from its check to its swap);"
              f" {changed:.1%} of the paused picture changed")
        if changed < 0.01:
            failures.append(f"editor: the texture group edit hardly changed the picture ({changed:.2%})")

    # Share while paused; the link opens in a new page with the same sources and picture.
    url = page.evaluate("zembEditor.share()")
    here = editor.state()
    texts = page.evaluate(f"[zembEditor.text({json.dumps(scene)}), zembEditor.text({json.dumps(group)})]")
    shared = shot("shared")
    print(f"test-web: editor: share link of {len(url)} characters at part {here['part'] + 1}, {here['units']:.2f} units")
    other = open_page(debug_port, url)
    try:
        second = Editor(other)
        ready = second.wait("!!(window.zembEditor && zembEditor.programState().playing"
                            " && zembEditor.programState().paused)", wait, 1.0)
        if not ready:
            failures.append("editor: the shared link never played, paused")
        else:
            other.pump(1.0)
            there = second.state()
            same_texts = other.evaluate(f"[zembEditor.text({json.dumps(scene)}), zembEditor.text({json.dumps(group)})]")
            opened = other.screenshot()
            open(os.path.join(shots, "editor-shared-opened.png"), "wb").write(opened)
            differs = changed_share(shared, opened)
            print(f"test-web: editor: the shared page: part {there['part'] + 1} at {there['units']:.2f} units,"
                  f" {differs:.2%} of the pixels differ")
            if same_texts != texts:
                failures.append("editor: the shared page does not hold the edited sources")
            if there["part"] != here["part"] or abs(there["units"] - here["units"]) > 0.01:
                failures.append(f"editor: the shared page is not at the same time ({there} against {here})")
            if differs > 0.01:
                failures.append(f"editor: the shared page's picture differs ({differs:.2%} of the pixels)")
        other.pump(0.5)
        failures.extend("shared page console: " + e for e in other.errors + other.warnings)
    finally:
        other.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{other.target}", timeout=30).read()
        page.call("Page.bringToFront")  # a tab behind another gets no animation frames

    # A dropped module plays, with what the music check finds.
    editor.key("P")
    applied = editor.state()["applied"]
    module = base64.b64encode(tiny_module()).decode()
    page.evaluate("(() => { const b = Uint8Array.from(atob(%s), (c) => c.charCodeAt(0));"
                  " const d = new DataTransfer(); d.items.add(new File([b], 'tiny.xm'));"
                  " window.dispatchEvent(new DragEvent('drop', {dataTransfer: d, cancelable: true})); })()"
                  % json.dumps(module))
    played = editor.wait(f"zembEditor.programState().applied > {applied}", 5)
    page.evaluate("Module.zembAudioPeak = 0")
    page.pump(2.0)
    music = page.evaluate("[document.getElementById('music').textContent, zembEditor.programState().error,"
                          " Module.zembAudioPeak || 0]")
    print(f"test-web: editor: dropped module: {music[0]!r}, loudest sample since {music[2]:.3f}")
    if not played or music[1] or "plays" not in music[0] or "vibrato" not in music[0] or music[2] < 0.01:
        failures.append(f"editor: the dropped module does not play with its check ({music})")
    check_download(page, zembtool, work, failures)
    check_keeping(page, http_port, wait, url, texts, failures)

    # Bad input from a user: a file that is no module, a link this page did not make.
    drop = ("(() => { const d = new DataTransfer(); d.items.add(new File([new Uint8Array([1, 2, 3, 4])], %s));"
            " window.dispatchEvent(new DragEvent('drop', {dataTransfer: d, cancelable: true})); })()")
    page.evaluate(drop % json.dumps("notes.xm"))
    editor.wait("document.getElementById('status').textContent.includes('the music stays')", 3)
    status = page.evaluate("document.getElementById('status').textContent")
    print(f"test-web: editor: a file that is no module: {status!r}")
    if "notes.xm" not in status or "the music stays" not in status:
        failures.append(f"editor: a dropped file that is no module is not refused clearly ({status!r})")
    page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part=2#z=bm90LWEtbGluaw")
    editor.wait("!!(window.zembEditor && zembEditor.programState().playing)", wait, 0.5)
    status, state = page.evaluate("[document.getElementById('status').textContent, zembEditor.programState()]")
    print(f"test-web: editor: a link the page did not make: {status!r}")
    if "could not be read" not in status or not state["playing"]:
        failures.append(f"editor: a bad share link is not refused clearly ({status!r}, {state})")
    # That page started again from the edit kept in local storage.
    kept = page.evaluate(f"[zembEditor.text({json.dumps(scene)}), zembEditor.text({json.dumps(group)})]")
    if kept != texts:
        failures.append("editor: the page loaded again without the edit kept in local storage")
    if "starting from the saved edit" not in status:
        failures.append(f"editor: a bad link over a saved edit does not say the page starts from it ({status!r})")
    check_following(page, editor, failures)


# The page's heartbeat: a 10 ms interval that keeps the longest gap between its
# ticks, i.e. the longest the main thread was held.
HEARTBEAT = ("window.zembBeat = {worst: 0, last: performance.now()};"
             " setInterval(() => { const b = window.zembBeat, now = performance.now();"
             " b.worst = Math.max(b.worst, now - b.last); b.last = now; }, 10);")
HELD_MS = 100  # the longest the page may hold its main thread


def heavy_group():
    """A valid texture group that would take the page tens of seconds to build."""
    return "textures\n" + "BlurOp dest=0 src=0 passes=255\n" * 230 + "keep 0\n"


def share_fragment(files):
    """The fragment a shared link carries (JSON, raw deflate, base64url), built here on its own."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = json.dumps({"v": 1, "files": files, "part": 0, "units": 0, "paused": False}).encode()
    data = packer.compress(data) + packer.flush()
    return "z=" + base64.urlsafe_b64encode(data).decode().rstrip("=")


def held_bound(ordinary):
    """How long heavy content may hold the page, given the longest hold of the same page's ordinary
    work: 100 ms where the ordinary frames are quick; where they alone take longer (software WebGL
    on a busy machine), 100 ms on top of them or three times them, whichever is more (building the
    heavy group in one go would take a quiet machine ~40 s)."""
    return HELD_MS if ordinary <= HELD_MS / 4 else max(3 * ordinary, ordinary + HELD_MS)


def check_heavy(http_port, debug_port, wait, failures):
    """Heavy content from a link and from typing: refused at its line, the page answering throughout."""
    group = "textures/group0.zsrc"
    fragment = share_fragment({group: heavy_group()})
    page = open_page(debug_port, "about:blank")
    editor = Editor(page)
    playing = "!!(window.zembEditor && zembEditor.programState().playing)"

    def start(url):
        page.call("Page.navigate", url="about:blank")  # a new document, not a jump to a fragment
        page.pump(0.5)
        page.call("Page.navigate", url=url)
        started = editor.wait(playing, wait, 0.5)
        page.pump(1.0)
        return started, page.evaluate("zembBeat.worst")

    try:
        page.call("Page.bringToFront")  # a tab behind another gets its timers slowed to once a second
        page.call("Page.addScriptToEvaluateOnNewDocument", source=HEARTBEAT)
        # The ordinary start (the shipped content), then the start from a link to the heavy group.
        _, ordinary = start(f"http://127.0.0.1:{http_port}/edit.html?part=1")
        started, worst = start(f"http://127.0.0.1:{http_port}/edit.html?part=1#{fragment}")
        status, problems = page.evaluate("[document.getElementById('status').textContent, zembEditor.problems(%s)]"
                                         % json.dumps(group))
        print(f"test-web: heavy: a link of {len(fragment)} characters held the page at most {worst:.0f} ms"
              f" (the ordinary start {ordinary:.0f} ms); status {status!r}")
        if not started:
            failures.append("heavy: the page with the heavy link never played")
            return
        if worst > held_bound(ordinary):
            failures.append(f"heavy: the link held the page's main thread {worst:.0f} ms"
                            f" (the ordinary start: {ordinary:.0f} ms)")
        if not problems or problems[0]["line"] != 2 or "cost" not in problems[0]["reason"] \
                or group + ":2:" not in status:
            failures.append(f"heavy: the link's refusal is not shown at its line ({status!r}, {problems})")

        # The same group typed into the running page: first with a slip on line 2 (the editor takes in
        # the long text; nothing builds), then the one key that makes it a valid group, against the
        # page's ordinary frames just before.
        broken = heavy_group().replace("passes=255", "passes=25x", 1)
        page.evaluate("(() => { zembEditor.open(%s); const v = zembEditor.view;"
                      " v.dispatch({changes: {from: 0, to: v.state.doc.length, insert: %s},"
                      " userEvent: 'input.type'}); })()" % (json.dumps(group), json.dumps(broken)))
        editor.wait("zembEditor.problems(%s).length > 0" % json.dumps(group), 10, 0.1)
        page.pump(2.0)
        page.evaluate("zembBeat.worst = 0")
        page.pump(3.0)
        ordinary = page.evaluate("zembBeat.worst")
        page.evaluate("zembBeat.worst = 0")
        editor.replace(group, "passes=25x", "passes=255")
        refused = editor.wait("(zembEditor.problems(%s)[0] || {reason: ''}).reason.includes('cost')"
                              % json.dumps(group), 10, 0.1)
        page.pump(2.0)
        worst, status, state = page.evaluate("[zembBeat.worst, document.getElementById('status').textContent,"
                                             " zembEditor.programState()]")
        print(f"test-web: heavy: typed, it held the page at most {worst:.0f} ms (its ordinary frames"
              f" {ordinary:.0f} ms); status {status!r}")
        # Typing the group also costs the editor's own work on 230 long lines (about 100 ms here
        # before any build), so this bound only catches a build that freezes the page.
        if worst > max(2 * HELD_MS, held_bound(ordinary)):
            failures.append(f"heavy: the typed group held the page's main thread {worst:.0f} ms"
                            f" (its ordinary frames: {ordinary:.0f} ms)")
        if not refused or group + ":2:" not in status or not state["playing"]:
            failures.append(f"heavy: the typed group's refusal is not shown ({status!r}, {state})")
        # What the refusal itself costs the main thread: the program's check of the heavy group.
        check = ("(() => { const text = %s; const size = Module.lengthBytesUTF8(text) + 1;"
                 " const p = Module._malloc(size); Module.stringToUTF8(text, p, size); const t = performance.now();"
                 " const r = Module.UTF8ToString(Module._zemb_edit_source(0, 0, p)); const ms = performance.now() - t;"
                 " Module._free(p); return [ms, r]; })()" % json.dumps(heavy_group()))
        ms, report = min(page.evaluate(check) for _ in range(3))
        print(f"test-web: heavy: the program refuses the heavy group in {ms:.1f} ms: {report.strip()!r}")
        if ms > HELD_MS or not report.startswith("2\t") or "cost" not in report:
            failures.append(f"heavy: the program's check of the heavy group took {ms:.0f} ms ({report!r})")
        page.pump(0.5)
        failures.extend("heavy page console: " + e for e in page.errors)
    except websocket.WebSocketTimeoutException:
        failures.append("heavy: the page stopped answering for a minute")
    finally:
        page.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target}", timeout=30).read()


# The page's long tasks (over 50 ms) as the browser reports them, with the status line's texts.
LONG_TASKS = ("window.zembLong = []; new PerformanceObserver((list) => {"
              " for (const e of list.getEntries()) window.zembLong.push(e.duration); })"
              ".observe({type: 'longtask', buffered: true});"
              " window.zembStatusSeen = []; document.addEventListener('DOMContentLoaded', () => {"
              " const s = document.getElementById('status'); if (s) new MutationObserver(() =>"
              " window.zembStatusSeen.push(s.textContent)).observe(s, {childList: true, characterData: true,"
              " subtree: true}); });")
KEPT_PER_GROUP = (3, 4, 2, 1)  # as the shipped groups keep: ten images in all


def heavy_groups(colours=("#ffffff",) * 4):
    """Four valid texture groups, each just under the cost limit (a plasma and a blur of 126 passes:
    127 image passes), keeping as many images as the shipped ones."""
    return {f"textures/group{g}.zsrc": f"textures\nPlasmaOp dest=0 roughness=2 seed={21 + g} colour={colours[g]}\n"
            f"BlurOp dest=1 src=0 passes=126\nkeep{' 1' * KEPT_PER_GROUP[g]}\n" for g in range(4)}


def heavy_native(zembtool, groups, work):
    """The ten images the desktop build (the whole group in one go) makes of `groups`."""
    content = tempfile.mkdtemp(prefix="groups-", dir=work)
    os.makedirs(os.path.join(content, "textures"))
    for path, text in groups.items():
        with open(os.path.join(content, path), "w") as f:
            f.write(text)
    return native_textures(zembtool, content, content)


def check_bounded_build(http_port, debug_port, wait, zembtool, work, failures):
    """Four groups each just under the cost limit, from a link and then typed: the page builds them a
    piece at a time between frames (answering throughout), shows its progress, plays the last good
    textures until the build is done, lets a newer edit replace a build under way, and ends with the
    textures the desktop build makes of the same sources."""
    groups = heavy_groups()
    page = open_page(debug_port, "about:blank")
    editor = Editor(page)
    playing = "!!(window.zembEditor && zembEditor.programState().playing)"
    try:
        page.call("Page.bringToFront")
        page.call("Page.addScriptToEvaluateOnNewDocument", source=HEARTBEAT + LONG_TASKS)
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part=1")
        editor.wait(playing, wait, 0.5)
        page.pump(1.0)
        ordinary_start = page.evaluate("zembBeat.worst")
        page.call("Page.navigate", url="about:blank")
        page.pump(0.5)
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part=1#{share_fragment(groups)}")
        if not editor.wait(playing, wait, 0.5):
            failures.append("bounded build: the page with four heavy groups never played")
            return
        page.pump(1.0)
        worst, status = page.evaluate("[zembBeat.worst, document.getElementById('status').textContent]")
        print(f"test-web: bounded build: a link with four groups of 127 image passes each held the page at most"
              f" {worst:.0f} ms while loading (the ordinary start {ordinary_start:.0f} ms); status {status!r}")
        if worst > held_bound(ordinary_start):
            failures.append(f"bounded build: the link's groups held the page {worst:.0f} ms while loading"
                            f" (the ordinary start: {ordinary_start:.0f} ms)")
        expected = heavy_native(zembtool, groups, work)
        built = page_textures(page)
        wrong = [k for k in range(10) if built[k] != expected[k]]
        if wrong or "opened a shared link" not in status:
            failures.append(f"bounded build: the link's textures differ from the desktop build's in {wrong}"
                            f" (status {status!r})")

        # Typed: one edit, and while it builds a newer one that replaces it, against the ordinary frames.
        page.pump(2.0)
        page.evaluate("zembBeat.worst = 0")
        page.pump(3.0)
        ordinary = page.evaluate("zembBeat.worst")
        before = page.evaluate("[zembEditor.programState().applied, window.zembLong.length]")
        # Image 0 as it is, kept in the page to compare with there (a quick look, not a long task).
        image0 = "HEAPU8.subarray(Module._zemb_texture_bytes(0), Module._zemb_texture_bytes(0) + %d)" % IMAGE_BYTES
        page.evaluate(f"window.zembImage0 = {image0}.slice(); zembBeat.worst = 0; zembStatusSeen.length = 0")
        same = f"(() => {{ const a = {image0}, b = window.zembImage0;" \
               " for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false; return true; })()"
        group = "textures/group0.zsrc"
        editor.replace(group, "colour=#ffffff", "colour=#ff0000")
        started = editor.wait("zembEditor.programState().building > 0", 10, 0.02)
        unchanged = page.evaluate(same)  # the last good textures still in place
        editor.replace(group, "colour=#ff0000", "colour=#0000ff")
        done = editor.wait(f"zembEditor.programState().applied > {before[0]} &&"
                           " !zembEditor.programState().building", 30, 0.1)
        page.pump(1.0)
        worst, longest, state, seen, timing = page.evaluate(
            "[zembBeat.worst, Math.max(0, ...zembLong.slice(%d)), zembEditor.programState(), zembStatusSeen,"
            " document.getElementById('timing').textContent]" % before[1])
        progress = [t for t in seen if "building textures" in t]
        print(f"test-web: bounded build: typed, the page was held at most {worst:.0f} ms, its longest task"
              f" {longest:.0f} ms (its ordinary frames {ordinary:.0f} ms); progress {progress[:1]} ..."
              f" {seen[-1:]}; {state['applied'] - before[0]} build(s) completed; readout {timing!r}")
        if worst > held_bound(ordinary) or longest > held_bound(ordinary):
            failures.append(f"bounded build: the typed groups held the page {worst:.0f} ms (longest task"
                            f" {longest:.0f} ms; its ordinary frames: {ordinary:.0f} ms)")
        if not started or not done or not state["playing"] or state["error"]:
            failures.append(f"bounded build: the typed edit did not build ({started}, {done}, {state})")
        # The program's own figure: the most one frame gave the build, whatever the frames cost.
        slice_ms = re.fullmatch(r"textures reloaded in \d+ ms, at most (\d+) ms in a frame", timing or "")
        if not slice_ms or int(slice_ms.group(1)) > HELD_MS:
            failures.append(f"bounded build: the build took more than {HELD_MS} ms of a frame ({timing!r})")
        if not any(re.search(r"building textures [1-5] of 5", t) for t in progress):
            failures.append(f"bounded build: no progress on the status line ({seen})")
        if not unchanged:
            failures.append("bounded build: the textures changed before their build was complete")
        if state["applied"] != before[0] + 1:
            failures.append(f"bounded build: the newer edit did not replace the build under way"
                            f" ({state['applied'] - before[0]} builds completed)")
        newest = heavy_native(zembtool, dict(groups, **{group: groups[group].replace("#ffffff", "#0000ff")}), work)
        built = page_textures(page)
        wrong = [k for k in range(10) if built[k] != newest[k]]
        if wrong:
            failures.append(f"bounded build: the typed build's textures differ from the desktop build's in {wrong}")
        failures.extend("bounded build console: " + e for e in page.errors)
    except websocket.WebSocketTimeoutException:
        failures.append("bounded build: the page stopped answering for a minute")
    finally:
        page.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target}", timeout=30).read()


def bright_share(png, box, level=200):
    """Share of the pixels inside box (left, top, right, bottom) whose three channels are all above `level`."""
    width, height, channels, rows = decode_png(png)
    left, top = max(0, int(box[0])), max(0, int(box[1]))
    right, bottom = min(width, int(box[2])), min(height, int(box[3]))
    if right <= left or bottom <= top:
        return -1
    bright = 0
    for y in range(top, bottom):
        row = rows[y]
        for x in range(left, right):
            if min(row[x * channels:x * channels + 3]) > level:
                bright += 1
    return bright / ((right - left) * (bottom - top))


def check_overlay_and_echo(page, editor, shot, scene, failures):
    """The status overlay over a picture the gamma ramp holds black (a part's first moment, where the ramp
    fades in from zero) shows white text, and its button shows it on; a string with newline escapes
    repeated in a message gives one problem at its own line."""
    if not editor.state()["paused"]:
        editor.key("P")
    page.evaluate("Module._zemb_edit_seek(0, 0)")
    page.pump(0.5)
    # The screenshots hold the canvas alone, in page pixels.
    scale = page.evaluate("(() => { const c = document.getElementById('canvas');"
                          " return c.getBoundingClientRect().width / c.width; })()")
    corner = (0, 0, 320 * scale, 60 * scale)
    dark = bright_share(shot("ramp-at-zero"), corner)
    editor.key("T")
    page.pump(0.5)
    lit = bright_share(shot("status-overlay"), corner)
    pressed = page.evaluate("[...document.querySelectorAll('#transport button')]"
                            ".some((b) => b.textContent === 'status' && b.classList.contains('on'))")
    print(f"test-web: editor: status overlay text {lit:.2%} bright in the canvas corner ({dark:.2%} without it);"
          f" its button {'on' if pressed else 'not on'}")
    if lit < 0.01 or dark > 0.001:
        failures.append(f"editor: the status overlay's text is not legible over the ramp ({lit:.2%} bright pixels,"
                        f" {dark:.2%} before)")
    if not pressed:
        failures.append("editor: the status button does not show its on state")
    editor.key("T")
    page.pump(0.3)
    if page.evaluate("[...document.querySelectorAll('#transport button')]"
                     ".some((b) => b.textContent === 'status' && b.classList.contains('on'))"):
        failures.append("editor: the status button stays on after the overlay is switched off")
    editor.key("P")

    echoed = 'power "x\\n3\\x09this line is fine\\n200\\x09and another"'
    line = editor.replace(scene, "power 24", echoed)
    editor.wait(f"zembEditor.problems({json.dumps(scene)}).length > 0", 3)
    problems = page.evaluate(f"zembEditor.problems({json.dumps(scene)})")
    print(f"test-web: editor: a string with newline escapes in a message: {problems}")
    if len(problems) != 1 or problems[0]["line"] != line or "\n" in problems[0]["reason"]:
        failures.append(f"editor: an echoed string's newlines split its problem into {len(problems)} reports"
                        f" ({problems}), expected one at line {line}")
    editor.replace(scene, echoed, "power 24")
    if not editor.wait(f"zembEditor.problems({json.dumps(scene)}).length === 0", 3):
        failures.append("editor: the mended line is still marked after the echoed string")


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


def check_player(page, http_port, args, root, work, shots, failures):
    """The player page, index.html?autoplay: title, picture, music, textures."""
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


def check_player_sizes(page, http_port, failures):
    """The player page fits its canvas to ?size=WxH when the program takes that size (each side
    64 to 4096, the x in either case), else to 640 x 480's 4:3: before the click, the program
    not yet started."""
    cases = [("1000x500", 2.0), ("64X128", 0.5), ("4096x2048", 2.0), ("63x126", 4 / 3), ("4097x2048", 4 / 3),
             ("800x", 4 / 3)]
    for size, aspect in cases:
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/index.html?size={size}")
        page.pump(0.5)
        shown = page.evaluate("(() => { const s = document.getElementById('canvas').style;"
                              " return parseFloat(s.width) / parseFloat(s.height); })()")
        print(f"test-web: ?size={size}: canvas at {shown:.3f}")
        if not shown or abs(shown - aspect) > 0.01:
            failures.append(f"?size={size}: the canvas is fitted at {shown}, not {aspect:.3f}")


# The operator panel: (group, the start of an operator line, an edit before that line or None).
# Each operator's slot is written again later in its group, so the full group's slot would differ.
PANEL_CASES = [
    ("textures/group0.zsrc", "PlasmaOp dest=0", None),
    ("textures/group0.zsrc", "EmbossOp dest=2 src=1", ("bias=150", "bias=90")),
    ("textures/group0.zsrc", "BrightnessOp slot=4", None),
    ("textures/group1.zsrc", "BlurOp", None),
]


def operator_line(text, start):
    """The 1-based number of the first line of `text` starting with `start` (after indentation)."""
    for number, line in enumerate(text.split("\n"), 1):
        if line.lstrip().startswith(start):
            return number
    raise ValueError("no operator line starting with " + start)


def desktop_slot(zembtool, text, line, work, name):
    """The slot `zembtool texture run` writes for the group `text` cut after its operator on `line`
    (a one-line statement), with that slot's number read from the line's first parameter."""
    lines = text.split("\n")
    slot = int(re.match(r"\s*\w+\s+(?:dest|slot)=(\d+)", lines[line - 1]).group(1))
    source = os.path.join(work, name + ".zsrc")
    open(source, "w").write("\n".join(lines[:line]) + "\nkeep\n")
    subprocess.run([zembtool, "content", "asm", source, "--out", source + ".bin"], check=True,
                   stdout=subprocess.DEVNULL, timeout=60)
    subprocess.run([zembtool, "texture", "run", source + ".bin", "--slot", str(slot), "--out", source + ".raw",
                    "--embedded-font"], check=True, stdout=subprocess.DEVNULL, timeout=60)
    return slot, open(source + ".raw", "rb").read()


def panel_pixels(page):
    """The operator panel as drawn (RGBA of its canvas) and the slot bytes the program handed it."""
    script = ("(() => { const pack = (b) => { let s = ''; for (let i = 0; i < b.length; i += 8192)"
              " s += String.fromCharCode.apply(null, b.subarray(i, i + 8192)); return btoa(s); };"
              " const c = document.querySelector('#operator-panel canvas');"
              " const drawn = c.getContext('2d').getImageData(0, 0, 256, 256).data;"
              " const p = Module._zemb_edit_operator_pixels();"
              " return [pack(new Uint8Array(drawn.buffer)), pack(HEAPU8.subarray(p, p + %d)),"
              " document.querySelector('#operator-panel figcaption').textContent]; })()" % IMAGE_BYTES)
    drawn, raw, caption = page.evaluate(script)
    return base64.b64decode(drawn), base64.b64decode(raw), caption


def click_line(page, line):
    """A real click on the third character of `line` in the editor (scrolled into view, the cursor
    put on line 1 before the click)."""
    x, y = page.evaluate("(() => { const v = zembEditor.view; const pos = v.state.doc.line(%d).from + 2;"
                         " v.dispatch({selection: {anchor: pos}, scrollIntoView: true}); v.dispatch({selection: {anchor: 0}});"
                         " const c = v.coordsAtPos(pos);"
                         " return [c.left + 1, (c.top + c.bottom) / 2]; })()" % line)
    for kind in ("mousePressed", "mouseReleased"):
        page.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def check_operator_panel(page, editor, zembtool, work, failures):
    """The panel beside the canvas shows the slot an operator wrote, pixel for pixel as the desktop
    tool writes it for the group cut after that operator, and follows an edit."""
    for case, (path, start, edit) in enumerate(PANEL_CASES):
        page.evaluate("zembEditor.open(%s)" % json.dumps(path))
        text = page.evaluate("zembEditor.text(%s)" % json.dumps(path))
        line = operator_line(text, start)
        steps = [text] if edit is None else [text, text.replace(edit[0], edit[1], 1)]
        for step, source in enumerate(steps):
            if step == 0:
                click_line(page, line)
            else:
                editor.replace(path, edit[0], edit[1])
            if not editor.wait("(() => { const v = zembEditor.view.state.doc.toString(); const l = zembEditor.operatorPanel.last;"
                               " return v === %s && !!l && l.line === %d; })()"
                               % (json.dumps(source), line), 10):
                failures.append(f"operator panel: {path}:{line} ({start}) never shown")
                continue
            page.pump(0.3)  # a later run after the edit, should one be on its way
            drawn, raw, caption = panel_pixels(page)
            slot, native = desktop_slot(zembtool, source, line, work, f"panel{case}-{step}")
            diff_bytes, diff_pixels, largest = compare(native, raw)
            wrong_drawn = sum(1 for p in range(0, IMAGE_BYTES, 4)
                              if (drawn[p], drawn[p + 1], drawn[p + 2], drawn[p + 3])
                              != (native[p + 2], native[p + 1], native[p], 255))
            print(f"test-web: operator panel: {path}:{line} {start}{' (edited)' if step else ''}: slot {slot};"
                  f" {diff_pixels} pixels differ from zembtool's, {wrong_drawn} drawn otherwise; {caption!r}")
            if diff_pixels or wrong_drawn:
                failures.append(f"operator panel: {path}:{line}{' after the edit' if step else ''}: the panel differs"
                                f" from zembtool's slot {slot} ({diff_pixels} pixels, {wrong_drawn} drawn)")
            if f"slot {slot}, 256 × 256" not in caption:
                failures.append(f"operator panel: {path}:{line}: the caption does not name slot {slot} and the size:"
                                f" {caption!r}")
        if edit:
            editor.replace(path, edit[1], edit[0])
    # A scene's tab has no operator panel.
    page.evaluate("zembEditor.open('scenes/part1.zsrc')")
    page.pump(0.5)
    if not page.evaluate("document.getElementById('operator-panel').hidden"):
        failures.append("operator panel: still shown over a scene's source")


# The object panel: (object line in part 1, what its caption must say). A cube is 12 triangles and
# each subdivision level splits every triangle into four; a copy has its source's mesh.
OBJECT_CASES = [
    ("object stone1", "768 triangles"),     # BoxMeshOp levels=3: 12 x 4^3
    ("object stone2", "768 triangles"),     # CopyMeshOp source=stone1
    ("object monolith", "3072 triangles"),  # BoxMeshOp levels=4: 12 x 4^4
    ("object camera", "no mesh"),
]


def panel_canvas(page, panel):
    """The RGB pixels of a panel's canvas, as a flat list of (r, g, b)."""
    url = page.evaluate("document.querySelector('#%s canvas').toDataURL('image/png')" % panel)
    return pixels(base64.b64decode(url.split(",", 1)[1]))


def check_object_panel(page, editor, failures):
    """In a scene, the cursor on an object line shows that object's mesh alone, turning and lit."""
    path = "scenes/part1.zsrc"
    page.evaluate("zembEditor.open(%s)" % json.dumps(path))
    text = page.evaluate("zembEditor.text(%s)" % json.dumps(path))
    for start, words in OBJECT_CASES:
        line = operator_line(text, start)
        page.evaluate("(() => { const v = zembEditor.view; v.dispatch({selection: {anchor: v.state.doc.line(%d).from}}); })()"
                      % line)
        shown = editor.wait("(() => { const p = document.getElementById('object-panel');"
                            " return !p.hidden && p.textContent.includes(%s) && p.textContent.includes('line %d'); })()"
                            % (json.dumps(words), line), 5)
        caption = page.evaluate("document.querySelector('#object-panel figcaption').textContent")
        print(f"test-web: object panel: {start}: {caption!r}")
        if not shown:
            failures.append(f"object panel: {start} (line {line}) does not show {words!r}: {caption!r}")
            continue
        if words == "no mesh":
            continue
        page.pump(0.3)
        first = panel_canvas(page, "object-panel")
        page.pump(0.5)
        second = panel_canvas(page, "object-panel")
        levels = len({p[0] for p in first})
        changed = sum(1 for p, q in zip(first, second) if p != q) / len(first)
        print(f"test-web: object panel: {start}: {levels} levels of red; {changed:.1%} of the pixels changed in 0.5 s")
        if levels < 8:
            failures.append(f"object panel: {start}: the mesh is not drawn lit ({levels} levels)")
        if changed < 0.01:
            failures.append(f"object panel: {start}: the mesh does not turn ({changed:.2%} changed)")
    page.evaluate("(() => { const v = zembEditor.view; v.dispatch({selection: {anchor: 0}}); })()")
    if not editor.wait("document.getElementById('object-panel').hidden", 3):
        failures.append("object panel: still shown with the cursor outside every object")


def drag(page, start, moves, shift=False):
    """A real mouse drag from `start` through `moves` (page coordinates), Shift held when `shift`."""
    modifiers = 8 if shift else 0
    page.call("Input.dispatchMouseEvent", type="mousePressed", x=start[0], y=start[1], button="left", buttons=1,
              clickCount=1, modifiers=modifiers)
    for x, y in moves:
        page.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y, button="left", buttons=1, modifiers=modifiers)
        page.pump(0.05)
    page.call("Input.dispatchMouseEvent", type="mouseReleased", x=moves[-1][0], y=moves[-1][1], button="left",
              buttons=0, clickCount=1, modifiers=modifiers)


def undo(page):
    """Ctrl-Z in the editor, as a key press."""
    page.evaluate("zembEditor.view.focus()")
    for kind in ("rawKeyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", type=kind, key="z", code="KeyZ", windowsVirtualKeyCode=90, modifiers=2)
    page.pump(0.3)


def check_key_drag(page, editor, shot, failures):
    """Part 1's camera position keys over the time bar: a key dragged sideways with Shift moves to a whole
    beat in the source and the paused picture changes; dragged up, its value grows; each drag is one
    undo step."""
    path = "scenes/part1.zsrc"
    page.evaluate("zembEditor.open(%s)" % json.dumps(path))
    original = page.evaluate("zembEditor.text(%s)" % json.dumps(path))
    bpm = float(re.search(r"^bpm ([\d.]+)", original, re.M).group(1))
    beat_units = 120 / bpm  # clock units per beat
    # The camera's position key at beat 8, with the keys around it at beats 4 and 12.
    key = "(8, -8.09, -2.6, -5.878)"
    at = original.index(key)
    editor.key("P")
    page.evaluate("Module._zemb_edit_seek(0, %f)" % (9 * beat_units))  # beat 9, between the keys at 8 and 12
    page.evaluate("(() => { const v = zembEditor.view; v.dispatch({selection: {anchor: %d}, scrollIntoView: true}); })()"
                  % (at + 1))
    if not editor.wait("zembEditor.keyCurves.handles().length > 0 && !document.getElementById('keys').hidden", 5):
        failures.append("key curves: no curve over the time bar with the cursor in the camera's position track")
        return
    page.pump(1.0)
    before = shot("keys-before")
    box = page.evaluate("(() => { const r = document.getElementById('keys').getBoundingClientRect();"
                        " return [r.left, r.top, r.width]; })()")
    handle = page.evaluate("zembEditor.keyCurves.handles().find((h) => h.key === 2 && h.value === 1)")
    start = (box[0] + handle["x"], box[1] + handle["y"])
    print(f"test-web: key curves: {len(page.evaluate('zembEditor.keyCurves.handles()'))} handles;"
          f" key 2's x at {start}")
    # 2.3 beats to the right in small steps, Shift held: the key lands on beat 10.
    step = 2.3 * beat_units / 25 * box[2] / 8
    applied = editor.state()["applied"]
    drag(page, start, [(start[0] + step * i, start[1]) for i in range(1, 9)], shift=True)
    moved = "(10, -8.09, -2.6, -5.878)"
    if not editor.wait("zembEditor.text(%s).includes(%s)" % (json.dumps(path), json.dumps(moved)), 3):
        now = page.evaluate("zembEditor.text(%s)" % json.dumps(path))
        failures.append(f"key curves: the dragged key is not {moved} in the source: "
                        + repr(now[at - 20:at + 60]))
        return
    if not editor.wait("zembEditor.programState().applied > %d" % applied, 10):
        failures.append("key curves: the dragged key never reached the program")
    page.pump(1.0)
    after = shot("keys-after")
    share = changed_share(before, after)
    print(f"test-web: key curves: key at beat 8 dragged to beat 10; {share:.1%} of the paused picture changed")
    if share < 0.05:
        failures.append(f"key curves: the picture hardly changed after the key was dragged ({share:.2%})")
    # Dragged up: its x value grows, its time stays.
    handle = page.evaluate("zembEditor.keyCurves.handles().find((h) => h.key === 2 && h.value === 1)")
    start = (box[0] + handle["x"], box[1] + handle["y"])
    drag(page, start, [(start[0], start[1] - 3 * i) for i in range(1, 6)])
    page.pump(0.3)
    text = page.evaluate("zembEditor.text(%s)" % json.dumps(path))
    m = re.search(r"\((10), (-?[\d.]+), -2\.6, -5\.878\)", text)
    if not m or not float(m.group(2)) > -8.09:
        failures.append("key curves: dragging the key up did not raise its value: " + repr(text[at - 20:at + 60]))
    else:
        print(f"test-web: key curves: dragged up, x went from -8.09 to {m.group(2)}")
    # Two drags, two undo steps, back to the source as it was.
    undo(page)
    if moved not in page.evaluate("zembEditor.text(%s)" % json.dumps(path)):
        failures.append("key curves: one undo did not take back exactly the upward drag")
    undo(page)
    if page.evaluate("zembEditor.text(%s)" % json.dumps(path)) != original:
        failures.append("key curves: two undos did not bring back the source as it was before the two drags")
    editor.key("P")


def check_authoring(http_port, debug_port, wait, shots, failures, zembtool, work):
    """The operator panel, the object panel and the keys on the time bar, in a tab of their own,
    starting from the sources as they ship: the edits the other checks left in the browser's
    storage are set aside (from a plain file of the same origin) and put back afterwards."""
    plain = f"http://127.0.0.1:{http_port}/editor.css"
    page = open_page(debug_port, plain)
    editor = Editor(page)
    editor.wait("document.readyState === 'complete'", 10)
    kept = page.evaluate("(() => { const k = JSON.stringify(Object.entries(localStorage)); localStorage.clear(); return k; })()")
    page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part=1")

    def shot(name):
        data = page.screenshot()
        open(os.path.join(shots, f"authoring-{name}.png"), "wb").write(data)
        return data

    try:
        page.call("Page.bringToFront")
        if not editor.wait("!!(window.zembEditor && zembEditor.programState().playing)", wait, 1.0):
            failures.append("authoring: the editor never started playing")
            return
        page.pump(1.0)
        check_operator_panel(page, editor, zembtool, work, failures)
        check_object_panel(page, editor, failures)
        check_key_drag(page, editor, shot, failures)
        page.pump(0.5)
        # The browser asks a plain file's origin for its icon, which the test's server does not have.
        failures.extend("authoring page console: " + e for e in page.errors + page.warnings if "/favicon.ico" not in e)
    except websocket.WebSocketTimeoutException:
        failures.append("authoring: the page stopped answering for a minute")
    finally:
        page.call("Page.navigate", url=plain)
        editor.wait("document.readyState === 'complete' && location.href.endsWith('.css')", 10)
        page.evaluate("(() => { localStorage.clear(); for (const [k, v] of JSON.parse(%s)) localStorage.setItem(k, v); })()"
                      % json.dumps(kept))
        page.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target}", timeout=30).read()


# ---- the music tab and the released page ----

# Counts the music's samples as the page's sound node takes them from the program
# (sum of squares and frames), while window.zembTap.on.
AUDIO_TAP = ("(() => { if (window.zembTap) return; const fill = Module._zemb_audio_fill;"
             " window.zembTap = {on: false, sum: 0, n: 0};"
             " Module._zemb_audio_fill = (l, r, n) => { const out = fill(l, r, n);"
             " if (zembTap.on) { const a = HEAPF32.subarray(l >> 2, (l >> 2) + n), b = HEAPF32.subarray(r >> 2, (r >> 2) + n);"
             " for (let i = 0; i < n; ++i) zembTap.sum += a[i] * a[i] + b[i] * b[i]; zembTap.n += n; }"
             " return out; }; })()")


def music_level(page, seconds):
    """The root mean square of the music the page plays over the next `seconds`."""
    page.evaluate("Object.assign(zembTap, {on: true, sum: 0, n: 0})")
    page.pump(seconds)
    total, frames = page.evaluate("(() => { zembTap.on = false; return [zembTap.sum, zembTap.n]; })()")
    return (total / (2 * frames)) ** 0.5 if frames else 0.0


def fragment_files(url):
    """The sources a share link holds (the page packs them as raw deflate, base64url)."""
    packed = url.split("#z=", 1)[1]
    data = zlib.decompress(base64.urlsafe_b64decode(packed + "=" * (-len(packed) % 4)), -15)
    return json.loads(data)["files"]


def clicked_download(page, button):
    """Presses `button` and returns the name and bytes of the file the page hands the browser."""
    script = ("new Promise((done, fail) => { const click = HTMLAnchorElement.prototype.click;"
              " HTMLAnchorElement.prototype.click = function () { HTMLAnchorElement.prototype.click = click;"
              " fetch(this.href).then((r) => r.arrayBuffer()).then((b) => { const u = new Uint8Array(b); let s = '';"
              " for (let i = 0; i < u.length; i += 8192) s += String.fromCharCode.apply(null, u.subarray(i, i + 8192));"
              " done([this.download, btoa(s)]); }); };"
              " setTimeout(() => fail(new Error(document.getElementById('status').textContent)), 30000);"
              " document.getElementById(%s).click(); })" % json.dumps(button))
    name, data = page.evaluate(script)
    return name, base64.b64decode(data)


def fresh_editor(debug_port, http_port, wait, part):
    """A new tab with the editor at `part`, started from the demo as it ships (this
    origin's kept edits set aside; keep_back() puts them back). None if it never plays."""
    page = open_page(debug_port, f"http://127.0.0.1:{http_port}/editor.css")
    page.pump(1.0)
    page.kept = page.evaluate("(() => { const k = JSON.stringify(Object.assign({}, localStorage));"
                              " localStorage.clear(); return k; })()")
    page.call("Page.bringToFront")  # a tab behind another gets no animation frames
    page.errors.clear()  # the style sheet's page asks for a favicon
    page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/edit.html?part={part}")
    editor = Editor(page)
    if not editor.wait("!!(window.zembEditor && zembEditor.programState().playing)", wait, 0.5):
        return page, None
    page.pump(1.0)
    return page, editor


def close_tab(page, debug_port, http_port):
    """Puts the origin's kept edits back and closes the tab."""
    try:
        page.call("Page.navigate", url=f"http://127.0.0.1:{http_port}/editor.css")
        page.pump(1.0)
        page.evaluate("(() => { localStorage.clear(); const k = JSON.parse(%s);"
                      " for (const [key, v] of Object.entries(k)) localStorage.setItem(key, v); })()"
                      % json.dumps(page.kept))
    finally:
        page.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target}", timeout=30).read()


# The score edit: the drums and the bass silent (volume 0), the rest as it was.
SCORE_MUTES = [("channel kick   drums  kick    volume=60", "channel kick   drums  kick    volume=0"),
               ("channel snare  drums  snare   volume=44", "channel snare  drums  snare   volume=0"),
               ("channel hats   drums  hat     volume=24", "channel hats   drums  hat     volume=0"),
               ("channel bass   bass   bass    volume=46", "channel bass   bass   bass    volume=0")]


def check_music_tab(debug_port, http_port, wait, work, failures):
    """The music tab: a score edit recomposes the module and the music goes on
    softer at the same part and time; a broken score is marked at its line; the
    reference shows on hover; the score travels in the link and the download."""
    page, editor = fresh_editor(debug_port, http_port, wait, 3)
    try:
        if not editor:
            failures.append("music: the editor never started playing")
            return
        score = "music/score.txt"
        tabs = page.evaluate("[...document.querySelectorAll('#tabs button')].map((b) => b.textContent)")
        if "music" not in tabs:
            failures.append(f"music: no music tab ({tabs})")
            return
        page.evaluate(AUDIO_TAP)
        page.evaluate("Module._zemb_edit_seek(2, 2)")  # part 3, 1 s in: the drums, the bass and the lead play
        page.pump(1.0)
        before = [music_level(page, 1.5), music_level(page, 1.5)]
        st0 = editor.state()
        for old, new in SCORE_MUTES:
            editor.replace(score, old, new)
        applied = editor.wait(f"zembEditor.measured.music.length > 0 && zembEditor.programState().applied > {st0['applied']}", 10)
        st1 = editor.state()
        page.pump(0.5)  # what the sound node had queued from the old module has played
        after = music_level(page, 1.5)
        st2 = editor.state()
        ms = editor.measured("music")
        print(f"test-web: music: level {before[0]:.4f}, {before[1]:.4f} before the edit, {after:.4f} after;"
              f" part {st0['part'] + 1} at {st0['units']:.2f} -> {st1['part'] + 1} at {st1['units']:.2f}"
              f" -> {st2['part'] + 1} at {st2['units']:.2f}; on in {ms} ms")
        # The delay is printed, not checked: a busy machine stretches it.
        if not applied or st1["error"]:
            failures.append(f"music: the score edit never reached the music ({st1})")
        if min(before) < 0.01 or abs(before[0] - before[1]) > 0.3 * max(before):
            failures.append(f"music: the music before the edit is silent or uneven ({before})")
        elif after > 0.6 * min(before) or after < 0.001:
            failures.append(f"music: silencing the drums and the bass did not soften the music ({before} -> {after})")
        if not (st0["part"] == st1["part"] == st2["part"] == 2 and st0["units"] < st1["units"] < st2["units"]):
            failures.append(f"music: the part and time did not go on through the score edit ({st0}, {st1}, {st2})")

        # A broken score: marked at its line, the last good music plays on.
        line = editor.replace(score, "speed 6", "speed six")
        editor.wait(f"zembEditor.problems({json.dumps(score)}).length > 0", 5)
        problems = page.evaluate(f"zembEditor.problems({json.dumps(score)})")
        print(f"test-web: music: a broken score: {problems}")
        if len(problems) != 1 or problems[0]["line"] != line or "six" not in problems[0]["reason"]:
            failures.append(f"music: 'speed six' is not marked at its line {line} ({problems})")
        editor.replace(score, "speed six", "speed 6")
        if not editor.wait(f"zembEditor.problems({json.dumps(score)}).length === 0", 5):
            failures.append("music: the mended score is still marked")

        # The reference on hover: the word under the pointer, its form and meaning.
        box = page.evaluate("(() => { const v = zembEditor.view; const at = v.state.doc.toString().indexOf('\\ntempo ') + 2;"
                            " const c = v.coordsAtPos(at); return c && [c.left, c.top, c.bottom]; })()")
        hover = None
        if box:
            page.call("Input.dispatchMouseEvent", type="mouseMoved", x=box[0] + 2, y=(box[1] + box[2]) / 2)
            editor.wait("!!document.querySelector('.cm-reference')", 3)
            hover = page.evaluate("(document.querySelector('.cm-reference') || {}).textContent || null")
        print(f"test-web: music: hovering 'tempo': {hover!r}")
        if not hover or "tempo BPM LATER ROW" not in hover or "section" not in hover:
            failures.append(f"music: no reference on hovering 'tempo' ({hover!r})")

        # The score travels in the share link and in content.zip.
        url = page.evaluate("zembEditor.share()")
        edited = page.evaluate(f"zembEditor.text({json.dumps(score)})")
        if fragment_files(url).get(score) != edited:
            failures.append("music: the share link does not hold the edited score")
        name, data = clicked_download(page, "download")
        names = zipfile.ZipFile(io.BytesIO(data)).namelist()
        if "content/music/score.txt" not in names or \
                zipfile.ZipFile(io.BytesIO(data)).read("content/music/score.txt").decode() != edited:
            failures.append(f"music: content.zip does not hold the edited score ({names})")
        page.pump(0.5)
        failures.extend("music console: " + e for e in page.errors + page.warnings)
    finally:
        close_tab(page, debug_port, http_port)


# Holds the page's clock where the test puts it (window.zembNow, in ms) and keeps
# it silent: the music would otherwise drive the clock.
FROZEN_CLOCK = ("window.zembNow = 1000; performance.now = () => window.zembNow;"
                " window.AudioContext = undefined; window.webkitAudioContext = undefined;")


def released_frame(debug_port, port, size, units):
    """The released page served on `port`, its clock held at part 1's start and
    then moved `units` clock units on: (its screenshot, the title, its errors)."""
    page = open_page(debug_port, "about:blank")
    try:
        page.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1], deviceScaleFactor=1, mobile=False)
        page.call("Page.addScriptToEvaluateOnNewDocument", source=FROZEN_CLOCK)
        page.call("Page.bringToFront")  # a tab behind another gets no animation frames
        page.call("Page.navigate", url=f"http://127.0.0.1:{port}/index.html?autoplay")
        editor = Editor(page)
        if not editor.wait("/\\[part 1\\/6\\] \\[time = 0\\]/.test(document.title)", 240, 0.5):
            return None, page.evaluate("document.title + ' | ' + document.getElementById('start').textContent"), page.errors
        page.evaluate(f"window.zembNow += {units * 500:.1f}")  # two clock units a second
        page.pump(1.5)
        shot, title = page.screenshot(), page.evaluate("document.title")
        errors = [e for e in page.errors if "no sound device" not in e]
        return shot, title, errors
    finally:
        page.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target}", timeout=30).read()


def refused_release(debug_port, port):
    """The start screen's text of a released page whose content is damaged."""
    page = open_page(debug_port, f"http://127.0.0.1:{port}/index.html?autoplay")
    page.call("Page.bringToFront")
    try:
        Editor(page).wait("(document.getElementById('start-note') || {textContent: ''}).textContent.includes('content.zemb')",
                          60, 0.5)
        return page.evaluate("[document.getElementById('start').hidden, document.getElementById('start').textContent,"
                             " /\\[part/.test(document.title)]")
    finally:
        page.ws.close()
        urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target}", timeout=30).read()


def check_release(debug_port, http_port, wait, work, shots, failures):
    """The release button: a folder that plays the edited demo by itself, its
    paused frame the editor's at the same time; damaged content is refused."""
    page, editor = fresh_editor(debug_port, http_port, wait, 1)
    server = None
    try:
        if not editor:
            failures.append("release: the editor never started playing")
            return
        # The canvas at whole pixels in 4:3, as the released page will show it in a window of that size.
        width = page.evaluate("(() => { const c = document.getElementById('canvas');"
                              " const w = Math.floor(c.getBoundingClientRect().width / 4) * 4;"
                              " c.style.width = w + 'px'; return w; })()")
        size = [width, width * 3 // 4]
        editor.key("P")
        page.evaluate("Module._zemb_edit_seek(0, 14.02)")  # 7 s into part 1, as the editor check looks
        page.pump(1.0)
        shipped = page.screenshot()
        editor.replace("scenes/part1.zsrc", "emissive #ff140c08", "emissive #ff20ff40")
        editor.replace("music/score.txt", "title zemb - vindra", "title Green <Slab> & Co")
        editor.wait("zembEditor.measured.scene.length > 0", 10)
        page.pump(1.0)
        edited = page.screenshot()
        name, data = clicked_download(page, "release")
        archive = zipfile.ZipFile(io.BytesIO(data))
        names = sorted(archive.namelist())
        print(f"test-web: release: {name}: {names}")
        folder = "green-slab-co"
        wanted = sorted(f"{folder}/{f}" for f in ["index.html", "content.zemb", "player.js", "zemb.js", "zemb.wasm"])
        if name != folder + ".zip" or names != wanted:
            failures.append(f"release: not the player's files with the content in one folder ({name}: {names})")
            return
        root = os.path.join(work, "release")
        archive.extractall(root)
        html = archive.read(f"{folder}/index.html").decode()
        if "<title>Green &lt;Slab&gt; &amp; Co</title>" not in html:
            failures.append("release: the page's title is not the demo's (the score's title)")
        # A copy whose content has one byte altered.
        damaged = os.path.join(work, "damaged")
        shutil.copytree(os.path.join(root, folder), damaged)
        with open(os.path.join(damaged, "content.zemb"), "r+b") as f:
            f.seek(100)
            byte = f.read(1)
            f.seek(100)
            f.write(bytes([byte[0] ^ 0x40]))
        # The released folder served at its own root, as its author would put it on a server.
        site = os.path.join(root, folder)
        port = free_port()
        server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                                   "--directory", site], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(f"http://127.0.0.1:{port}/index.html", 30)
        shot, title, errors = released_frame(debug_port, port, size, 14.02)
        if shot is None:
            failures.append(f"release: the released page never played ({title!r}; {errors})")
            return
        open(os.path.join(shots, "released.png"), "wb").write(shot)
        open(os.path.join(shots, "released-editor.png"), "wb").write(edited)
        to_edited, to_shipped = changed_share(edited, shot), changed_share(shipped, shot)
        edit_share = changed_share(shipped, edited)
        print(f"test-web: release: at {title!r}: {to_edited:.2%} of the pixels differ from the editor's paused frame,"
              f" {to_shipped:.2%} from the shipped demo's (the edit changed {edit_share:.2%})")
        if "[part 1/6] [time = 14]" not in (title or ""):
            failures.append(f"release: the released page is not at part 1, 14 units ({title!r})")
        if not (title or "").startswith("Green <Slab> & Co ["):
            failures.append(f"release: the playing page's title does not keep the demo's name ({title!r})")
        if to_edited > 0.01 or to_shipped < 0.5 * edit_share or edit_share < 0.01:
            failures.append(f"release: the released page's frame is not the edited one ({to_edited:.2%} from the edit,"
                            f" {to_shipped:.2%} from the shipped, the edit {edit_share:.2%})")
        failures.extend("released page console: " + e for e in errors)
        # Damaged content: the page says so and does not start.
        server.terminate()
        server.wait(10)
        port = free_port()
        server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                                   "--directory", damaged], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(f"http://127.0.0.1:{port}/index.html", 30)
        hidden, text, playing = refused_release(debug_port, port)
        print(f"test-web: release: damaged content: {text.strip()!r}")
        if hidden or playing or "cannot play" not in text or "damaged" not in text:
            failures.append(f"release: damaged content is not refused clearly ({hidden}, {text!r}, playing {playing})")
        page.pump(0.5)
        failures.extend("release editor console: " + e for e in page.errors + page.warnings)
    finally:
        if server:
            server.terminate()
            server.wait(10)
        close_tab(page, debug_port, http_port)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--web", default="out/web")
    ap.add_argument("--build", default="build")
    ap.add_argument("--wait", type=float, default=240, help="seconds to wait for the demo's first frame")
    ap.add_argument("--pages", default="player,editor,heavy,authoring,music,release",
                    help="which pages to test (player, editor, heavy: heavy content in the editor,"
                         " authoring: the operator panel and the keys on the time bar, music: the"
                         " editor's music tab, release: a page released from the editor)")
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
        pages = args.pages.split(",")
        if "player" in pages:
            check_player(page, http_port, args, root, work, shots, failures)
            check_player_sizes(page, http_port, failures)
            # Its sound warns of nothing either (a ScriptProcessorNode would: it is deprecated).
            failures.extend("player console: " + w for w in page.warnings)
        if "editor" in pages:
            check_editor(page, http_port, debug_port, args.wait, shots, failures,
                         os.path.join(args.build, "zembtool"), work)
        if "heavy" in pages:
            check_heavy(http_port, debug_port, args.wait, failures)
            check_bounded_build(http_port, debug_port, args.wait, os.path.join(args.build, "zembtool"), work,
                                failures)
        if "authoring" in pages:
            check_authoring(http_port, debug_port, args.wait, shots, failures, os.path.join(args.build, "zembtool"),
                            work)
        if "music" in pages:
            check_music_tab(debug_port, http_port, args.wait, work, failures)
        if "release" in pages:
            check_release(debug_port, http_port, args.wait, work, shots, failures)
        page.pump(0.5)
        for error in page.errors:
            failures.append("console: " + error)
        if "editor" in pages:
            # Normal use of the editor, mistakes and bad input included, warns of nothing.
            for warning in page.warnings:
                failures.append("console: " + warning)
            check_early_edit(debug_port, http_port, args.wait, failures)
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
