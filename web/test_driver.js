// Loaded by the page only when its address has ?test=NAME: drives the running game for the
// browser tests (tests/web/browser_test.py) and posts what it saw to the server that serves
// the page (POST /__result, a JSON object). Not part of a player's page.
"use strict";
(function () {
  var params = new URLSearchParams(window.location.search);
  var test = params.get("test");
  var log = [];
  var sent = false;
  ["log", "warn", "error"].forEach(function (level) {
    var original = console[level].bind(console);
    console[level] = function () {
      log.push(Array.prototype.join.call(arguments, " "));
      original.apply(null, arguments);
    };
  });
  window.addEventListener("error", function (e) { log.push("error: " + e.message); });

  function send(result) {
    if (sent) return;
    sent = true;
    result.test = test;
    result.log = log.slice(-40);
    result.firstFrameMs = window.entourageFirstFrameMs || null;
    result.failure = window.entourageFailure || null;
    result.storageRefused = !!window.entourageStorageRefused;
    fetch("/__result", { method: "POST", body: JSON.stringify(result) });
  }
  // Posts the last drawn frame (RGBA rows from the bottom), then calls done().
  function sendShot(done) {
    var size = Module._malloc(8);
    var data = Module._entourage_capture(size, size + 4);
    var w = Module.HEAP32[size >> 2], h = Module.HEAP32[(size >> 2) + 1];
    Module._free(size);
    if (!data) { done(); return; }
    var pixels = Module.HEAPU8.slice(data, data + w * h * 4);
    fetch("/__shot?width=" + w + "&height=" + h, { method: "POST", body: pixels }).then(done, done);
  }
  // A page that never gets there still says what it saw.
  setTimeout(function () { send({ ok: false, timedOut: true, probe: probe() }); },
             parseInt(params.get("patience") || "100", 10) * 1000);
  function probe() {
    try { return JSON.parse(Module.ccall("entourage_probe", "string", [], [])); }
    catch (e) { return null; }
  }
  // Calls step(probe) every animation frame until it returns true.
  function each(step) {
    function tick() {
      if (window.entourageFailure) { send({ ok: false }); return; }
      var p = window.Module && Module.calledRun ? probe() : null;
      if (p && step(p)) return;
      requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
  }

  function touch(type, x, y) {
    var canvas = document.getElementById("canvas");
    var rect = canvas.getBoundingClientRect();
    var t = new Touch({ identifier: 7, target: canvas, clientX: rect.left + x * rect.width,
                        clientY: rect.top + y * rect.height });
    var list = type === "touchend" ? [] : [t];
    canvas.dispatchEvent(new TouchEvent(type, { touches: list, targetTouches: list,
                                                changedTouches: [t], bubbles: true, cancelable: true }));
  }

  if (test === "autoplay") {
    Module.entourageAutoplayDone = function (report, stats) {
      send({ ok: true, report: report, stats: stats });
    };
    each(function () { return false; });
  } else if (test === "run") {
    Module.entourageRunDone = function () {
      var p = probe();
      sendShot(function () { send({ ok: true, probe: p }); });
    };
    each(function () { return false; });
  } else if (test === "frames") {
    // Plays until frame N of the world, then reports what it shows (a screenshot is taken
    // by the browser after this).
    var frames = parseInt(params.get("frames") || "60", 10);
    each(function (p) {
      if (p.frame >= frames) { send({ ok: true, probe: p }); return true; }
      return false;
    });
  } else if (test === "touch") {
    // Once the bot has handed the character over, a finger drags right and holds, then drags
    // left and holds; each time the character must move the way the finger points.
    var mark = null, phase = 0, frames = 0, right = 0;
    each(function (p) {
      if (!p.handedOver || !p.player) return false;
      frames++;
      if (phase === 0) { touch("touchstart", 0.5, 0.75); phase = 1; frames = 0; }
      else if (phase === 1 && frames > 3) { touch("touchmove", 0.7, 0.75); phase = 2; frames = 0; mark = p.player; }
      else if (phase === 2 && frames > 40) {
        right = p.player[0] - mark[0];
        touch("touchmove", 0.3, 0.75); phase = 3; frames = 0; mark = p.player;
      } else if (phase === 3 && frames > 40) {
        touch("touchend", 0.3, 0.75);
        send({ ok: true, right: right, left: p.player[0] - mark[0], probe: p });
        return true;
      }
      return false;
    });
  } else {
    each(function (p) {
      if (p.drawn >= 60) { send({ ok: true, probe: p }); return true; }
      return false;
    });
  }
})();
