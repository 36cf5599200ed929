// The page around the game: checks WebGL, downloads the code and the front page's content with a
// progress bar (checked against the site's list of files, which the page carries), starts the
// WebAssembly game, fetches the battle's content while the front page shows, and shows what went
// wrong when it cannot. The address's query becomes the game's arguments: ?seed=7&autoplay&frames=3000.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const times = (window.vorlaskadeTimes = {});
  const recordings = window.vorlaskadeRecordings;
  let failed = false;

  function setStatus(text) {
    $("status").textContent = text;
  }
  function setProgress(fraction) {
    $("progress").style.width = (100 * Math.max(0, Math.min(1, fraction))).toFixed(1) + "%";
  }
  function showError(text) {
    if (failed) return;
    failed = true;
    console.error("vorlaskade: " + text);
    $("error-text").textContent = text;
    $("error").classList.remove("hidden");
    $("loading").classList.add("hidden");
  }

  function hasWebGL() {
    try {
      const c = document.createElement("canvas");
      return !!(c.getContext("webgl") || c.getContext("experimental-webgl"));
    } catch (e) {
      return false;
    }
  }

  function argumentsFromAddress() {
    const args = [];
    for (const [key, value] of new URLSearchParams(location.search)) {
      args.push("--" + key);
      if (value !== "") args.push(value);
    }
    return args;
  }

  async function sha256(buffer) {
    if (!(window.crypto && crypto.subtle)) return null; // only on secure pages (https, 127.0.0.1)
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  // The bar fills to `share` of its length as `received` of `total` bytes come in.
  function showLoaded(received, total, share) {
    setProgress((share * received) / total);
    setStatus("Loading… " + Math.floor(received / 1048576) + " of " + Math.ceil(total / 1048576) + " MB");
  }

  // One progress bar over everything the game needs: the code and the content download at once
  // (the last tenth is the start).
  const progress = { received: {}, total: 1 };
  function countBytes(what, bytes) {
    progress.received[what] = bytes;
    showLoaded(Object.values(progress.received).reduce((a, b) => a + b, 0), progress.total, 0.9);
  }

  // A content package, read as it streams in; a short or damaged download is refused.
  async function fetchContent(content, countBytes) {
    const response = await fetch(content.file);
    if (!response.ok) throw new Error("the server answered " + response.status);
    const data = new Uint8Array(content.size);
    let received = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (received + value.length > content.size) throw new Error("the download is too long");
      data.set(value, received);
      received += value.length;
      countBytes(received);
    }
    if (received !== content.size) throw new Error("the download broke off after " + received + " of " + content.size + " bytes");
    const sum = await sha256(data.buffer);
    if (sum !== null && sum !== content.sha256) throw new Error("the download is damaged");
    return data.buffer;
  }

  // The code, compiled while it streams in (and while the content downloads).
  async function compileCode(wasm) {
    const response = await fetch(wasm.file);
    if (!response.ok) throw new Error("the server answered " + response.status);
    let received = 0;
    const counted = response.body.pipeThrough(new TransformStream({
      transform(chunk, controller) {
        received += chunk.length;
        countBytes("code", received);
        controller.enqueue(chunk);
      },
    }));
    const body = new Response(counted, { headers: { "Content-Type": "application/wasm" } });
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(body);
    return WebAssembly.compile(await body.arrayBuffer());
  }

  // The battle's pictures and sounds (web/battle-content.txt): fetched once the front page
  // shows, or at once when a battle asks for them first (an address that starts one), then
  // written into the game's files. A battle asked for before they are in waits behind the
  // loading bar (web/BattleContent.h).
  const battleContent = {
    package: null,
    loading: null,
    waiting: false,
    received: 0,

    fetch() {
      if (!this.loading) this.loading = this.load().catch((e) => this.failed(e));
    },

    async load() {
      const data = new Uint8Array(await fetchContent(this.package, (received) => this.showProgress(received)));
      for (const [name, offset, size] of this.package.files) {
        const file = "/res/" + name;
        Module.FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
        Module.FS.writeFile(file, data.subarray(offset, offset + size));
      }
      times.battleContentIn = performance.now();
      Module.ccall("vorlaskade_battle_content_in", null, [], []);
      // Only now: the service worker keeps the whole build, and fetching it beside the page's
      // own downloads would fetch the battle's content twice on a first visit.
      installable.keepForOffline();
    },

    // Tried again on the next battle asked for; a battle that waits says what went wrong.
    failed(e) {
      this.loading = null;
      const text = "The game's content could not be downloaded (" + e.message + "). Check the connection and try again.";
      if (this.waiting) showError(text);
      else console.warn("vorlaskade: " + text);
    },

    wait(waiting) {
      this.waiting = waiting;
      $("loading").classList.toggle("hidden", !waiting);
      if (!waiting) return;
      this.showProgress(this.received);
      this.fetch();
    },

    showProgress(received) {
      this.received = received;
      if (this.waiting) showLoaded(received, this.package.size, 1);
    },
  };

  // Engine log lines ("[LEVEL] tag: text") go to the console at their level.
  function logLine(text) {
    if (text.startsWith("[ERROR]")) console.error(text);
    else if (text.startsWith("[WARN]")) console.warn(text);
    else console.log(text);
  }

  // The hidden input the game's edit boxes type through (see web/TextEntry.h): the game calls
  // begin, place and end; the input's text goes to the box on every change, composition
  // included, and shows what the box kept (its capitals and its length limit).
  function makeTextEntry() {
    const input = $("text-entry");
    const entry = { areas: [], active: false };
    let composing = false;
    let pending = 0;

    function toPage(r) {
      const c = $("canvas").getBoundingClientRect();
      return { left: c.left + r.left * c.width, top: c.top + r.top * c.height, width: r.width * c.width, height: r.height * c.height };
    }
    function put(r) {
      const p = toPage(r);
      input.style.left = p.left + "px";
      input.style.top = p.top + "px";
      input.style.width = Math.max(1, p.width) + "px";
      input.style.height = Math.max(1, p.height) + "px";
    }
    function hide() {
      input.style.left = "-1000px";
    }
    function finish(pressedReturn) {
      if (!entry.active) return;
      entry.active = false;
      Module.ccall("vorlaskade_text_entry_end", null, ["number"], [pressedReturn ? 1 : 0]);
      input.blur();
      hide();
      $("canvas").focus({ preventScroll: true });
    }
    function send() {
      if (!entry.active) return;
      const kept = Module.ccall("vorlaskade_text_entry_input", "string", ["string"], [input.value]);
      if (!composing && kept !== input.value) {
        input.value = kept;
        input.setSelectionRange(kept.length, kept.length);
      }
    }

    entry.place = put;
    entry.begin = (text, selected, rect) => {
      clearTimeout(pending);
      entry.active = true;
      put(rect);
      input.value = text;
      if (document.activeElement !== input) input.focus({ preventScroll: true });
      if (selected) input.select();
      else input.setSelectionRange(text.length, text.length);
    };
    entry.end = () => {
      entry.active = false;
      if (document.activeElement === input) input.blur();
      hide();
    };

    input.addEventListener("input", send);
    input.addEventListener("compositionstart", () => (composing = true));
    input.addEventListener("compositionend", () => {
      composing = false;
      send();
    });
    // Keys typed into the input are the input's alone: the game's own keyboard handling (on
    // the window) must not type them a second time.
    input.addEventListener("keydown", (e) => {
      e.stopPropagation();
      if (e.key === "Enter") {
        e.preventDefault();
        finish(true);
      } else if (e.key === "Escape") {
        e.preventDefault();
        finish(false);
      }
    });
    input.addEventListener("keyup", (e) => e.stopPropagation());
    input.addEventListener("keypress", (e) => e.stopPropagation());
    input.addEventListener("blur", () => finish(false));

    // A phone opens its keyboard only for a focus inside the player's own gesture, so a tap
    // that ends on an edit box focuses the input at once; the game starts editing on the same
    // tap a frame later. Should it not, the input lets go again.
    document.addEventListener("touchend", (e) => {
      const t = e.changedTouches[0];
      if (!t || entry.active) return;
      const c = $("canvas").getBoundingClientRect();
      const area = entry.areas.find((a) => {
        const p = toPage(a);
        return t.clientX >= p.left && t.clientX <= p.left + p.width && t.clientY >= p.top && t.clientY <= p.top + p.height;
      });
      if (!area || !c.width) return;
      put(area);
      input.value = "";
      input.focus({ preventScroll: true });
      clearTimeout(pending);
      pending = setTimeout(() => {
        if (!entry.active) {
          input.blur();
          hide();
        }
      }, 700);
    }, { capture: true, passive: true });
    return entry;
  }

  const uprightTouch = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  const touchScreen = window.matchMedia("(pointer: coarse)");

  // The page as an installed game: the service worker keeps the build for offline play and
  // says when a newer one is ready; on a phone the first tap goes full screen and turns the
  // screen sideways where the browser allows; the screen stays on during a battle.
  const installable = {
    wakeLock: null,
    inBattle: false,

    start() {
      document.addEventListener("pointerup", () => this.fullScreenOnPhone(), { once: true, capture: true });
      document.addEventListener("visibilitychange", () => this.keepScreenOn());
    },

    keepForOffline() {
      if (!("serviceWorker" in navigator)) return;
      navigator.serviceWorker.register("sw.js").then((registration) => {
        const offer = () => {
          if (registration.waiting && navigator.serviceWorker.controller) $("update").classList.remove("hidden");
        };
        offer();
        registration.addEventListener("updatefound", () => {
          const worker = registration.installing;
          if (worker) worker.addEventListener("statechange", offer);
        });
        $("update").addEventListener("click", () => {
          if (registration.waiting) registration.waiting.postMessage("restart-to-update");
        });
        navigator.serviceWorker.addEventListener("controllerchange", () => {
          if (!$("update").classList.contains("hidden")) location.reload();
        });
      }, (e) => console.warn("vorlaskade: the game cannot be kept for offline play (" + e.message + ")"));
    },

    fullScreenOnPhone() {
      if (!touchScreen.matches || document.fullscreenElement || !document.documentElement.requestFullscreen) return;
      document.documentElement.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock("landscape") : null)
        .catch(() => {}); // refused or not offered: the page plays as it is
    },

    battle(running) {
      this.inBattle = running;
      this.keepScreenOn();
    },

    keepScreenOn() {
      const want = this.inBattle && document.visibilityState === "visible";
      if (want && !this.wakeLock && navigator.wakeLock) {
        this.wakeLock = navigator.wakeLock.request("screen").then((lock) => {
          lock.addEventListener("release", () => (this.wakeLock = null));
          if (!this.inBattle) lock.release();
          return lock;
        }, () => (this.wakeLock = null));
      } else if (!want && this.wakeLock) {
        const lock = this.wakeLock;
        this.wakeLock = null;
        lock.then((l) => l && l.release()).catch(() => {});
      }
    },
  };
  window.vorlaskadeInstallable = installable;

  function startGame(site, content, code, replay) {
    setStatus("Starting…");
    window.Module = {
      locateFile: (file) => (file.endsWith(".wasm") ? site.wasm.file : file),
      instantiateWasm: (imports, ready) => {
        WebAssembly.instantiate(code, imports).then((instance) => ready(instance, code),
          (e) => showError("The game's code could not start (" + e.message + "). Reload the page to try again."));
        return {};
      },
      canvas: $("canvas"),
      textEntry: makeTextEntry(),
      arguments: recordings.gameArguments(argumentsFromAddress(), replay),
      vorlaskadeReplay: replay ? replay.text : "",
      getPreloadedPackage: () => content,
      print: logLine,
      printErr: logLine,
      onAbort: (what) => showError("The game stopped: " + what + ". Reload the page to play again."),
      showError: showError,
      // The turn-your-device hint (the page's style sheet shows it): the game waits behind it.
      turnHintShown: () => uprightTouch.matches,
      battleRunning: (running) => installable.battle(running),
      battleContentWait: (waiting) => battleContent.wait(waiting),
      gameStarted: () => {
        // A battle the address starts may already wait for its content behind the bar.
        if (!battleContent.waiting) $("loading").classList.add("hidden");
        $("canvas").focus();
        recordings.offerDownload();
        installable.start();
      },
      firstFrame: () => {
        times.firstFrame = performance.now();
        battleContent.fetch();
      },
    };
    const script = document.createElement("script");
    script.src = site.script;
    script.onerror = () => showError("The game could not be downloaded. Check the connection and try again.");
    document.body.appendChild(script);
  }

  async function main() {
    if (!hasWebGL()) {
      showError("This browser cannot draw with WebGL, which the game needs. Turn on hardware acceleration in the browser's settings, or try another browser.");
      return;
    }
    // The build's list of files (site.json), written into the page when the site was built.
    const site = JSON.parse($("site").textContent);
    battleContent.package = site.battle;
    let content, code;
    try {
      progress.total = site.content.size + site.wasm.size;
      [content, code] = await Promise.all([fetchContent(site.content, (received) => countBytes("content", received)), compileCode(site.wasm)]);
    } catch (e) {
      showError("The game's content could not be downloaded (" + e.message + "). Check the connection and try again.");
      return;
    }
    let replay;
    try {
      replay = await recordings.toReplay();
    } catch (e) {
      showError("The recording could not be loaded (" + e.message + ").");
      return;
    }
    startGame(site, content, code, replay);
  }

  // Browsers start the game's sound locked until the player interacts with the page; phones
  // grant that on the end of a touch rather than its start. Every event that can grant it tries.
  function unlockSound() {
    const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === "suspended") context.resume().catch(() => {});
  }
  for (const type of ["pointerup", "touchend", "click", "keydown"])
    document.addEventListener(type, unlockSound, { capture: true, passive: true });

  // Touches on the page must never scroll or zoom it.
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });
  main();
})();
