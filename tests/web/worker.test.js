// The served page's worker when its host or its cache lets it down: an error
// from the host, a page cut short, a cache emptied or damaged. What it shows
// is a whole page of this build or words saying why not; a good visit puts
// back what the cache lost.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./browser');
const { serve } = require('./server');

const kPagePaths = new Set(['/', '/index.html']);

// What the worker keeps, by file: its size, or null when it has none.
function kept(page) {
  return page.evaluate(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('pipelink '));
    const out = { caches: names.length };
    for (const f of ['index.html', 'pipelink.webmanifest', 'icons/pipelink-192.png', 'icons/pipelink-512.png']) {
      const r = names.length ? await (await caches.open(names[0])).match(new URL(f, location.href).href) : null;
      out[f] = r ? (await r.arrayBuffer()).byteLength : null;
    }
    return out;
  });
}

// Reloads and waits for the game's title, which only a whole page of the
// game shows.
async function reloadToTitle(page, why) {
  await page.reload();
  await web.waitForFrameIn(page, 'title').catch((e) => {
    throw new Error(`${why}: ${e.message}`);
  });
}

function cannotStartText(page) {
  return page.evaluate(() => {
    const box = document.getElementById('cannot-start');
    return box && box.getBoundingClientRect().height > 0 ? box.textContent : null;
  });
}

test('the worker shows its kept page on a host\'s error or a page cut short, and refills its cache online',
  { timeout: 240000 }, async (t) => {
    const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-worker-');
    fs.cpSync(web.siteDir, dir, { recursive: true });
    const whole = fs.readFileSync(path.join(dir, 'index.html'));
    const site = await serve(dir);
    let open = true;
    t.after(async () => { if (open) await site.close(); });
    const page = await web.openPage(browser);
    await page.goto(site.url);
    await web.waitForPhase(page, 'title');
    await web.waitUntil(page, 'the page kept', async () =>
      (await navigator.serviceWorker.ready).active.state === 'activated' &&
      navigator.serviceWorker.controller !== null);
    const full = await kept(page);
    assert.equal(full['index.html'], whole.length);

    for (const status of [500, 404]) {
      site.answer = (p) => (kPagePaths.has(p) ? { status, body: `<h1>${status} from the host</h1>` } : null);
      await reloadToTitle(page, `the kept page on a ${status}`);
    }
    site.answer = (p) => (kPagePaths.has(p) ? { status: 200, body: whole.subarray(0, whole.length >> 1) } : null);
    await reloadToTitle(page, 'the kept page in place of one cut short');

    // The cache emptied: the host's good page is shown and kept again, with
    // the files beside it.
    await page.evaluate(async () => {
      for (const name of await caches.keys()) await caches.delete(name);
    });
    site.answer = null;
    await reloadToTitle(page, 'the host\'s page after the cache was emptied');
    await web.waitUntil(page, 'the cache filled again', async (want) => {
      const names = await caches.keys();
      if (names.length !== 1) return false;
      const cache = await caches.open(names[0]);
      for (const f of ['index.html', 'pipelink.webmanifest', 'icons/pipelink-192.png', 'icons/pipelink-512.png']) {
        if (!await cache.match(new URL(f, location.href).href)) return false;
      }
      return (await (await cache.match(new URL('index.html', location.href).href)).arrayBuffer()).byteLength === want;
    }, whole.length);
    assert.deepEqual(await kept(page), full);
    site.answer = (p) => (kPagePaths.has(p) ? { status: 500, body: 'host error' } : null);
    await reloadToTitle(page, 'the refilled page on a 500');

    // A kept page damaged in the cache is never shown: the host's good one
    // is, and takes its place.
    const damage = () => page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      const url = new URL('index.html', location.href).href;
      const text = await (await cache.match(url)).text();
      await cache.put(url, new Response(text.slice(0, text.length - 1000), { headers: { 'Content-Type': 'text/html' } }));
    });
    await damage();
    site.answer = null;
    await reloadToTitle(page, 'the host\'s page in place of a damaged kept one');
    await web.waitUntil(page, 'the damaged page replaced', async (want) => {
      const names = await caches.keys();
      const r = await (await caches.open(names[0])).match(new URL('index.html', location.href).href);
      return r !== undefined && (await r.arrayBuffer()).byteLength === want;
    }, whole.length);

    assert.deepEqual(page.problems, []);

    // Damaged again, with the host gone: words and a way to try again.
    await damage();
    await site.close();
    open = false;
    await page.reload();
    await web.waitUntil(page, 'words saying the page cannot start', () => document.getElementById('cannot-start'));
    assert.match(await cannotStartText(page), /cannot start.*Reload/);
  });

test('a page cut short says it cannot start and offers a reload', { timeout: 120000 }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-cut-');
  const whole = fs.readFileSync(web.pagePath);
  // In the page's script, in the game's data, and a few bytes from its end.
  for (const keep of [0.3, 0.7, 0.999]) {
    const file = path.join(dir, `cut-${keep}.html`);
    fs.writeFileSync(file, whole.subarray(0, Math.floor(whole.length * keep)));
    const page = await web.openPage(browser);
    await page.goto('file://' + file);
    const text = await web.waitUntil(page, `words for a page cut at ${keep}`, () => {
      const box = document.getElementById('cannot-start');
      return box && box.getBoundingClientRect().height > 0 && box.textContent;
    });
    assert.match(text, /^Pipelink cannot start: /);
    assert.equal(await page.evaluate(() => document.querySelector('#cannot-start button').textContent), 'Reload');
    await page.close();
  }
});
