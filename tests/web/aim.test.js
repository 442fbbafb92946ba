// A model player aims on a phone: its finger comes down off the middle of the
// piece it means by a normal error of 9 CSS px on each axis, stays still for
// 250 ms, reads the aim the page publishes, slides by the difference at most
// twice (150 ms each) and lifts. It must pick what it meant in at least 98 %
// of tries, with no turn or buzz before the lift, across and upright, on the
// boards the levels bring, at the zoom they start at. The rate of plain taps
// with the same error is printed beside it.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./browser');

const kErrorCss = 9;
const kBoards = 8;
const kTriesPerBoard = 12;

// A small seeded generator, so that a run can be repeated: xorshift32 and
// Box-Muller for the normal error.
function randomOf(seed) {
  let s = seed >>> 0 || 1;
  const next = () => {
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    return s / 4294967296;
  };
  return {
    below: (n) => Math.floor(next() * n),
    normal: () => Math.sqrt(-2 * Math.log(1 - next())) * Math.cos(2 * Math.PI * next()),
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const status = (page) => page.evaluate(() => window.pipelink.status);

// The screen's geometry on the page: the canvas's box, CSS px per screen pixel.
async function picture(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height, k: r.width / 640 };
  });
}

// Where the finger comes down: off the piece's middle by the error, on the
// picture still (beside it lie the pad's keys, which are no part of this).
function landing(pic, want, rnd) {
  const clamp = (v, lo, hi) => Math.min(Math.max(v, lo + 0.5), hi - 0.5);
  return { x: clamp(want.x + kErrorCss * rnd.normal(), pic.x, pic.x + pic.w),
           y: clamp(want.y + kErrorCss * rnd.normal(), pic.y, pic.y + pic.h) };
}

// The middle of a cell in CSS px, from what the game publishes.
function middle(pic, s, cell) {
  const b = s.board;
  return { x: pic.x + (b.left + (cell.x - 1) * b.cell + b.cell / 2) * pic.k,
           y: pic.y + (b.top + (cell.y - 1) * b.cell + b.cell / 2) * pic.k };
}

// A cell shown whole in the play viewport, other than the cursor's.
function target(s, rnd) {
  const b = s.board;
  for (;;) {
    const cell = { x: 1 + rnd.below(b.width), y: 1 + rnd.below(b.height) };
    if (cell.x === s.cursorX && cell.y === s.cursorY) continue;
    const left = b.left + (cell.x - 1) * b.cell, top = b.top + (cell.y - 1) * b.cell;
    if (left >= b.view[0] && top >= b.view[1] && left + b.cell - 1 <= b.view[2] && top + b.cell - 1 <= b.view[3]) {
      return cell;
    }
  }
}

// The aim as the page shows it once it has caught up with the finger's last
// move (page time), as a player looks until the circle settles; or as it
// stands after a while, for a move too small to change it.
async function statusAfter(page, when) {
  try {
    const h = await page.waitForFunction((t) => window.pipelink.status.atMs > t && window.pipelink.status.aimAt &&
      window.pipelink.status, { timeout: 400, polling: 'raf' }, when);
    return await h.jsonValue();
  } catch (_) {
    return status(page);
  }
}
const pageNow = (page) => page.evaluate(() => performance.now());

// Waits until the cursor is no longer where it was, or a while has passed.
async function cursorAfter(page, was) {
  try {
    const h = await page.waitForFunction((w) => {
      const s = window.pipelink.status;
      return (s.cursorX !== w.x || s.cursorY !== w.y) && s;
    }, { timeout: 1000, polling: 'raf' }, was);
    return await h.jsonValue();
  } catch (_) {
    return status(page);
  }
}

// Slides the finger in 150 ms; the page's time just before its last move.
async function slide(page, from, to) {
  const steps = 6;
  let last = 0;
  for (let i = 1; i <= steps; ++i) {
    if (i === steps) last = await pageNow(page);
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    await sleep(150 / steps);
  }
  return last;
}

