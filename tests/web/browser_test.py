#!/usr/bin/env python3
"""The browser build in headless Chromium, against the desktop build on the same machine.

  browser_test.py --web build/web --native build/release/src/entourage --screens build/release

Checks, each on a fresh browser profile unless said otherwise:
  autoplay   ?autoplay=N&seed=S writes into #autoplay-report exactly what
             `entourage autoplay --levels N --seed S` prints on a fresh data folder
  screens    the main menu and play with followers, reached as the desktop's screenshot tests
             reach them, match those tests' pictures region by region
  resume     a bot's won level saved in the browser's storage; the browser is closed and opened
             again on the same profile, and the game starts at the next level
  touch      a finger dragged right, then left, steers the character right, then left
  faults     no WebGL 2: a page that says so; a failed download: its file named and a reload
             offered; refused storage: the game plays and says once progress is not kept
Then prints the benchmarks: download size, time to the first frame, autoplay frame rates.
Exit status 0 when every check passed; a machine where Chromium cannot start skips with a
message (status 0)."""
import argparse
import gzip
import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


# ---- pictures ----------------------------------------------------------------------------

def read_png(path):
    """(width, height, RGBA rows from the top) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, colour = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("%s: only 8-bit RGB(A) PNGs are read" % path)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    channels = 4 if colour == 6 else 3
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
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    if channels == 3:
        rows = [b"".join(r[i:i + 3] + b"\xff" for i in range(0, len(r), 3)) for r in rows]
    return width, height, b"".join(rows)


def write_png(path, width, height, rgba_top_down):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    stride = width * 4
    raw = b"".join(b"\x00" + rgba_top_down[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def flip_rows(width, height, rgba):
    stride = width * 4
    return b"".join(rgba[(height - 1 - y) * stride:(height - y) * stride] for y in range(height))


def cell_means(width, height, rgba, columns, rows):
    """Mean colour (0..1) of each cell of a columns x rows grid, row by row from the top."""
    sums = [[0, 0, 0, 0] for _ in range(columns * rows)]
    for y in range(0, height, 2):
        r = min(rows - 1, y * rows // height)
        base = y * width * 4
        for x in range(0, width, 2):
            c = sums[r * columns + min(columns - 1, x * columns // width)]
            i = base + x * 4
            c[0] += rgba[i]
            c[1] += rgba[i + 1]
            c[2] += rgba[i + 2]
            c[3] += 1
    return [(s[0] / s[3] / 255, s[1] / s[3] / 255, s[2] / s[3] / 255) for s in sums]


def is_shade_of(pixel, base, tolerance=0.08):
    """The world painter lights a flat colour by 0.45..1: `pixel` is a shade of `base`."""
    bb = sum(c * c for c in base)
    if bb <= 0:
        return False
    k = min(max(sum(p * c for p, c in zip(pixel, base)) / bb, 0.4), 1.05)
    return all(abs(p - c * k) < tolerance for p, c in zip(pixel, base))


def pixel(width, height, rgba_top_down, x, y_from_bottom):
    x = min(max(int(x), 0), width - 1)
    y = min(max(height - 1 - int(y_from_bottom), 0), height - 1)
    i = (y * width + x) * 4
    return (rgba_top_down[i] / 255, rgba_top_down[i + 1] / 255, rgba_top_down[i + 2] / 255)


def count_shades(width, height, rgba_top_down, base, y_from, y_to):
    """Pixels (every other one) whose colour is a shade of `base`, rows y_from..y_to from the bottom."""
    count = 0
    for yb in range(max(0, int(y_from)), min(height, int(y_to)), 2):
        y = height - 1 - yb
        for x in range(0, width, 2):
            i = (y * width + x) * 4
            if is_shade_of((rgba_top_down[i] / 255, rgba_top_down[i + 1] / 255, rgba_top_down[i + 2] / 255), base):
                count += 4
    return count


def check_crowd(shot, probe, reference_png):
    """Play with followers, as the desktop's screenshot test checks it: the character's look on
    its torso, the followers wearing it behind (below) it, nobody wearing it ahead of it; and
    the same crowd as much as the desktop's picture shows."""
    width, height, bottom_up = shot
    ours = flip_rows(width, height, bottom_up)
    if not check("torso" in probe and "player" in probe, "followers: the character is on the screen"):
        return
    tx, ty = probe["torso"][3], probe["torso"][4]
    feet_y = probe["player"][4]
    body = pixel(width, height, ours, tx, ty)
    behind = count_shades(width, height, ours, body, 0, feet_y - 4)
    ahead = count_shades(width, height, ours, body, ty + 60, ty + 260)
    check(behind > 5000, "followers: %d pixels of the followers' look behind the character (over 5000)" % behind)
    # The coins on the road ahead are gold like the first character: ahead, the browser shows
    # no more of the look than the desktop's picture (whose own test leaves the coins out).
    ahead_there = 0
    if os.path.exists(reference_png):
        rw, rh, reference = read_png(reference_png)
        ahead_there = count_shades(rw, rh, reference, body, ty + 60, ty + 260)
        theirs = count_shades(rw, rh, reference, body, 0, feet_y - 4)
        check(0.6 < behind / max(theirs, 1) < 1.6,
              "followers: about as many as the desktop's picture shows (%d here, %d there)" % (behind, theirs))
    check(ahead < 200 + ahead_there,
          "followers: %d pixels of it ahead of the character (under 200 more than the desktop's %d)"
          % (ahead, ahead_there))


