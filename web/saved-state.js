// The saved state in the browser's IndexedDB, prepended to the game's JavaScript (--pre-js).
//
// The folder is mounted with emscripten's IDBFS, which loads what the browser kept. Writing back
// is done here, in IDBFS's own record format (so saves of older builds load as before), because
// a write the browser refuses must be reported and must not hold up the saves after it:
//   - a full or refused storage aborts the transaction (QuotaExceededError): the save fails,
//     the console says so, the game's notice shows once that progress is not being saved, and
//     the next save is tried as usual;
//   - a storage cleared while the game runs closes the connection: it is opened again;
//   - one tab of the site holds the saves (a Web Lock); a second tab plays without saving and
//     says so on screen, so two tabs never write over each other's progress.
var vorlaskadeSaves = (function () {
  "use strict";
  var LOCK = "vorlaskade-saved-state";
  var state = {
    ok: false,        // the folder is in IndexedDB (false: in memory only)
    readOnly: false,  // another tab holds the saves
    persisting: false,
    again: false,
    writes: 0,
    failures: 0,
    lastError: "",
    opened: 0,        // connections to the database, and of them those opened again
    reopened: 0,
  };
  var dir = "";

  // Into the game's one account of progress not being saved (its on-screen notice shows it);
  // "" once the saves land again.
  function report(reason) {
    Module.ccall("vorlaskade_report_not_saving", null, ["string"], [reason]);
  }

  function storeName() {
    return IDBFS.DB_STORE_NAME;
  }

  // The database, opened again when the browser closed it (site data cleared mid-visit).
  function openDatabase(callback) {
    IDBFS.getDB(dir, function (err, db) {
      if (err) return callback(err);
      if (!db.vorlaskadeWatched) {
        if (state.opened++ > 0) state.reopened++;
        db.vorlaskadeWatched = true;
        var forget = function () {
          db.vorlaskadeClosed = true;
          if (IDBFS.dbs[dir] === db) delete IDBFS.dbs[dir];
        };
        db.onclose = forget;
        db.onversionchange = function () {
          db.close();
          forget();
        };
      }
      callback(null, db);
    });
  }

  // Every file and folder under the save folder, as IDBFS stores them.
  function localEntries() {
    var entries = {};
    var check = [dir];
    while (check.length) {
      var path = check.pop();
      FS.readdir(path).forEach(function (name) {
        if (name === "." || name === "..") return;
        var child = PATH.join2(path, name);
        var stat = FS.stat(child);
        if (FS.isDir(stat.mode)) {
          entries[child] = { timestamp: stat.mtime, mode: stat.mode };
          check.push(child);
        } else if (FS.isFile(stat.mode)) {
          entries[child] = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(child) };
        }
      });
    }
    return entries;
  }

  // One transaction that replaces what the browser keeps with the folder as it is now. The
  // call-back runs exactly once: on completion, on an abort (quota) or on any error.
  function writeOnce(db, callback) {
    var settled = false;
    function finish(err) {
      if (settled) return;
      settled = true;
      callback(err);
    }
    var tx;
    try {
      tx = db.transaction([storeName()], "readwrite");
    } catch (e) {
      return finish(e); // the connection was closed under us
    }
    tx.oncomplete = function () { finish(null); };
    tx.onabort = function () { finish(tx.error || new Error("the write was aborted")); };
    tx.onerror = function () {}; // the abort that follows reports it
    try {
      var store = tx.objectStore(storeName());
      var entries = localEntries();
      Object.keys(entries).forEach(function (path) { store.put(entries[path], path); });
      store.getAllKeys().onsuccess = function (e) {
        e.target.result.forEach(function (path) {
          if (!(path in entries)) store.delete(path);
        });
      };
    } catch (e) {
      try { tx.abort(); } catch (ignored) {}
      finish(e);
    }
  }

  function describe(err) {
    if (!err) return "unknown error";
    return (err.name ? err.name + ": " : "") + (err.message || String(err));
  }

  function wroteBack(err) {
    state.persisting = false;
    if (err) {
      state.failures++;
      state.lastError = describe(err);
      if (state.failures === 1) {
        console.warn("vorlaskade: the saved state could not be written (" + state.lastError +
          "); progress is not being saved, the game tries again at the next save");
        report("The browser refused to store the save");
      }
    } else {
      if (state.failures > 0) {
        console.warn("vorlaskade: the saved state is written again after " + state.failures + " failed save(s)");
        report("");
      }
      state.failures = 0;
      state.writes++;
    }
    if (state.again) write();
  }

  // One write at a time: a save that arrives while one is under way is written after it.
  function write() {
    if (!state.ok || state.readOnly) return;
    if (state.persisting) {
      state.again = true;
      return;
    }
    state.persisting = true;
    state.again = false;
    openDatabase(function (err, db) {
      if (err) return wroteBack(err);
      writeOnce(db, function (err2) {
        if (!err2 || (err2.name !== "InvalidStateError" && !db.vorlaskadeClosed)) return wroteBack(err2);
        // The browser closed the database (its data cleared): open it again and write once more.
        if (IDBFS.dbs[dir] === db) delete IDBFS.dbs[dir];
        openDatabase(function (err3, db2) {
          if (err3) return wroteBack(err3);
          writeOnce(db2, wroteBack);
        });
      });
    });
  }

  function mountAndLoad(saveDir, ready) {
    dir = saveDir;
    function done(ok, why) {
      state.ok = ok;
      if (!ok) {
        console.warn("vorlaskade: saved state unavailable (" + why + "): playing without saving");
        report("This browser keeps no storage for the page");
      }
      ready();
    }
    try {
      FS.mkdir(dir);
    } catch (e) {}
    try {
      if (typeof indexedDB === "undefined" || !indexedDB) return done(false, "this browser offers no IndexedDB");
      FS.mount(IDBFS, {}, dir);
      FS.syncfs(true, function (err) { done(!err, err ? describe(err) : ""); });
    } catch (e) {
      done(false, describe(e));
    }
  }

  // Holds the saves for this tab as long as it is open; where another tab holds them, this one
  // loads the saved state but never writes it.
  function load(saveDir, ready) {
    // Asks the browser not to evict the saves when storage runs short or the site goes unused.
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().catch(function () {});
    if (!(navigator.locks && navigator.locks.request)) return mountAndLoad(saveDir, ready);
    var started = false;
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (!lock) {
        state.readOnly = true;
        console.warn("vorlaskade: the game is open in another tab: this tab plays without saving");
        report("The game is open in another tab");
      }
      started = true;
      mountAndLoad(saveDir, ready);
      // Held until the tab closes.
      return lock ? new Promise(function () {}) : null;
    }).catch(function (e) {
      if (started) return;
      console.warn("vorlaskade: the tab lock is unavailable (" + describe(e) + ")");
      mountAndLoad(saveDir, ready);
    });
  }

  Module.vorlaskadeStorage = state;
  return { load: load, write: write, state: state };
})();
