// ?skip-intro: the page goes straight to the first level, with the panel and
// its key legend, and a seed still gives its boards.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const web = require('./browser');

const kLegend = { x: 0, y: 440, w: 640, h: 40 };
const kPlayArea = { x: 9, y: 27, w: 622, h: 417 };

function differences(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) n += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2];
  return n;
}

test('?skip-intro starts the first level at once, on the boards of the seed', { timeout: 180000 }, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pipelink-web-skip-'));
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  // The headless machine's picture of the same seed with --skip-intro, some
  // seconds into the level, while the clock is still nearly full.
  const shot = path.join(dir, 'level.png');
  const dump = path.join(dir, 'level.json');
  web.replay(['--seed', '5', '--skip-intro', '--until', '6001', '--shot', `6000:${shot}`, '--dump', `6000:${dump}`]);
  assert.equal(JSON.parse(fs.readFileSync(dump, 'utf8')).phase, 'level');

  const page = await web.openPage(browser);
  const loaded = Date.now();
  await page.goto(web.pageUrl + '?seed=5&skip-intro');
  await web.waitForFrameIn(page, 'level');
  // The title alone would hold the page for more than 11 s; a slow machine
  // may take its time over everything before it, but not that long.
  assert.ok(Date.now() - loaded < 11000, `the level came ${Date.now() - loaded} ms after the load`);
  const wantLegend = await web.readPng(page, shot, kLegend);
  assert.equal(differences(wantLegend, await web.readCanvas(page, kLegend)), 0, 'the key legend is not shown');

  const want = await web.readPng(page, shot, kPlayArea);
  let best = -1;
  for (const deadline = Date.now() + web.kWaitMs; best !== 0 && Date.now() < deadline;) {
    const n = differences(want, await web.readCanvas(page, kPlayArea));
    if (best < 0 || n < best) best = n;
    await new Promise((r) => setTimeout(r, 50));
  }
  assert.equal(best, 0, `${best} pixels of the play area never matched the headless machine's board`);
  const status = await page.evaluate(() => window.pipelink.status);
  assert.equal(status.level, 1);
  assert.deepEqual(page.problems, []);
});