async function aimAndLift(page, rnd, s) {
  const pic = await picture(page);
  const cell = target(s, rnd);
  const want = middle(pic, s, cell);
  let at = landing(pic, want, rnd);
  const tones = await page.evaluate(() => window.pipelink.tones.length);
  const down = await pageNow(page);
  await page.touchscreen.touchStart(at.x, at.y);
  await sleep(250);
  let seen = await statusAfter(page, down);
  for (let slides = 0; slides < 2 && !(seen.aimX === cell.x && seen.aimY === cell.y); ++slides) {
    // Off the board the player sees where the finger is against the piece.
    const to = seen.aimX > 0
      ? { x: at.x + (cell.x - seen.aimX) * s.board.cell * pic.k, y: at.y + (cell.y - seen.aimY) * s.board.cell * pic.k }
      : want;
    const moved = await slide(page, at, to);
    at = to;
    seen = await statusAfter(page, moved);
  }
  // A tone's end may come after the tap before; a tone begun is a turn or a buzz.
  const quiet = await page.evaluate((n) => !window.pipelink.tones.slice(n).some((t) => t.hz > 0), tones);
  await page.touchscreen.touchEnd();
  const after = await cursorAfter(page, { x: s.cursorX, y: s.cursorY });
  return { hit: after.cursorX === cell.x && after.cursorY === cell.y, quiet };
}

async function plainTap(page, rnd, s) {
  const pic = await picture(page);
  const cell = target(s, rnd);
  const want = middle(pic, s, cell);
  const at = landing(pic, want, rnd);
  await page.touchscreen.tap(at.x, at.y);
  const after = await cursorAfter(page, { x: s.cursorX, y: s.cursorY });
  return after.cursorX === cell.x && after.cursorY === cell.y;
}

async function measure(w, h, seed) {
  const browser = await web.launch();
  try {
    const page = await web.openPage(browser, { width: w, height: h });
    await page.emulate(web.phone(w, h));
    await page.goto(web.pageUrl + `?skip-intro&seed=${seed}`);
    const rnd = randomOf(seed);
    const tally = { aimed: 0, aimHits: 0, loud: 0, tapped: 0, tapHits: 0, cells: [] };
    for (let board = 0; board < kBoards; ++board) {
      await web.waitUntil(page, 'a level\'s clock running', (n) =>
        window.pipelink.status.phase === 'level' && window.pipelink.status.level === n &&
        window.pipelink.status.takesKeys && window.pipelink.status.timeLeft < 100, board + 1);
      if (board === 0) {
        await page.keyboard.press('F8');
        await web.waitUntil(page, 'sound on', () => window.pipelink.status.soundOn);
      }
      const first = await status(page);
      tally.cells.push(`${first.board.width}x${first.board.height}@${(first.board.cell * (await picture(page)).k).toFixed(1)}`);
      for (let i = 0; i < kTriesPerBoard; ++i) {
        const r = await aimAndLift(page, rnd, await status(page));
        tally.aimed++;
        if (r.hit) tally.aimHits++;
        if (!r.quiet) tally.loud++;
        tally.tapped++;
        if (await plainTap(page, rnd, await status(page))) tally.tapHits++;
      }
      await page.keyboard.press('F1');
    }
    assert.deepEqual(page.problems, []);
    return tally;
  } finally {
    await browser.close();
  }
}

test('aiming picks the piece meant in at least 98 % of tries, across and upright', { timeout: 600000 }, async () => {
  const runs = await Promise.all([[844, 390, 11], [390, 844, 12]].map(async ([w, h, seed]) =>
    ({ w, h, tally: await measure(w, h, seed) })));
  for (const { w, h, tally } of runs) {
    const rate = (n, of) => `${(100 * n / of).toFixed(1)} % (${n} of ${of})`;
    console.log(`${w}x${h} at 3 device pixels, boards (cells x cells @ CSS px a cell) ${tally.cells.join(' ')}: ` +
      `aim and slide ${rate(tally.aimHits, tally.aimed)}, plain taps ${rate(tally.tapHits, tally.tapped)}, ` +
      `a sound before the lift in ${tally.loud}`);
    assert.ok(tally.aimHits >= 0.98 * tally.aimed, `${w}x${h}: aim and slide ${rate(tally.aimHits, tally.aimed)}`);
    assert.equal(tally.loud, 0, `${w}x${h}: a turn or a buzz while aiming`);
  }
});
