// Prepended to game.js (--pre-js): the data folder on the browser's persistent storage
// (emscripten's IndexedDB file system). Storage that is refused (private browsing) or full
// keeps the game playable in memory; the page says once that progress will not be kept.
Module.entourageStorageKept = false;
Module.entourageStorageReady = false;

function entourageStorageProblem(error) {
  if (Module.entourageNotice) Module.entourageNotice("storage", String(error));
}

// Mounts `root` and reads what an earlier visit stored there; the game starts after that.
Module.entourageMountStorage = function (root) {
  FS.mkdir(root);
  try {
    // The browser tests' stand-in for private browsing.
    if (/[?&]test=refused-storage\b/.test(window.location.search)) throw new Error("storage refused");
    if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
    FS.mount(IDBFS, {}, root);
  } catch (error) {
    entourageStorageProblem(error);
    Module.entourageStorageReady = true;
    return;
  }
  FS.syncfs(true, function (error) {
    if (error) entourageStorageProblem(error);
    else Module.entourageStorageKept = true;
    Module.entourageStorageReady = true;
  });
};

// Stores what the game wrote. One sync at a time; writes made meanwhile are stored by one
// more when it ends. `then` runs once what was written before the call is stored (or cannot be).
(function () {
  var syncing = false, again = false, waiting = [];
  Module.entourageSync = function (then) {
    if (then) waiting.push(then);
    if (!Module.entourageStorageKept) {
      waiting.splice(0).forEach(function (f) { f(); });
      return;
    }
    if (syncing) { again = true; return; }
    syncing = true;
    var callbacks = waiting.splice(0);
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) entourageStorageProblem(error);
      callbacks.forEach(function (f) { f(); });
      if (again || waiting.length) { again = false; Module.entourageSync(); }
    });
  };
})();
