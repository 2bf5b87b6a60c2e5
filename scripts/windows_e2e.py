#!/usr/bin/env python3
"""zemb.exe and zembtool.exe under Wine and Xvfb, against the Linux build.

  windows_e2e.py --exe DIR --build BUILD [--work DIR] [--parts 1,2,...]

1. The renderer self-test frames through Wine's Direct3D 8: every frame shows
   its expected pixels (the same probes and tolerances as on Linux).
2. zemb.exe as a user starts it: the set-up dialog lists the modes, Enter
   ("go") starts the demo, the title shows part, time and fps, space skips to
   part 2, Escape ends with 0; a second run in a window ends with 0 when the
   window is closed; without d3d8.dll it says what to install and ends with 1.
   The set-up dialog: closing it (Alt+F4) ends zemb.exe with 0 within 2 s of
   the close request; Down from the first entry, then Enter, starts the
   second listed mode.
   Without a console, a content error shows in a message box captioned
   "zemb" (its text read from Wine's trace of the box, then dismissed), exit 2.
   --capture with a backslash path and a trailing separator.
   Full screen with --ramp frame, paused at a known time: a screenshot of the
   screen shows the ramped colours of the Linux build's capture of that frame,
   not the unramped ones; --ramp device: where the device put the ramp.
3. Two seconds of each part captured under Wine and on Linux: per part, the
   mean absolute difference of the pixels and their correlation.
4. A released zemb.exe: zembtool.exe under Wine and zembtool on Linux
   (--windows) release the same edited content into the same bytes; the
   released program plays it with no --content (its capture looks like the
   Linux `zemb --content` capture, more than like the shipped demo's), and a
   copy with one payload byte flipped is refused with exit 2.
Exit status 0 when everything holds. Every step is bounded in time.
"""
import argparse
import contextlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from png_decode import rgb_bytes

WINE = "/usr/lib/wine/wine64"
# Two pictures look the same to a viewer when their pixels correlate this well
# and differ this little on average (0..255): the renderers differ in
# rasterisation rules, filtering and the glyphs of the text plate, not in what
# is drawn.
MIN_CORRELATION = 0.95
MAX_MEAN_DIFFERENCE = 8.0


def log(text):
    print("windows-e2e: " + text, flush=True)


def run(cmd, env=None, timeout=120, **kw):
    return subprocess.run(cmd, env=env, timeout=timeout, capture_output=True, text=True, **kw)


class Wine:
    def __init__(self, work):
        self.prefix = os.path.join(work, "prefix")
        self.display = ":%d" % (90 + os.getpid() % 50)
        # A 640 x 480 screen: the demo's full-screen back buffer has that size, and Xvfb
        # offers no other display mode to switch to.
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", DISPLAY=self.display,
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        run([WINE, "wineboot", "-i"], env=self.env, timeout=180)

    def command(self, exe, *args):
        return [WINE, exe] + list(args)

    def close(self):
        for server in ("/usr/lib/wine/wineserver64", "wineserver"):
            if shutil.which(server):
                subprocess.run([server, "-k"], env=self.env, capture_output=True, timeout=30)
                break
        self.xvfb.terminate()


def xdotool(wine, *args, timeout=20):
    return run(["xdotool"] + list(args), env=wine.env, timeout=timeout)


