// The page as a phone's player keeps it: served from 127.0.0.1 by a small
// static host, it installs, keeps itself, plays with the host gone, and takes
// a rebuilt page on the next visit. Opened from disk, the one-file page
// still plays and has its icon and description. And what the page does not
// take from its address, it says in one line at the foot of the picture.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./browser');
const { serve } = require('./server');
const { layOut } = require('../../scripts/lay-out-web');

// The host, started for one test and stopped after it at the latest.
async function host(t, dir) {
  const server = await serve(dir);
  let open = true;
  const stop = async () => {
    if (open) await server.close();
    open = false;
  };
  t.after(stop);
  return { url: server.url, log: server.log, stop };
}

// The page's service worker once it is active, and the caches on its origin.
function workerAndCaches(page) {
  return page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    return { state: r.active.state, scope: r.scope, caches: await caches.keys() };
  });
}

// The size of a PNG as the browser decodes it.
function pngSize(page, url) {
  return page.evaluate(async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    return `${img.naturalWidth}x${img.naturalHeight}`;
  }, url);
}

test('served, the page installs and plays again with the host gone', { timeout: 180000 }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-site-');
  fs.cpSync(web.siteDir, dir, { recursive: true });
  const site = await host(t, dir);
  const page = await web.openPage(browser);
  await page.goto(site.url);
  await web.waitForPhase(page, 'title');

  const worker = await workerAndCaches(page);
  assert.equal(worker.state, 'activated');
  assert.equal(worker.scope, site.url);
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'Chromium finds nothing missing for an install');

  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'pipelink.webmanifest'), 'utf8'));
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
  // A phone may be held either way; a home screen may cut the icon to its own shape.
  assert.equal(manifest.orientation, 'any');
  const icons = Object.fromEntries(manifest.icons.map((i) => [i.sizes + ' ' + i.purpose, i.src]));
  for (const kind of ['192x192 any', '512x512 any', '512x512 maskable']) {
    const size = kind.split(' ')[0];
    assert.ok(icons[kind], `an icon of ${kind} in the manifest`);
    assert.equal(await pngSize(page, new URL(icons[kind], site.url).href), size, `the ${kind} icon's picture`);
  }
  // The browser found its icon in the page and asked for no other.
  assert.ok(!site.log.includes('/favicon.ico'), 'no request for /favicon.ico');

  // Reloaded with the host gone, the page and its icons come from the
  // worker's cache and the game starts as before.
  await site.stop();
  await page.reload();
  await web.waitForFrameIn(page, 'title');
  assert.equal(await pngSize(page, new URL(icons['512x512 maskable'], site.url).href), '512x512');
  assert.deepEqual(page.problems, []);
});

test('a rebuilt page is taken on the next visit, and the old cache goes', { timeout: 180000 }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-rebuilt-');
  const siteDir = path.join(dir, 'site');
  // Two builds of the page, told apart by a line in their heads.
  const linked = fs.readFileSync(web.linkedPagePath, 'utf8');
  const builds = ['first', 'second'].map((name) => {
    const file = path.join(dir, `${name}.html`);
    fs.writeFileSync(file, linked.replace('<!--pipelink-head-->',
      `<meta name="pipelink-build" content="${name}">\n<!--pipelink-head-->`));
    return { name, file };
  });
  const shownBuild = (page) => page.evaluate(() => document.querySelector('meta[name=pipelink-build]').content);

  const first = layOut(builds[0].file, siteDir);
  const site = await host(t, siteDir);
  const page = await web.openPage(browser);
  await page.goto(site.url);
  const cacheOf = (build) => `pipelink ${site.url} ${build}`;
  assert.deepEqual((await workerAndCaches(page)).caches, [cacheOf(first.build)]);

  const second = layOut(builds[1].file, siteDir);
  assert.notEqual(second.build, first.build);
  await page.goto(site.url);
  assert.equal(await shownBuild(page), 'second');
  await web.waitUntil(page, 'the second build\'s cache alone', async (want) =>
    JSON.stringify(await caches.keys()) === JSON.stringify([want]), cacheOf(second.build));

  // What the worker kept is the second build: with the host gone it shows.
  await site.stop();
  await page.reload();
  assert.equal(await shownBuild(page), 'second');
  await web.waitForPhase(page, 'title');
  assert.deepEqual(page.problems, []);
});

test('the one-file page from disk plays, with its icon and description', { timeout: 120000 }, async (t) => {
  assert.ok(fs.statSync(web.pagePath).size <= 300 * 1024, 'at most 300 KB');
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-disk-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl);
  await web.waitForFrameIn(page, 'title');
  const head = await page.evaluate(() => ({
    icon: document.querySelector('link[rel=icon]').href,
    description: document.querySelector('meta[name=description]').content,
    manifest: document.querySelector('link[rel=manifest]'),
  }));
  assert.match(head.icon, /^data:image\/png;base64,/);
  assert.equal(await pngSize(page, head.icon), '32x32');
  assert.ok(head.description.length > 40, `a description, not "${head.description}"`);
  assert.equal(head.manifest, null, 'no manifest, where no worker could keep the page');
  assert.deepEqual(page.problems, []);
});

// The parts the page does not take make one line at the foot of the
// picture, each quoted as the address has it; the picture keeps its size and
// the game plays on.
test('what the address asks and the page does not take is said in one line', { timeout: 120000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-address-');
  const look = (page) => page.evaluate(() => {
    const notes = document.getElementById('notes');
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const r = notes.getBoundingClientRect();
    return { hidden: notes.hidden, text: document.getElementById('notes-text').textContent, top: r.top,
             bottom: r.bottom, canvas: `${canvas.width}x${canvas.height}`, pageHeight: innerHeight };
  });
  const plain = await web.openPage(browser, { width: 1000, height: 800 });
  await plain.goto(web.pageUrl + '?skip-intro&instant-drawing');
  await web.waitForFrameIn(plain, 'level');
  const without = await look(plain);
  assert.equal(without.hidden, true);

  const page = await web.openPage(browser, { width: 1000, height: 800 });
  await page.goto(web.pageUrl + '?seed=1%00&skip-intro&instant-drawing&colour=red');
  // What it took it does: straight to the first level.
  await web.waitForFrameIn(page, 'level');
  const seen = await look(page);
  assert.equal(seen.hidden, false);
  assert.equal(seen.text, '2 words of the address were not understood: ' +
    '?seed takes a whole number from 0 to 18446744073709551615, so the clock chose these boards, not "1%00"; ' +
    'The page takes ?seed=N, ?daily, ?instant-drawing and ?skip-intro, not "colour=red"');
  assert.equal(seen.canvas, without.canvas, 'the picture keeps its size');
  assert.ok(seen.bottom <= seen.pageHeight && seen.bottom - seen.top < 40, 'one line, on the page');
  await page.click('#notes-close');
  assert.equal((await look(page)).hidden, true, 'dismissed');
  assert.deepEqual(page.problems, []);
});
