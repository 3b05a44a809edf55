"""Headless Chromium around the served browser build: serve build/web/ on 127.0.0.1, open a
page of it in a fresh (or a kept) browser profile, and wait for what the page's test driver
posts back (web/test_driver.js)."""
import http.server
import json
import os
import queue
import shutil
import socketserver
import subprocess
import tempfile
import threading


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class _Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load is a fresh download, as after a new build.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        if self.path.split("?")[0] in self.server.missing:
            self.send_error(404)
            return
        super().do_GET()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.send_response(204)
        self.end_headers()
        if self.path.startswith("/__shot"):
            query = dict(p.split("=") for p in self.path.split("?", 1)[1].split("&"))
            self.server.shots.put((int(query["width"]), int(query["height"]), body))
        elif self.path == "/__result":
            try:
                self.server.results.put(json.loads(body))
            except ValueError:
                self.server.results.put({"ok": False, "failure": "unreadable result"})


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


class Site:
    """build/web/ served on a free port of 127.0.0.1."""

    def __init__(self, folder):
        handler = lambda *a, **k: _Handler(*a, directory=folder, **k)
        self.server = _Server(("127.0.0.1", 0), handler)
        self.server.results = queue.Queue()
        self.server.shots = queue.Queue()
        self.server.missing = set()  # paths answered with 404, as a failed download
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, query=""):
        return "http://127.0.0.1:%d/index.html%s" % (self.port, query)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """One Chromium profile; open() loads a page and waits for its result."""

    def __init__(self, chromium, profile=None):
        self.chromium = chromium
        self.owned = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="entourage-chromium-")

    def flags(self, width, height):
        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--no-first-run", "--disable-quic",
                 "--no-default-browser-check", "--mute-audio",
                 "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height)]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        return flags

    def open(self, site, query, timeout=120, width=540, height=960):
        for q in (site.server.results, site.server.shots):
            while not q.empty():
                q.get_nowait()
        process = subprocess.Popen([self.chromium] + self.flags(width, height) + [site.url(query)],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            result = site.server.results.get(timeout=timeout)
            if not site.server.shots.empty():
                result["shot"] = site.server.shots.get_nowait()
            return result
        except queue.Empty:
            return None
        finally:
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def dump_dom(self, site, query, extra_flags=(), budget_ms=5000):
        """The page after its scripts ran for `budget_ms` of virtual time, as HTML."""
        run = subprocess.run([self.chromium] + self.flags(540, 960) + list(extra_flags) +
                             ["--virtual-time-budget=%d" % budget_ms, "--dump-dom", site.url(query)],
                             capture_output=True, text=True, timeout=120)
        return run.stdout

    def close(self):
        if self.owned:
            shutil.rmtree(self.profile, ignore_errors=True)
