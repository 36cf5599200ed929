// Record and replay on the page, with the desktop's recordings. ?record: the match is recorded and
// a button saves what was played so far as a download (the file the desktop's --record writes).
// ?replay: the page asks for a recording, chosen or dropped on it, and the game replays it,
// checking the battle at every checkpoint; ?replay=NAME replays the file NAME beside the page.
window.vorlaskadeRecordings = (function () {
  "use strict";
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  // The longest recording the game reads, on the desktop as here.
  const kMaxBytes = 256 * 1024 * 1024;
  // Only a plain file name beside the page: an address cannot make the page fetch from elsewhere.
  const kPlainName = /^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$/;

  async function fromAddress(name) {
    if (!kPlainName.test(name)) throw new Error("“" + name + "” is not the name of a file beside the page");
    const response = await fetch(name, { cache: "no-store" });
    if (!response.ok) throw new Error("the server answered " + response.status);
    const text = await response.text();
    if (text.length > kMaxBytes) throw new Error("it is longer than any recording");
    return { name, text };
  }

  // Waits for the player to choose a recording or drop one anywhere on the page.
  function fromChooser() {
    const overlay = $("replay");
    const input = $("replay-file");
    const status = $("replay-status");
    overlay.classList.remove("hidden");
    return new Promise((resolve) => {
      const take = (file) => {
        if (!file) return;
        if (file.size > kMaxBytes) {
          status.textContent = file.name + " is longer than any recording: choose another.";
          return;
        }
        status.textContent = "Reading " + file.name + "…";
        file.text().then(
          (text) => {
            overlay.classList.add("hidden");
            document.removeEventListener("dragover", hover);
            document.removeEventListener("drop", drop);
            // A leading dash would read as an option of the game.
            resolve({ name: file.name.replace(/^-+/, ""), text });
          },
          (e) => (status.textContent = file.name + " could not be read (" + e.message + "): choose another."),
        );
      };
      // A file dropped anywhere is taken, never opened by the browser in place of the page.
      const hover = (e) => e.preventDefault();
      const drop = (e) => {
        e.preventDefault();
        take(e.dataTransfer && e.dataTransfer.files[0]);
      };
      document.addEventListener("dragover", hover);
      document.addEventListener("drop", drop);
      input.addEventListener("change", () => take(input.files[0]));
    });
  }

  // The recording to replay ({name, text}), or null when the address asks for none. Throws with
  // the reason when the file the address names cannot be had.
  async function toReplay() {
    if (!params.has("replay")) return null;
    const name = params.get("replay");
    return name ? fromAddress(name) : fromChooser();
  }

  // The game's arguments from the address's: a replay is named by its file, its text handed over
  // in Module.vorlaskadeReplay.
  function gameArguments(args, replay) {
    const out = [];
    for (let i = 0; i < args.length; i++) {
      if (args[i] !== "--replay") out.push(args[i]);
      else if (i + 1 < args.length && !args[i + 1].startsWith("--")) i++;
    }
    if (replay) out.push("--replay", replay.name);
    return out;
  }

  // While a recorded match plays, its button saves the recording so far.
  function offerDownload() {
    if (!params.has("record")) return;
    const button = $("recording-save");
    button.classList.remove("hidden");
    button.addEventListener("click", () => {
      const text = Module.ccall("vorlaskade_recording", "string", [], []);
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
      link.download = params.get("record") || "vorlaskade.rec"; // the game's name for it as well
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      $("canvas").focus();
    });
  }

  return { toReplay, gameArguments, offerDownload };
})();
