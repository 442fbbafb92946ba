// The page on a phone's screen, by touch alone: how the picture and the keys
// are laid out across and upright, and the keys of the pad doing what the
// keyboard's do.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const web = require('./browser');

const kPlayArea = { x: 9, y: 27, w: 622, h: 417 };
const kSeed = 5;

// The page on a phone, once its title shows.
async function phonePage(browser, width, height, query = '') {
  const page = await web.openPhonePage(browser, width, height, query);
  await web.waitForFrameIn(page, 'title');
  return page;
}

function checkKeys(l) {
  assert.equal(l.keys.length, 11, 'a, A, r, W, Space, F1, F4, F5, F6, F8 and Esc');
  for (const k of l.keys) {
    assert.ok(k.w >= 48 && k.h >= 48, `"${k.name}" is ${k.w}x${k.h}, less than a finger`);
    assert.ok(k.name.length > 0, 'every key is named');
    const apart = k.x >= l.canvas.right || k.right <= l.canvas.x || k.y >= l.canvas.bottom || k.bottom <= l.canvas.y;
    assert.ok(apart, `"${k.name}" lies on the picture`);
    assert.ok(k.x >= 0 && k.y >= 0 && k.right <= l.page.w && k.bottom <= l.page.h, `"${k.name}" is off the page`);
  }
  assert.equal(new Set(l.keys.map((k) => k.name)).size, 11, 'the names differ');
}

test('on a phone the picture fills the screen and the keys sit beside it or under it', { timeout: 180000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());

  await t.test('across: the picture as high as the screen, the keys beside it', async () => {
    const page = await phonePage(browser, 844, 390);
    const l = await web.controls(page);
    assert.ok(l.canvas.h >= 351, `the picture is ${l.canvas.h} CSS pixels high`);
    assert.equal(l.canvas.w / l.canvas.h, 4 / 3);
    assert.equal(l.pad.arrangement, 'beside');
    assert.ok(l.pad.x >= l.canvas.right, 'the pad right of the picture');
    checkKeys(l);
    assert.match(l.howto, /tap/i);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('upright: the picture across the whole width, the keys under it', async () => {
    const page = await phonePage(browser, 390, 844);
    const l = await web.controls(page);
    assert.equal(l.canvas.w, 390);
    assert.equal(l.canvas.x, 0);
    assert.equal(l.canvas.y, 0, 'the picture at the top');
    assert.equal(l.pad.arrangement, 'below');
    assert.ok(l.pad.y >= l.canvas.bottom && l.pad.y - l.canvas.bottom < 1, 'the pad right under the picture');
    checkKeys(l);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('gestures on the picture are the game\'s: no scroll, no zoom, no menu, no selection', async () => {
    const page = await phonePage(browser, 390, 844);
    const style = await page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('canvas'));
      return { touchAction: s.touchAction, userSelect: s.userSelect || s.webkitUserSelect,
        rendering: s.imageRendering };
    });
    assert.equal(style.touchAction, 'none');
    assert.equal(style.userSelect, 'none');
    assert.equal(style.rendering, 'pixelated');
    const menuKept = await page.evaluate(() => {
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      return !document.getElementById('canvas').dispatchEvent(e);
    });
    assert.ok(menuKept, 'a long press opens no menu on the picture');
    await page.close();
  });
});

test('the pad\'s keys are the keyboard\'s, by touch', { timeout: 180000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  const page = await phonePage(browser, 844, 390);
  const tapKey = async (name) => {
    const l = await web.controls(page);
    const k = l.keys.find((b) => b.name.startsWith(name));
    assert.ok(k, `a key "${name}"`);
    await page.touchscreen.tap(k.x + k.w / 2, k.y + k.h / 2);
  };

  // Any key ends the title and the letter.
  await tapKey('Centre');
  await web.waitForPhase(page, 'notice');
  for (let tries = 0; tries < 200; ++tries) {
    if (await page.evaluate(() => window.pipelink.status.phase) === 'level') break;
    await tapKey('Centre');
    await new Promise((r) => setTimeout(r, 250));
  }
  await web.waitForPhase(page, 'level');
  // Keys typed while the board is revealed are dropped; the play loop runs
  // once the clock moves.
  await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
  await tapKey('Sound');
  await web.waitUntil(page, 'sound on', () => window.pipelink.status.soundOn);
  await tapKey('Sound');
  await web.waitUntil(page, 'sound off', () => !window.pipelink.status.soundOn);
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.tagName);
  assert.notEqual(focused, 'BUTTON', 'a key of the pad takes no focus');
  // End asks first: the second tap ends the game.
  await tapKey('End');
  await tapKey('Tap again');
  await web.waitForPhase(page, 'closing');
  assert.deepEqual(page.problems, []);
});

