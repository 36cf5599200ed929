// The page around the game: checks WebGL, downloads the content with a progress bar (checked
// against the site's list of files), starts the WebAssembly game and shows what went wrong when
// it cannot. The address's query becomes the game's arguments: ?seed=7&autoplay&frames=3000.
(function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const times = (window.vorlaskadeTimes = {});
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

  // The content package, read as it streams in; a short or damaged download is refused.
  async function fetchContent(content) {
    const response = await fetch(content.file + "?v=" + content.sha256.slice(0, 16));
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
      setProgress((0.9 * received) / content.size);
      setStatus("Loading… " + Math.floor(received / 1048576) + " of " + Math.ceil(content.size / 1048576) + " MB");
    }
    if (received !== content.size) throw new Error("the download broke off after " + received + " of " + content.size + " bytes");
    const sum = await sha256(data.buffer);
    if (sum !== null && sum !== content.sha256) throw new Error("the download is damaged");
    return data.buffer;
  }

  // Engine log lines ("[LEVEL] tag: text") go to the console at their level.
  function logLine(text) {
    if (text.startsWith("[ERROR]")) console.error(text);
    else if (text.startsWith("[WARN]")) console.warn(text);
    else console.log(text);
  }

  function startGame(site, content) {
    setStatus("Starting…");
    window.Module = {
      canvas: $("canvas"),
      arguments: argumentsFromAddress(),
      getPreloadedPackage: () => content,
      print: logLine,
      printErr: logLine,
      onAbort: (what) => showError("The game stopped: " + what + ". Reload the page to play again."),
      showError: showError,
      gameStarted: () => {
        setProgress(1);
        $("loading").classList.add("hidden");
        $("canvas").focus();
      },
      firstFrame: () => {
        times.firstFrame = performance.now();
      },
    };
    const script = document.createElement("script");
    script.src = site.script + "?v=" + site.version;
    script.onerror = () => showError("The game could not be downloaded. Check the connection and try again.");
    document.body.appendChild(script);
  }

  async function main() {
    if (!hasWebGL()) {
      showError("This browser cannot draw with WebGL, which the game needs. Turn on hardware acceleration in the browser's settings, or try another browser.");
      return;
    }
    let site, content;
    try {
      const response = await fetch("site.json", { cache: "no-cache" });
      if (!response.ok) throw new Error("the server answered " + response.status);
      site = await response.json();
      content = await fetchContent(site.content);
    } catch (e) {
      showError("The game's content could not be downloaded (" + e.message + "). Check the connection and try again.");
      return;
    }
    startGame(site, content);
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
