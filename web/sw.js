// The page's service worker: after one visit the game starts and plays with no network.
//
// Every build has a name (a hash of its files, written here and into index.html by
// scripts/web-offline) and a cache of its own. The page asks for its files as NAME?v=BUILD, so a
// page only ever gets the files of its own build, whichever worker answers. The page itself is
// asked of the network first, so a new build is what the next start gets while the server can be
// reached; when it cannot, the page of the build this worker keeps.
'use strict';
const kBuild = 'dev';
const kFiles = ['index.html'];
const kCache = 'hordeline-' + kBuild;
const kPageWaitMs = 4000;   // on a link that answers nothing, the kept page after this long

const scope = new URL(self.registration.scope);

/// The site file a request names ('' for the page), or null for anything else (the API, other sites).
function siteFile(url) {
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const rel = url.pathname.slice(scope.pathname.length);
  if (rel === '' || rel === 'index.html') return 'index.html';
  return kFiles.includes(rel) ? rel : null;
}

function fileUrl(file) { return new URL(file === 'index.html' ? './' : file, scope).href; }

// One build's files, each taken from the HTTP cache the page's own load has just filled when it
// can; a file a running page of this build already stored is not asked again.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    for (const file of kFiles) {
      if (await cache.match(fileUrl(file))) continue;
      const response = await fetch(new URL(file === 'index.html' ? './' : file + '?v=' + kBuild, scope));
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      await cache.put(fileUrl(file), response);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('hordeline-') && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

async function fromNetwork(request, waitMs) {
  const controller = new AbortController();
  const timer = waitMs ? setTimeout(() => controller.abort(), waitMs) : 0;
  try {
    return await fetch(request, { signal: controller.signal });
  } finally {
    clearTimeout(timer);
  }
}

async function page(request) {
  try {
    const response = await fromNetwork(request, kPageWaitMs);
    if (response.ok) return response;
  } catch (e) { /* offline, or no answer in time */ }
  const kept = await caches.match(fileUrl('index.html'), { cacheName: kCache });
  return kept || Response.error();
}

/// A file of build `build`: from that build's cache, else the network (kept when it is this
/// worker's build, or a newer page's the next worker will want).
async function file(request, name, build) {
  const cache = await caches.open('hordeline-' + build);
  const kept = await cache.match(fileUrl(name));
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && response.status === 200) await cache.put(fileUrl(name), response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const name = siteFile(url);
  if (name === null) return;
  if (request.mode === 'navigate' || name === 'index.html') {
    event.respondWith(page(request));
    return;
  }
  const build = url.searchParams.get('v') || kBuild;
  if (!/^[0-9a-z]{1,40}$/.test(build)) return;
  event.respondWith(file(request, name, build));
});
