// The Share control: the race link of a game is the page with its seed, and
// whoever opens it plays the same boards; a game left to chance has a seed
// all the same.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const web = require('./browser');

const kPlayArea = { x: 9, y: 27, w: 622, h: 417 };

function differences(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) n += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2];
  return n;
}

// The fewest pixels of the play area that differ from want, over a while:
// the page's board is drawn as its clock goes, the shot's at one moment.
async function closestTo(page, want) {
  let best = -1;
  for (const deadline = Date.now() + web.kWaitMs; best !== 0 && Date.now() < deadline;) {
    const n = differences(want, await web.readCanvas(page, kPlayArea));
    if (best < 0 || n < best) best = n;
    await new Promise((r) => setTimeout(r, 50));
  }
  return best;
}

async function raceLink(page, button) {
  await web.waitUntil(page, `the ${button} control shown`, (id) => !document.getElementById(id).hidden, button);
  await page.click('#' + button);
  await web.waitUntil(page, 'the Share dialog', () => !document.getElementById('share-box').hidden);
  const link = await page.evaluate(() => document.getElementById('race-link').value);
  assert.equal(await page.evaluate(() => window.pipelink.shared.race), link);
  await page.click('#share-close');
  assert.ok(await page.evaluate(() => document.getElementById('share-box').hidden), 'the dialog stays open');
  return link;
}

test('Share gives the race link: the page with the seed, the same boards for anyone', { timeout: 240000 }, async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pipelink-web-share-'));
  const browser = await web.launch();
  t.after(async () => {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  await t.test('a seeded game shares its own seed, in a level and after the game', async () => {
    const page = await web.openPage(browser);
    await page.goto(web.pageUrl + '?seed=5&skip-intro#x');
    await web.waitForFrameIn(page, 'level');
    assert.equal(await raceLink(page, 'share'), web.pageUrl + '?seed=5');
    // Keys still reach the game once the dialog is closed.
    await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
    await page.keyboard.press('Escape');
    await web.waitForFrameIn(page, 'closing');
    await page.keyboard.press('Space');
    await web.waitUntil(page, 'the end', () => window.pipelink.ended !== null);
    assert.equal(await raceLink(page, 'ended-share'), web.pageUrl + '?seed=5');
    assert.deepEqual(page.problems, []);
  });

  await t.test('a game left to chance gets a seed, and its race link plays its boards', async () => {
    const page = await web.openPage(browser);
    await page.goto(web.pageUrl + '?skip-intro');
    await web.waitForFrameIn(page, 'level');
    const link = await raceLink(page, 'share');
    const m = /^(.*)\?seed=(\d+)$/.exec(link);
    assert.ok(m && m[1] === web.pageUrl, `race link ${link}`);
    const shot = path.join(dir, `level-${m[2]}.png`);
    web.replay(['--seed', m[2], '--skip-intro', '--until', '6001', '--shot', `6000:${shot}`]);
    const want = await web.readPng(page, shot, kPlayArea);
    assert.equal(await closestTo(page, want), 0, 'the game is not on the boards of the seed it shares');

    const other = await web.openPage(browser);
    await other.goto(link + '&skip-intro');
    await web.waitForFrameIn(other, 'level');
    assert.equal(await closestTo(other, want), 0, 'the race link does not play the same boards');
    assert.deepEqual(page.problems, []);
    assert.deepEqual(other.problems, []);
  });
});