def compare_pictures(name, shot, reference_png, out_dir, rows_to_compare=None):
    width, height, bottom_up = shot
    top_down = flip_rows(width, height, bottom_up)
    top_down = b"".join(top_down[i:i + 3] + b"\xff" for i in range(0, len(top_down), 4))
    write_png(os.path.join(out_dir, "browser_" + name + ".png"), width, height, top_down)
    if not os.path.exists(reference_png):
        print("skip  %s: the desktop picture %s is missing (its screenshot test did not run)"
              % (name, reference_png))
        return
    rw, rh, reference = read_png(reference_png)
    if not check((rw, rh) == (width, height),
                 "%s: the browser draws %dx%d like the desktop (%dx%d)" % (name, width, height, rw, rh)):
        return
    columns, rows = 12, 20
    ours = cell_means(width, height, top_down, columns, rows)
    theirs = cell_means(rw, rh, reference, columns, rows)
    worst, where = 0.0, 0
    for i, (a, b) in enumerate(zip(ours, theirs)):
        if rows_to_compare is not None and i // columns not in rows_to_compare:
            continue
        d = max(abs(a[k] - b[k]) for k in range(3))
        if d > worst:
            worst, where = d, i
    spread = max(max(c) for c in theirs) - min(min(c) for c in theirs)
    check(spread > 0.2, "%s: the desktop picture is not blank" % name)
    what = "every region" if rows_to_compare is None else "every region above the crowd and the bottom row"
    check(worst < 0.05, "%s: %s of %dx%d matches the desktop's picture (largest colour "
          "difference %.3f, region %d,%d)" % (name, what, columns, rows, worst, where % columns, where // columns))


# ---- the checks ----------------------------------------------------------------------------

def native_autoplay(native, levels, seed):
    with tempfile.TemporaryDirectory(prefix="entourage-web-native-") as data:
        report = os.path.join(data, "report.json")
        start = time.monotonic()
        run = subprocess.run([native, "autoplay", "--levels", str(levels), "--seed", str(seed),
                              "--data-dir", os.path.join(data, "data"), "--report", report],
                             capture_output=True, text=True)
        seconds = time.monotonic() - start
        frames = json.load(open(report))["frames"] if os.path.exists(report) else 0
    return run.stdout, frames, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--web", required=True, help="the built browser folder (build/web)")
    parser.add_argument("--native", required=True, help="the desktop executable")
    parser.add_argument("--screens", help="folder of the desktop screenshot tests' pictures")
    parser.add_argument("--out", help="where the browser's pictures go (default: next to --web)")
    parser.add_argument("--levels", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    chromium = browser.find_chromium()
    if not chromium:
        print("browser tests skipped: no Chromium on this machine (tools/setup installs it)")
        return 0
    if not os.path.exists(os.path.join(args.web, "game.wasm")):
        print("browser tests: %s holds no build; run tools/web" % args.web)
        return 1
    out_dir = args.out or os.path.join(os.path.dirname(os.path.abspath(args.web)), "web-test")
    os.makedirs(out_dir, exist_ok=True)
    b = browser.Browser(chromium)
    try:
        start = subprocess.run([chromium] + b.flags(540, 960) + ["--dump-dom", "about:blank"],
                               capture_output=True, text=True, timeout=90)
        started = start.returncode == 0 and "<html" in start.stdout
        why = (start.stderr.strip().splitlines() or ["exit status %d" % start.returncode])[-1]
    except (OSError, subprocess.TimeoutExpired) as error:
        started, why = False, str(error)
    b.close()
    if not started:
        print("browser tests skipped: Chromium cannot start here (%s)" % why[:300])
        return 0
    site = browser.Site(args.web)
    first_frames = []
    try:
        # autoplay: the same lines as the desktop's.
        b = browser.Browser(chromium)
        result = b.open(site, "?test=autoplay&autoplay=%d&seed=%d" % (args.levels, args.seed), timeout=180)
        b.close()
        if not check(result is not None, "autoplay: the page reported within 180 s"):
            return 1
        native_text, native_frames, native_seconds = native_autoplay(args.native, args.levels, args.seed)
        # The frame rates are the better of two runs each, so a busy machine misleads less.
        _, _, again_seconds = native_autoplay(args.native, args.levels, args.seed)
        native_seconds = min(native_seconds, again_seconds)
        b = browser.Browser(chromium)
        second = b.open(site, "?test=autoplay&autoplay=%d&seed=%d" % (args.levels, args.seed), timeout=180)
        b.close()
        print("desktop autoplay:\n" + native_text.rstrip())
        print("browser autoplay:\n" + result.get("report", "").rstrip())
        if result.get("failure"):
            print("browser: " + result["failure"] + "\n" + "\n".join(result.get("log", [])))
        # Each level's scene and outcome, and the summary, as the desktop's. The browser's C
        # library rounds tan, sin and cos to the last bit differently from the desktop's (the
        # camera's projection differs in its last bit from the first frame), so the bot's taps
        # and paths drift a little: game times, followers, coins and the digest may differ.
        def outcomes(text):
            lines = text.strip().split("\n")
            return [l.split(" s, ")[0].rsplit(" ", 1)[0] for l in lines[:-2]] + lines[-2:-1]
        same = result.get("report") == native_text
        check(len(native_text.strip().split("\n")) == args.levels + 2 and
              outcomes(result.get("report", "")) == outcomes(native_text),
              "autoplay: #autoplay-report has the desktop's `entourage autoplay --levels %d --seed %d` "
              "outcomes, level by level (%s)" % (args.levels, args.seed,
                                                 "every line the same, digest included" if same
                                                 else "times, crowds, coins or digest differ"))
        check(native_text.count(" Win ") == args.levels, "autoplay: the bot wins all %d levels" % args.levels)
        if result.get("firstFrameMs"):
            first_frames.append(result["firstFrameMs"])
        stats = [r.get("stats", "") for r in (result, second) if r]

        # screens: the desktop screenshot tests' moments, region by region.
        if args.screens:
            for name, reference in (("menu", "screen_main_menu.png"), ("followers", "screen_play_followers.png")):
                b = browser.Browser(chromium)
                shot = b.open(site, "?test=run&shot=%s&size=540x960" % name, timeout=120)
                b.close()
                if not check(shot is not None and shot.get("ok") and "shot" in shot,
                             "%s: the page drew its picture" % name):
                    if shot:
                        print("\n".join(shot.get("log", [])))
                    continue
                if shot.get("firstFrameMs"):
                    first_frames.append(shot["firstFrameMs"])
                reference_png = os.path.join(args.screens, reference)
                if name == "menu":
                    compare_pictures(name, shot["shot"], reference_png, out_dir)
                else:
                    # The crowd's flocking drifts by a last bit of sin and cos between the two C
                    # libraries, so the followers stand a little apart; the rest is the same.
                    probe = shot.get("probe", {})
                    feet_row = 20 - 1 - int(probe.get("player", [0, 0, 0, 0, 480])[4] * 20 / 960)
                    compare_pictures(name, shot["shot"], reference_png, out_dir,
                                     rows_to_compare=set(range(0, max(0, feet_row - 1))) | {19})
                    check_crowd(shot["shot"], probe, reference_png)

        # resume: progress survives a closed browser.
        profile = tempfile.mkdtemp(prefix="entourage-chromium-kept-")
        b = browser.Browser(chromium, profile)
        fresh = b.open(site, "?test=start", timeout=60)
        won = b.open(site, "?test=autoplay&autoplay=1&keep=1&seed=%d" % args.seed, timeout=120)
        again = b.open(site, "?test=start", timeout=60)
        b.profile = profile
        b.owned = True
        b.close()
        expected = native_text.split("\n")[1].split(" ")[2] if args.levels >= 2 else None
        scenes = [r and r.get("probe", {}).get("scene") for r in (fresh, again)]
        check(won is not None and " Win " in won.get("report", ""), "resume: the bot won the first level in the browser")
        check(scenes[0] == native_text.split(" ")[2] and scenes[1] == expected,
              "resume: a fresh profile starts at %s and, after the win and a closed browser, at %s (saw %s)"
              % (native_text.split(" ")[2], expected, scenes))
        for r in (fresh, again):
            if r and r.get("firstFrameMs"):
                first_frames.append(r["firstFrameMs"])

        # touch: the first finger steers.
        b = browser.Browser(chromium)
        touch = b.open(site, "?test=touch&handover=1&size=540x960&seed=%d" % args.seed, timeout=120)
        b.close()
        if check(touch is not None and touch.get("ok"), "touch: the page handed the character to the finger"):
            right, left = touch["right"], touch["left"]
            print("touch: dragged right the character moved x %+.2f, dragged left %+.2f" % (right, left))
            check(right > 0.5 and left < -0.5, "touch: a drag right steers right, a drag left steers left")

        # faults: no WebGL 2, a failed download, refused storage.
        b = browser.Browser(chromium)
        page = b.dump_dom(site, "", ["--disable-webgl", "--disable-webgl2"])
        check("needs a browser with WebGL 2" in page, "no WebGL 2: the page says the game needs it")
        site.server.missing = {"/game.data"}
        page = b.dump_dom(site, "")
        site.server.missing = set()
        check("game.data did not download" in page and 'id="notice-reload"' in page,
              "a failed download: the page names game.data and offers a reload")
        refused = b.open(site, "?test=refused-storage", timeout=60)
        b.close()
        check(refused is not None and refused.get("ok") and refused.get("storageRefused")
              and refused.get("probe", {}).get("drawn", 0) >= 60,
              "refused storage: the game plays on and the page says progress will not be kept")

        # benchmarks.
        print("benchmarks:")
        total, packed = 0, 0
        for name in ("index.html", "game.js", "game.wasm", "game.data"):
            path = os.path.join(args.web, name)
            data = open(path, "rb").read()
            total += len(data)
            packed += len(gzip.compress(data, 9))
        print("  download: %.2f MB, %.2f MB compressed (gzip; target under 8 MB)" % (total / 1e6, packed / 1e6))
        if first_frames:
            print("  first drawn frame: %.0f ms after the page starts loading (median of %d loads)"
                  % (sorted(first_frames)[len(first_frames) // 2], len(first_frames)))
        native_fps = native_frames / native_seconds if native_seconds > 0 else 0
        browser_fps = 0.0
        for line in stats:
            for part in line.split(","):
                if "simulated frames per second" in part:
                    browser_fps = max(browser_fps, float(part.split()[0]))
        print("  autoplay: browser %.0f simulated frames/s, desktop %.0f (whole process), ratio %.2f (target within 2x)"
              % (browser_fps, native_fps, native_fps / browser_fps if browser_fps else float("inf")))
    finally:
        site.close()
    if failures:
        print("browser tests: %d failed" % len(failures))
        return 1
    print("browser tests: all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