// ---- Gestures against the headless machine's keys --------------------------

function mismatch(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
  return n;
}

// The first level of the seed on the headless machine, passed into by two
// keys: when its clock starts, its cursor, and a cell of another link with
// the arrows that lead there.
function firstLevel(dir) {
  const keys = path.join(dir, 'start.keys');
  const dump = path.join(dir, 'start.json');
  fs.writeFileSync(keys, '20000 space\n40000 space\n');
  web.replay(['--seed', String(kSeed), '--keys', keys, '--until', '50001', '--dump', `50000:${dump}`]);
  const j = JSON.parse(fs.readFileSync(dump, 'utf8'));
  assert.equal(j.phase, 'level');
  // 122 of the 125 passes a second tick (see the play loop), each 0.0044.
  const ticks = Math.round((100 - j.TimeLeft) / j.board.TimeRate);
  const started = 50000 - Math.round(ticks * 1000 / 122);
  const cells = j.board.cells;
  const link = cells[j.CursorX][j.CursorY].LinkId;
  let target = null;
  for (let x = j.board.Width; x >= 1 && !target; --x)
    for (let y = j.board.Height; y >= 1 && !target; --y)
      if (cells[x][y].LinkId !== 0 && cells[x][y].LinkId !== link) target = { x, y };
  const arrows = [];
  for (let x = j.CursorX; x !== target.x; x += Math.sign(target.x - x)) arrows.push(target.x > x ? 'right' : 'left');
  for (let y = j.CursorY; y !== target.y; y += Math.sign(target.y - y)) arrows.push(target.y > y ? 'down' : 'up');
  const s = j.CellSize;
  return {
    started, target, arrows,
    pixel: { x: 9 + j.BoardOriginX + j.HalfShiftX + (target.x - 1) * s + Math.floor(s / 2),
             y: 27 + j.BoardOriginY + j.HalfShiftY + (target.y - 1) * s + Math.floor(s / 2) },
  };
}

// The headless machine's play area a second after the keys, given soon after
// the level's clock starts (the pipes are as wide as the page's then).
function headlessAfter(dir, level, keys, name) {
  const script = path.join(dir, `${name}.keys`);
  const shot = path.join(dir, `${name}.png`);
  let text = '20000 space\n40000 space\n';
  let at = level.started + 300;
  for (const k of keys) text += `${at += 20} ${k}\n`;
  fs.writeFileSync(script, text);
  web.replay(['--seed', String(kSeed), '--keys', script, '--until', String(at + 1001), '--shot', `${at + 1000}:${shot}`]);
  return shot;
}

// Waits until the page's play area is the headless machine's, or gives the
// fewest pixels it ever differed by.
async function matchPlayArea(page, want, ms = 3000) {
  let best = -1;
  const end = Date.now() + ms;
  while (best !== 0 && Date.now() < end) {
    const n = mismatch(want, await web.readCanvas(page, kPlayArea));
    if (best < 0 || n < best) best = n;
    if (n !== 0) await new Promise((r) => setTimeout(r, 30));
  }
  return best;
}

// A screen pixel of the picture, in the page's CSS pixels.
async function onPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.x, y: b.y, w: b.width, h: b.height };
  });
  return { x: r.x + (x + 0.5) * r.w / 640, y: r.y + (y + 0.5) * r.h / 480 };
}

// Taps (or clicks) the picture until the game is in play, its clock running.
async function intoTheLevel(page, press) {
  await press(320, 240);
  await web.waitForPhase(page, 'notice');
  for (let tries = 0; tries < 200; ++tries) {
    if (await page.evaluate(() => window.pipelink.status.phase) === 'level') break;
    await press(320, 240);
    await new Promise((r) => setTimeout(r, 250));
  }
  await web.waitForPhase(page, 'level');
  await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
}

async function folder(t) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pipelink-web-touch-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

