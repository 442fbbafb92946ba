// The served page's service worker: it keeps the page, its manifest and its
// icons, so that once loaded the game plays again with no network. Its cache
// is named by the build (the layout writes the name in), so a new build's
// worker fills a cache of its own and removes the ones before it.
//
// Every page carries its own digest (a meta tag the layout fills in, the
// SHA-256 of the page with that tag's content empty), so a page cut short or
// damaged on the host or in the cache is told from a good one of any build.
// The layout also writes in the digest of this build's page: that one, and
// only that one, is kept.
'use strict';

// Both written in by scripts/lay-out-web.js: the build's name, and the list
// of the files kept.
const kBuild = '@BUILD@';
const kPageDigest = '@PAGE_DIGEST@';
const kFiles = '@FILES@';

// Named by where the page lives too: another copy of the game on the same
// host keeps its own.
const kPrefix = 'pipelink ' + self.registration.scope + ' ';
const kCache = kPrefix + kBuild;
const kKept = new Set(kFiles.map((f) => new URL(f, self.registration.scope).href));
const kPage = new URL('index.html', self.registration.scope).href;
const kDigestTag = /<meta name="pipelink-digest" content="([0-9a-f]{64})">/;

// The digest a page says it has, when it is the digest of what it holds;
// null for a page cut short, damaged or without one.
async function soundDigest(bytes) {
  const text = new TextDecoder().decode(bytes);
  const m = kDigestTag.exec(text);
  if (!m) return null;
  const blank = text.slice(0, m.index) + m[0].replace(m[1], '') + text.slice(m.index + m[0].length);
  const hash = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(blank));
  const hex = [...new Uint8Array(hash)].map((b) => b.toString(16).padStart(2, '0')).join('');
  return hex === m[1] ? hex : null;
}

// A page to hand the browser, made from bytes read whole.
function pageResponse(bytes, from) {
  return new Response(bytes, {
    status: 200,
    headers: { 'Content-Type': from.headers.get('Content-Type') || 'text/html; charset=utf-8' },
  });
}

// The kept page when it is this build's, whole; a damaged one is dropped.
async function keptPage() {
  const cache = await caches.open(kCache);
  const kept = await cache.match(kPage);
  if (!kept) return null;
  const bytes = await kept.arrayBuffer();
  if (await soundDigest(bytes) === kPageDigest) return pageResponse(bytes, kept);
  await cache.delete(kPage);
  return null;
}

// Puts back what the cache lost (emptied by the browser or the player) from
// the host, now that it answers.
async function refill(page) {
  const cache = await caches.open(kCache);
  if (page) await cache.put(kPage, page);
  for (const f of kFiles) {
    const url = new URL(f, self.registration.scope).href;
    if (url === kPage || await cache.match(url)) continue;
    try {
      const r = await fetch(new Request(url, { cache: 'reload' }));
      if (r.ok) await cache.put(url, r);
    } catch (_) {}
  }
}

// When neither the host nor the cache has a good page: words, and a way to
// try again.
function cannotStart(why) {
  const body = '<!doctype html><html lang="en"><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width, initial-scale=1"><title>Pipelink</title></head>' +
    '<body style="margin:0;background:#000;color:#ccc;font:15px/1.4 system-ui,sans-serif">' +
    '<div id="cannot-start" role="alert" style="height:100vh;display:flex;flex-direction:column;' +
    'align-items:center;justify-content:center;gap:12px;text-align:center;padding:1em;box-sizing:border-box">' +
    `<p>Pipelink cannot start: ${why}</p>` +
    '<button type="button" onclick="location.reload()" style="font:inherit;padding:4px 16px">Reload</button>' +
    '</div></body></html>';
  return new Response(body, { status: 503, headers: { 'Content-Type': 'text/html; charset=utf-8' } });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Past the browser's own cache, so the files are this build's.
    await cache.addAll(kFiles.map((f) => new Request(f, { cache: 'reload' })));
    // A page damaged on its way here is not kept: the next visit tries again.
    if (!await keptPage()) throw new Error('the page arrived damaged');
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

// The page from the network while it answers with a whole page, so a new
// build shows on the next visit, and this build's page is kept anew; the
// kept one when the host is away, answers with an error or sends a page cut
// short.
async function navigate(event) {
  const request = event.request;
  let answer = null;
  try {
    answer = await fetch(request);
  } catch (_) {}
  if (answer && answer.ok) {
    const bytes = await answer.arrayBuffer();
    const digest = await soundDigest(bytes);
    if (digest !== null) {
      if (digest === kPageDigest) event.waitUntil(refill(pageResponse(bytes, answer)).catch(() => {}));
      return pageResponse(bytes, answer);
    }
  }
  const kept = await keptPage();
  if (kept) return kept;
  if (!answer) return cannotStart('there is no network, and no good copy of the page is kept here.');
  if (!answer.ok) return answer;
  return cannotStart('the page arrived damaged or cut short, and no good copy is kept here.');
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const bare = url.origin + url.pathname;
  if (request.mode === 'navigate') {
    if (bare !== self.registration.scope && bare !== kPage) return;
    event.respondWith(navigate(event));
    return;
  }
  if (!kKept.has(bare)) return;
  event.respondWith((async () => {
    const kept = await caches.match(bare, { cacheName: kCache });
    return kept || fetch(request);
  })());
});
