// The served page's service worker: it keeps the page, its manifest and its
// icons, so that once loaded the game plays again with no network. Its cache
// is named by the build (the layout writes the name in), so a new build's
// worker fills a cache of its own and removes the ones before it.
'use strict';

// Both written in by scripts/lay-out-web.js: the build's name, and the list
// of the files kept.
const kBuild = '@BUILD@';
const kFiles = '@FILES@';

// Named by where the page lives too: another copy of the game on the same
// host keeps its own.
const kPrefix = 'pipelink ' + self.registration.scope + ' ';
const kCache = kPrefix + kBuild;
const kKept = new Set(kFiles.map((f) => new URL(f, self.registration.scope).href));
const kPage = new URL('index.html', self.registration.scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Past the browser's own cache, so the files are this build's.
    await cache.addAll(kFiles.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const bare = url.origin + url.pathname;
  if (request.mode === 'navigate') {
    if (bare !== self.registration.scope && bare !== kPage) return;
    // The page from the network while there is one, so a new build shows on
    // the next visit; the kept one without.
    event.respondWith(fetch(request).catch(async () => {
      const kept = await caches.match(kPage, { cacheName: kCache });
      return kept || Response.error();
    }));
    return;
  }
  if (!kKept.has(bare)) return;
  event.respondWith((async () => {
    const kept = await caches.match(bare, { cacheName: kCache });
    return kept || fetch(request);
  })());
});