for (const [w, h] of [[844, 390], [390, 844]]) {
  test(`by touch alone on ${w}x${h}: taps pass the title and the letter, a first tap on another link moves the ` +
       'cursor there and a second turns it, as the keys do', { timeout: 240000 }, async (t) => {
    const dir = await folder(t);
    const level = firstLevel(dir);
    const browser = await web.launch();
    t.after(() => browser.close());
    const page = await phonePage(browser, w, h, `?seed=${kSeed}`);
    const wantMoved = await web.readPng(page, headlessAfter(dir, level, level.arrows, 'moved'), kPlayArea);
    const wantTurned = await web.readPng(page, headlessAfter(dir, level, [...level.arrows, 'f'], 'turned'), kPlayArea);
    assert.ok(mismatch(wantMoved, wantTurned) > 0, 'the turn shows');
    const tap = async (x, y) => {
      const p = await onPage(page, x, y);
      await page.touchscreen.tap(p.x, p.y);
    };
    await intoTheLevel(page, tap);
    await tap(level.pixel.x, level.pixel.y);
    await web.waitUntil(page, 'the cursor on the cell', (c) =>
      window.pipelink.status.cursorX === c.x && window.pipelink.status.cursorY === c.y, level.target);
    assert.equal(await matchPlayArea(page, wantMoved), 0, 'pixels differ after the first tap');
    await tap(level.pixel.x, level.pixel.y);
    assert.equal(await matchPlayArea(page, wantTurned), 0, 'pixels differ after the second tap');
    assert.deepEqual(page.problems, []);
  });
}

test('by the mouse on the page: a click passes the title and the letter, and one on another link turns it as ' +
     'the arrows and F do', { timeout: 240000 }, async (t) => {
  const dir = await folder(t);
  const level = firstLevel(dir);
  const browser = await web.launch();
  t.after(() => browser.close());
  const page = await web.openPage(browser, { width: 1280, height: 1000 });
  await page.goto(web.pageUrl + `?seed=${kSeed}`);
  await web.waitForFrameIn(page, 'title');
  const wantTurned = await web.readPng(page, headlessAfter(dir, level, [...level.arrows, 'f'], 'clicked'), kPlayArea);
  const click = async (x, y, options) => {
    const p = await onPage(page, x, y);
    await page.mouse.click(p.x, p.y, options);
  };
  await intoTheLevel(page, click);
  await click(level.pixel.x, level.pixel.y);
  assert.equal(await matchPlayArea(page, wantTurned), 0, 'pixels differ after the click');
  // The wheel zooms in as + does; a right click elsewhere turns back as D.
  const size = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
  assert.equal(size, 1280);
  const before = await web.readCanvas(page, kPlayArea);
  const p = await onPage(page, 320, 240);
  await page.mouse.move(p.x, p.y);
  await page.mouse.wheel({ deltaY: -100 });
  await web.waitUntil(page, 'the wheel to zoom', (b) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(9, 27, 622, 417).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] !== b[i] || d[i + 1] !== b[i + 1] || d[i + 2] !== b[i + 2]) return true;
    return false;
  }, before);
  assert.deepEqual(page.problems, []);
});

test('a whole level by touch alone, sound and hints included', { timeout: 300000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  const page = await phonePage(browser, 844, 390, `?seed=${kSeed}`);
  const tap = async (x, y) => {
    const p = await onPage(page, x, y);
    await page.touchscreen.tap(p.x, p.y);
  };
  const tapKey = async (name) => {
    const l = await web.controls(page);
    const k = l.keys.find((b) => b.name.startsWith(name));
    await page.touchscreen.tap(k.x + k.w / 2, k.y + k.h / 2);
  };
  await intoTheLevel(page, tap);
  await tapKey('Sound');
  await web.waitUntil(page, 'sound on', () => window.pipelink.status.soundOn);
  const tonesBefore = await page.evaluate(() => window.pipelink.tones.length);
  // A tap picks the link in the middle, a second turns it with a click (or,
  // on a fixed cell, the refusal's buzz).
  await tap(320, 240);
  await tap(320, 240);
  const tone = await web.waitUntil(page, 'a sound of the turn',
    (n) => window.pipelink.tones.length > n && window.pipelink.tones[n].hz, tonesBefore);
  assert.ok(tone === 400 || tone === 100, `a click or a buzz, not ${tone} Hz`);
  // Hints from the entry until the pipe runs through: the next level starts.
  for (let i = 0; i < 400; ++i) {
    if (await page.evaluate(() => window.pipelink.status.level) >= 2) break;
    await tapKey('Hint');
    await new Promise((r) => setTimeout(r, 150));
  }
  await web.waitUntil(page, 'the next level', () => window.pipelink.status.level >= 2, undefined, 120000);
  assert.deepEqual(page.problems, []);
});
