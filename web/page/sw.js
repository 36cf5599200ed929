// The service worker: keeps one build of the game (the page, the code, the content) in a cache
// of its own and serves it, online or not. A newer build is cached whole beside it while the
// player plays on; it takes over only when every tab of the old one is gone (or the player asks
// for it on the page: "restart to update"), so no page ever gets files of two builds.
"use strict";
const BUILD = "@BUILD@"; // the build's identity, written by scripts/build-web
const CACHE = "vorlaskade-" + BUILD;

// Fetched from the network itself (never an older copy in the browser's cache).
const fresh = (url) => fetch(new Request(url, { cache: "no-cache" }));

async function cacheBuild() {
  const response = await fresh("site.json");
  if (!response.ok) throw new Error("site.json: the server answered " + response.status);
  const site = await response.clone().json();
  // The server already holds another build: this worker is out of date, the next check brings
  // the right one.
  if (site.version !== BUILD) throw new Error("site.json is of build " + site.version + ", not " + BUILD);
  const cache = await caches.open(CACHE);
  await cache.put("site.json", response);
  await Promise.all(site.files.map(async (file) => {
    const r = await fresh(file);
    if (!r.ok) throw new Error(file + ": the server answered " + r.status);
    await cache.put(file, r);
  }));
}

self.addEventListener("install", (event) => event.waitUntil(cacheBuild()));

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("vorlaskade-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "restart-to-update") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address with any options (?seed=7) is the cached page.
    const key = request.mode === "navigate" ? "./" : request;
    const kept = await cache.match(key, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