def wait_for_window(wine, pattern, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        r = xdotool(wine, "search", "--name", pattern)
        if r.returncode == 0 and r.stdout.strip():
            ids = r.stdout.split()
            title = xdotool(wine, "getwindowname", ids[-1]).stdout.strip()
            return ids[-1], title
        time.sleep(0.25)
    return None, None


# Where Wine's Direct3D 8 is known to differ from the interface's rules, by
# (frame, x, y): the pixel it shows there. Direct3D puts pixel centres on
# integer coordinates, so the top-left pixel of a full-screen quad samples the
# texture exactly at v = 0 (texel row 0, red), which our GL device does; Wine
# shifts the picture by a little less than half a pixel (its rasterisation
# offset), so row 0 samples just above v = 0 and the wrapped address takes the
# last row (blue). Every other probe matches.
WINE_KNOWN = {("textured", 0, 0): [0, 0, 255]}


def selftest(wine, exe_dir, work):
    out = os.path.join(work, "selftest")
    r = run(wine.command(os.path.join(exe_dir, "zembtool.exe"), "renderer", "selftest", "--out", "Z:" + out),
            env=wine.env, timeout=180)
    log("renderer selftest: exit %d" % r.returncode)
    try:
        report = json.loads(r.stdout)
    except ValueError:
        log("no report: %s %s" % (r.stdout.strip()[:500], r.stderr.strip()[:500]))
        return False
    log("renderer: %s" % report.get("renderer"))
    ok = len(report.get("frames", [])) == 8
    for frame in report.get("frames", []):
        unexplained = [m for m in frame.get("mismatches", [])
                       if WINE_KNOWN.get((frame["name"], m["x"], m["y"])) != m["got"]]
        known = len(frame.get("mismatches", [])) - len(unexplained)
        log("  %-12s %s%s" % (frame["name"], "matches" if not unexplained else "DIFFERS: %s" % unexplained,
                              " (%d known difference of Wine's)" % known if known else ""))
        ok &= not unexplained
    return ok


@contextlib.contextmanager
def zemb_running(wine, exe_dir, args, env=None, err_path=None, command=None):
    """zemb.exe started with `args` (or `command`), its standard error into
    `err_path` if given; killed on the way out if it is still running."""
    err = open(err_path, "w") if err_path else subprocess.DEVNULL
    try:
        proc = subprocess.Popen(command or wine.command(os.path.join(exe_dir, "zemb.exe"), *args),
                                env=env or wine.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
    finally:
        if err_path:
            err.close()
    try:
        yield proc
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait(timeout=10)


def exit_code(proc, seconds):
    """The program's exit code, or None when it is still running after `seconds`."""
    try:
        return proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


def focus_and_press(wine, window, *keys, pause=0.0):
    xdotool(wine, "windowfocus", "--sync", window)  # X focus: there is no window manager to activate it
    for key in keys:
        xdotool(wine, "key", "--window", window, key)
        time.sleep(pause)


def interactive(wine, exe_dir, work):
    err_path = os.path.join(work, "interactive.err")
    with zemb_running(wine, exe_dir, [], env=dict(wine.env, ZEMB_TRACE="1"), err_path=err_path) as proc:
        dialog, _ = wait_for_window(wine, "^D3d8 Zemb setup$", 60)
        if not dialog:
            log("no set-up dialog")
            return False
        time.sleep(1.0)
        listed = re.search(r"setup dialog: (\d+) modes listed, (.*) selected", open(err_path).read())
        log("dialog: " + (listed.group(0) if listed else "no modes listed"))
        ok = bool(listed) and int(listed.group(1)) > 0
        focus_and_press(wine, dialog, "Return")
        main, title = wait_for_window(wine, r"Vindra Zemb Intro deluxe \[part 1/", 120)
        log("title: %s" % title)
        ok &= bool(main) and re.search(r"\[time = \d+\] \[fps = \d+\]", title or "") is not None
        if main:
            focus_and_press(wine, main, "space")
            skipped, title2 = wait_for_window(wine, r"\[part 2/", 30)
            log("after space: %s" % title2)
            ok &= bool(skipped)
            xdotool(wine, "key", "--window", main, "Escape")
        code = exit_code(proc, 30)
        log("Escape: exit code %s" % ("none: zemb.exe did not end" if code is None else code))
        return ok and code == 0


def press_and_wait(wine, exe_dir, args, env, window, keys, expected_code, what):
    """Starts zemb.exe, waits for a window whose name matches `window`, sends it
    `keys` and expects the program to end with `expected_code`."""
    with zemb_running(wine, exe_dir, args, env=env) as proc:
        found, _ = wait_for_window(wine, window, 120)
        if not found:
            log("%s: no window" % what)
            return False
        time.sleep(1.0)  # the window takes keys once it has been shown
        focus_and_press(wine, found, keys)
        code = exit_code(proc, 30)
        log("%s: exit code %s" % (what, "none: zemb.exe did not end" if code is None else code))
        return code == expected_code


def close_window(wine, exe_dir):
    return press_and_wait(wine, exe_dir, ["--windowed", "--mode", "640x480"], wine.env,
                          r"Vindra Zemb Intro deluxe \[part", "alt+F4", 0, "closed window")


def no_direct3d(wine, exe_dir):
    """Without d3d8.dll (Wine told not to load it): the message box, then exit code 1."""
    env = dict(wine.env, WINEDLLOVERRIDES=wine.env["WINEDLLOVERRIDES"] + ";d3d8=d")
    return press_and_wait(wine, exe_dir, [], env, "^ERROR$", "Return", 1, "without d3d8.dll, the message box")


def wait_for_line(path, pattern, seconds):
    """The time.time() at which a line matching `pattern` was first seen in the
    file at `path` (polled), or None."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if re.search(pattern, open(path, errors="replace").read(), re.M):
            return time.time()
        time.sleep(0.02)
    return None


def dialog_closed(wine, exe_dir, work):
    """Alt+F4 on the set-up dialog: the program ends with 0 within 2 s of the
    close request. The 2 s run from the moment the program traces that it has
    the request, so a slow X server or a busy machine before that does not count."""
    err_path = os.path.join(work, "dialog-close.err")
    with zemb_running(wine, exe_dir, ["--windowed"], env=dict(wine.env, ZEMB_TRACE="1"), err_path=err_path) as proc:
        dialog, _ = wait_for_window(wine, "^D3d8 Zemb setup$", 120)
        if not dialog:
            log("dialog close: no dialog")
            return False
        time.sleep(1.0)
        focus_and_press(wine, dialog, "alt+F4")
        asked = wait_for_line(err_path, r"^setup dialog: close request$", 30)
        if asked is None:
            log("dialog close: the close request never reached the dialog")
            return False
        code = exit_code(proc, 30)
        took = time.time() - asked
        if code is None:
            log("dialog close: zemb.exe still running 30 s after the close request")
            return False
        log("dialog closed with Alt+F4: exit code %d, %.2f s after the close request" % (code, took))
        return code == 0 and took <= 2.0


def dialog_choice(wine, exe_dir, work, keys, name):
    """Sends `keys` to the set-up dialog, then Enter: the dialog's listed
    entries, the entry the demo starts with and whether the retrace box was
    ticked, all from the trace; None when the demo does not start."""
    err_path = os.path.join(work, name + ".err")
    with zemb_running(wine, exe_dir, ["--windowed"], env=dict(wine.env, ZEMB_TRACE="1"), err_path=err_path):
        dialog, _ = wait_for_window(wine, "^D3d8 Zemb setup$", 120)
        if not dialog:
            log("%s: no dialog" % name)
            return None
        time.sleep(1.0)
        focus_and_press(wine, dialog, *keys, pause=0.3)
        time.sleep(0.5)
        xdotool(wine, "key", "--window", dialog, "Return")
        main, _ = wait_for_window(wine, r"Vindra Zemb Intro deluxe", 120)
        text = open(err_path).read()
        entries = re.search(r"setup dialog: entries: (.*)", text)
        chosen = re.search(r"setup dialog: go, (.*), retrace (on|off)", text)
        log("%s: listed %s; %s, Enter: %s" % (name, entries.group(1) if entries else "nothing", ", ".join(keys),
                                               chosen.group(0) if chosen else "nothing chosen"))
        if not main or not entries or not chosen:
            return None
        return entries.group(1).split(" | "), chosen.group(1), chosen.group(2) == "on"


def dialog_keys(wine, exe_dir, work):
    """The dialog's keyboard, in two runs. Home, Tab, space, Enter: the first
    listed mode with the retrace box ticked (Tab leads from the list to it).
    Home, Down, Enter: the second listed mode. One of the two runs ends away
    from the preselected entry (under Xvfb the last of two: the first run),
    which shows Home working; from the first entry, the second run shows Down
    moving one down."""
    first = dialog_choice(wine, exe_dir, work, ["Home", "Tab", "space"], "dialog keys 1")
    second = dialog_choice(wine, exe_dir, work, ["Home", "Down"], "dialog keys 2")
    if not first or not second:
        return False
    names = first[0]
    if len(names) < 2:
        log("dialog keys: fewer than two modes listed")
        return False
    return first[1:] == (names[0], True) and second[1:] == (names[1], False)


def error_box(wine, exe_dir, work):
    """A content error without a console or redirected output (started by
    Wine's start, which gives it no standard handles, as Explorer does): the
    message box "zemb" shows it, Enter dismisses it, exit code 2. Wine's
    msgbox trace carries the box's text."""
    missing = os.path.join(work, "no-such-content")
    trace = os.path.join(work, "error-box.trace")
    command = [WINE, "start", "/wait", "/unix", os.path.abspath(os.path.join(exe_dir, "zemb.exe")),
               "--content", "Z:" + missing]
    with zemb_running(wine, exe_dir, [], env=dict(wine.env, WINEDEBUG="-all,+msgbox"), err_path=trace,
                      command=command) as proc:
        box, _ = wait_for_window(wine, "^zemb$", 60)
        if not box:
            log("error box: no message box")
            return False
        time.sleep(1.0)
        shown = re.search(r"MSGBOX_OnInit L\"(.*)\"", open(trace, errors="replace").read())
        text = shown.group(1) if shown else ""
        focus_and_press(wine, box, "Return")
        code = exit_code(proc, 20)
        log("error box: %r, exit code %s" % (text[:300], "none: zemb.exe did not end" if code is None else code))
        return "no-such-content" in text and "nothing was shown" in text and code == 2


def capture_paths(wine, exe_dir, work):
    """--capture with Windows' separator inside a dotted folder name, and
    with one at the end: both make the folder and fill it."""
    ok = True
    for out, folder in ((r"my.caps\run1", os.path.join("my.caps", "run1")), ("tb\\", "tb"), (".\\tb2\\", "tb2")):
        os.makedirs(os.path.join(work, "my.caps"), exist_ok=True)
        r = run(wine.command(os.path.abspath(os.path.join(exe_dir, "zemb.exe")), "--capture", out, "--fps", "2", "--seconds", "0.5"),
                env=wine.env, timeout=300, cwd=work)
        frames = [f for f in os.listdir(os.path.join(work, folder))
                  if f.endswith(".png")] if os.path.isdir(os.path.join(work, folder)) else []
        good = r.returncode == 0 and len(frames) > 0
        log("--capture %s: exit %d, %d frame%s in %s%s" % (out, r.returncode, len(frames),
                                                           "" if len(frames) == 1 else "s", folder,
                                                           "" if good else "\n" + r.stderr.strip()[:500]))
        ok &= good
    return ok


def xwd_rgb(path):
    """Width, height and the red, green, blue bytes of an xwd screenshot (a
    Z-pixmap of 24 or 32 bits a pixel, as Xvfb's screens are)."""
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, pixmap_format, width, height = header[0], header[2], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks, colours = header[14:17], header[19]
    assert pixmap_format == 2 and bits_per_pixel in (24, 32), "unexpected xwd picture"
    pixels = data[header_size + 12 * colours:]
    step, order = bits_per_pixel // 8, "little" if byte_order == 0 else "big"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    out = bytearray()
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        for x in range(0, width * step, step):
            value = int.from_bytes(row[x:x + step], order)
            out += bytes((value & m) >> sh for m, sh in zip(masks, shifts))
    return width, height, out


def screenshot(wine, path):
    r = run(["xwd", "-root", "-silent", "-display", wine.display, "-out", path], timeout=60)
    return xwd_rgb(path) if r.returncode == 0 else None


# The full-screen frame the ramp steps look at: part 1, 4 s in, where the
# fade-in is over and the first pass's ramp is far from the identity.
RAMP_PART, RAMP_SECONDS = 1, 4
# The unramped picture differs from the ramped one by at least this much on
# average (0..255); the ramp there moves most levels by far more.
MIN_RAMP_EFFECT = 20.0


def paused_full_screen(wine, exe_dir, work, ramp, name):
    """zemb.exe full screen with --ramp `ramp` and the preview keys, paused at
    RAMP_SECONDS of part RAMP_PART (P, R to the part's start, then Right, a
    second each): screenshots with the ramp and, after G, without it; the
    trace's note of where the ramp went. None when it does not get there."""
    err_path = os.path.join(work, name + ".err")
    args = ["--mode", "640x480", "--preview", "--ramp", ramp, "--start-part", str(RAMP_PART)]
    with zemb_running(wine, exe_dir, args, env=dict(wine.env, ZEMB_TRACE="1"), err_path=err_path) as proc:
        main, _ = wait_for_window(wine, r"Vindra Zemb Intro deluxe \[part", 120)
        if not main:
            log("%s: no demo window" % name)
            return None
        time.sleep(1.0)
        focus_and_press(wine, main, "p", "r", *(["Right"] * RAMP_SECONDS), pause=0.3)
        time.sleep(1.5)  # a few frames at the held time
        ramped = screenshot(wine, os.path.join(work, name + "-ramped.xwd"))
        focus_and_press(wine, main, "g")
        time.sleep(1.5)
        plain = screenshot(wine, os.path.join(work, name + "-plain.xwd"))
        xdotool(wine, "key", "--window", main, "Escape")
        code = exit_code(proc, 30)
        note = re.search(r"d3d8: gamma ramp on the (.*)", open(err_path, errors="replace").read())
        if code != 0 or not ramped or not plain:
            log("%s: exit code %s, screenshots %s" % (name, code, "taken" if ramped and plain else "missing"))
            return None
        return ramped, plain, note.group(1) if note else "no note"


def ramp_screens(wine, exe_dir, build, work):
    """--ramp frame full screen: a screenshot of the screen shows the ramped
    colours (close to the Linux build's capture of the same frame, which
    carries the ramp) and not the unramped ones (the same frame with G). Then
    --ramp device: which place the device took (the trace) and whether the
    screen shows the ramp; where the ramp went onto the frame, it must."""
    linux = os.path.join(work, "ramp-linux")
    r = run([os.path.join(build, "zemb"), "--capture", linux, "--fps", "10", "--seconds", "0.1", "--start-part",
             str(RAMP_PART), "--start-time", str(RAMP_SECONDS), "--force"], timeout=300)
    if r.returncode != 0:
        log("ramp: the Linux capture failed: %s" % r.stderr.strip()[:500])
        return False
    reference = png_rgb(os.path.join(linux, "frame_00000.png"))
    ok = True
    for ramp in ("frame", "device"):
        shots = paused_full_screen(wine, exe_dir, work, ramp, "ramp-" + ramp)
        if not shots:
            ok = False
            continue
        (width, height, ramped), (_, _, plain), note = shots
        if (width, height) != (640, 480):
            log("ramp %s: the screen is %dx%d, not 640x480" % (ramp, width, height))
            ok = False
            continue
        diff, corr = compare(ramped[::4], reference[::4])
        plain_diff, plain_corr = compare(plain[::4], reference[::4])
        effect, _ = compare(ramped[::4], plain[::4])
        shows_ramp = diff <= MAX_MEAN_DIFFERENCE and corr >= MIN_CORRELATION and effect >= MIN_RAMP_EFFECT
        log("--ramp %s: the ramp on the %s; the screen against Linux's ramped frame: mean difference %.2f, "
            "correlation %.4f; with G (no ramp): %.2f, %.4f; ramped against unramped: %.2f; %s" %
            (ramp, note, diff, corr, plain_diff, plain_corr, effect,
             "the screen shows the ramp" if shows_ramp else "the screen does NOT show the ramp"))
        if ramp == "frame" or note.startswith("frame"):
            ok &= shows_ramp
    return ok


def png_rgb(path):
    with open(path, "rb") as f:
        return rgb_bytes(f.read())[0]


def compare(a, b):
    n = len(a)
    mean_a, mean_b = sum(a) / n, sum(b) / n
    diff = sum(abs(x - y) for x, y in zip(a, b)) / n
    cov = sum((x - mean_a) * (y - mean_b) for x, y in zip(a, b))
    var_a = sum((x - mean_a) ** 2 for x in a)
    var_b = sum((y - mean_b) ** 2 for y in b)
    corr = cov / (var_a * var_b) ** 0.5 if var_a > 0 and var_b > 0 else (1.0 if var_a == var_b else 0.0)
    return diff, corr


def captures(wine, exe_dir, build, work, parts):
    ok = True
    for part in parts:
        linux = os.path.join(work, "linux-%d" % part)
        windows = os.path.join(work, "windows-%d" % part)
        common = ["--fps", "5", "--seconds", "2", "--start-part", str(part), "--force"]
        r = run([os.path.join(build, "zemb"), "--capture", linux] + common, timeout=300)
        w = run(wine.command(os.path.join(exe_dir, "zemb.exe"), "--capture", "Z:" + windows) + common,
                env=wine.env, timeout=600)
        if r.returncode != 0 or w.returncode != 0:
            log("part %d: capture failed (Linux %d, Windows %d)\n%s" % (part, r.returncode, w.returncode, w.stderr))
            ok = False
            continue
        diffs, corrs = [], []
        for name in sorted(f for f in os.listdir(linux) if f.endswith(".png")):
            a, b = png_rgb(os.path.join(linux, name)), png_rgb(os.path.join(windows, name))
            # Every fourth pixel keeps the comparison quick and loses nothing of the picture's look.
            diff, corr = compare(a[::4], b[::4])
            diffs.append(diff)
            corrs.append(corr)
        mean_diff, min_corr = sum(diffs) / len(diffs), min(corrs)
        good = mean_diff <= MAX_MEAN_DIFFERENCE and min_corr >= MIN_CORRELATION
        log("part %d: %d frames, mean absolute difference %.2f, lowest correlation %.4f%s" %
            (part, len(diffs), mean_diff, min_corr, "" if good else "  (too different)"))
        ok &= good
    return ok


def release(wine, exe_dir, build, work):
    """zembtool release --windows: the released zemb.exe plays its content."""
    content = os.path.join(work, "release-content")
    os.makedirs(os.path.join(content, "scenes"), exist_ok=True)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "part2.zsrc")
    with open(source) as f:
        edited = re.sub(r"diffuse #[0-9a-fA-F]{8}", "diffuse #ffff00ff", f.read())
    with open(os.path.join(content, "scenes", "part2.zsrc"), "w") as f:
        f.write(edited)
    released = os.path.join(work, "released.exe")
    from_linux = os.path.join(work, "released-linux.exe")
    w = run(wine.command(os.path.join(exe_dir, "zembtool.exe"), "release", "Z:" + content, "--out", "Z:" + released),
            env=wine.env, timeout=300)
    r = run([os.path.join(build, "zembtool"), "release", content, "--windows",
             "--program", os.path.join(exe_dir, "zemb.exe"), "--out", from_linux], timeout=120)
    if w.returncode != 0 or r.returncode != 0:
        log("release: zembtool failed (Windows %d, Linux %d)\n%s%s" % (w.returncode, r.returncode, w.stderr, r.stderr))
        return False
    with open(released, "rb") as a, open(from_linux, "rb") as b:
        same = a.read() == b.read()
    log("release: zembtool.exe and zembtool --windows wrote %s" % ("the same bytes" if same else "DIFFERENT files"))

    common = ["--size", "320x240", "--fps", "10", "--seconds", "0.5", "--start-part", "2", "--start-time", "5", "--force"]
    windows, linux, shipped = (os.path.join(work, name) for name in ("release-windows", "release-linux", "release-shipped"))
    w = run(wine.command(released, "--capture", "Z:" + windows) + common, env=wine.env, timeout=600)
    r = run([os.path.join(build, "zemb"), "--content", content, "--capture", linux] + common, timeout=300)
    e = run([os.path.join(build, "zemb"), "--capture", shipped] + common, timeout=300)
    if w.returncode != 0 or r.returncode != 0 or e.returncode != 0:
        log("release: capture failed (released.exe %d, Linux %d, %d)\n%s" % (w.returncode, r.returncode, e.returncode,
                                                                             w.stderr))
        return False
    to_content, to_shipped, corrs = [], [], []
    for name in sorted(f for f in os.listdir(linux) if f.endswith(".png")):
        a = png_rgb(os.path.join(windows, name))[::4]
        diff, corr = compare(a, png_rgb(os.path.join(linux, name))[::4])
        to_content.append(diff)
        corrs.append(corr)
        to_shipped.append(compare(a, png_rgb(os.path.join(shipped, name))[::4])[0])
    mean_content, mean_shipped, min_corr = (sum(to_content) / len(to_content), sum(to_shipped) / len(to_shipped),
                                            min(corrs))
    looks = mean_content <= MAX_MEAN_DIFFERENCE and min_corr >= MIN_CORRELATION and mean_content < mean_shipped
    log("release: released.exe vs zemb --content: %d frames, mean absolute difference %.2f, lowest correlation "
        "%.4f; vs the shipped demo %.2f%s" % (len(to_content), mean_content, min_corr, mean_shipped,
                                              "" if looks else "  (not the released content)"))

    damaged = os.path.join(work, "damaged.exe")
    data = bytearray(open(released, "rb").read())
    data[-100] ^= 1  # inside the payload, before its 32-byte trailer
    with open(damaged, "wb") as f:
        f.write(data)
    d = run(wine.command(damaged, "--capture", "Z:" + os.path.join(work, "release-damaged")) + common,
            env=wine.env, timeout=120)
    refused = d.returncode == 2 and "checksum" in d.stderr
    log("release: a damaged copy: exit %d%s" % (d.returncode, "" if refused else "\n" + d.stderr.strip()[:500]))
    return same and looks and refused


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", required=True, help="folder with zemb.exe and zembtool.exe")
    parser.add_argument("--build", required=True, help="the Linux build folder (zemb)")
    parser.add_argument("--work", help="folder for the prefix and the frames (default: a temporary one)")
    parser.add_argument("--parts", default="1,2,3,4,5,6")
    parser.add_argument("--only", default="selftest,interactive,close,nodirect3d,dialogclose,dialogkeys,errorbox,"
                                          "ramp,capturepaths,captures,release")
    args = parser.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="zemb-wine-")
    os.makedirs(work, exist_ok=True)
    wine = Wine(work)
    results = {}
    try:
        steps = args.only.split(",")
        if "selftest" in steps:
            results["selftest"] = selftest(wine, args.exe, work)
        if "interactive" in steps:
            results["interactive"] = interactive(wine, args.exe, work)
        if "close" in steps:
            results["close"] = close_window(wine, args.exe)
        if "nodirect3d" in steps:
            results["nodirect3d"] = no_direct3d(wine, args.exe)
        if "dialogclose" in steps:
            results["dialogclose"] = dialog_closed(wine, args.exe, work)
        if "dialogkeys" in steps:
            results["dialogkeys"] = dialog_keys(wine, args.exe, work)
        if "errorbox" in steps:
            results["errorbox"] = error_box(wine, args.exe, work)
        if "ramp" in steps:
            results["ramp"] = ramp_screens(wine, args.exe, args.build, work)
        if "capturepaths" in steps:
            results["capturepaths"] = capture_paths(wine, args.exe, work)
        if "captures" in steps:
            results["captures"] = captures(wine, args.exe, args.build, work,
                                           [int(p) for p in args.parts.split(",")])
        if "release" in steps:
            results["release"] = release(wine, args.exe, args.build, work)
    finally:
        wine.close()
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    for name, good in results.items():
        log("%s: %s" % (name, "passed" if good else "FAILED"))
    return 0 if all(results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
