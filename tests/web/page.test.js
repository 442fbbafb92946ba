// The page in a real browser, played as a new player would: the title, a key,
// the notice, a level, sound, the cursor, a hidden tab, Esc, the closing
// screen, the end and another game. Every wait is on what the page shows or
// tells, never a fixed sleep.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./browser');

// The key legend along the bottom: drawn from constants, so the same on
// every machine whatever the random numbers did.
const kLegend = { x: 0, y: 440, w: 640, h: 40 };
const kScreen = { x: 0, y: 0, w: 640, h: 480 };

function mismatch(a, b) {
  let n = 0;
  let first = -1;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (first < 0) first = i / 4;
      n++;
    }
  }
  return { n, first };
}

function isBlack(rgba) {
  for (let i = 0; i < rgba.length; i += 4) if (rgba[i] || rgba[i + 1] || rgba[i + 2]) return false;
  return true;
}

// The headless machine's picture at a moment of a seeded run with the given
// keys, checked to be in the phase the test means.
function headlessShot(dir, { seed, keys, at, phase }) {
  const script = path.join(dir, `${phase}.keys`);
  const shot = path.join(dir, `${phase}.png`);
  const dump = path.join(dir, `${phase}.json`);
  fs.writeFileSync(script, keys);
  web.replay(['--seed', String(seed), '--keys', script, '--until', String(at + 1), '--shot', `${at}:${shot}`,
    '--dump', `${at}:${dump}`]);
  assert.equal(JSON.parse(fs.readFileSync(dump, 'utf8')).phase, phase);
  return shot;
}

test('the page plays the game from the title to its end', { timeout: 300000 }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-');
  const page = await web.openPage(browser);
  // Every keydown's fate, seen after the page's own handler.
  await page.evaluateOnNewDocument(() => {
    window.keyLog = [];
    window.addEventListener('keydown', (e) => window.keyLog.push({ code: e.code, prevented: e.defaultPrevented }));
  });
  await page.goto(web.pageUrl);

  await t.test('the title appears', async () => {
    await web.waitForFrameIn(page, 'title');
    await web.waitUntil(page, 'the title picture', () => {
      const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
      for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) return true;
      return false;
    });
    const css = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.getBoundingClientRect().width, rendering: getComputedStyle(c).imageRendering };
    });
    assert.equal(css.w, 1280, 'a 1280x1000 page shows the 640x480 screen twice as large');
    assert.equal(css.rendering, 'pixelated');
  });

  await t.test('a key ends the title and the notice looks as the headless machine draws it', async () => {
    // A key ends the title as soon as it can, and the notice waits for the next one.
    const shot = headlessShot(dir, { seed: 1, keys: '100 enter\n', at: 20000, phase: 'notice' });
    const wantLegend = await web.readPng(page, shot, kLegend);
    const wantScreen = await web.readPng(page, shot, kScreen);
    assert.ok(!isBlack(wantLegend), 'the legend region has a picture');
    await page.keyboard.press('Enter');
    // The legend is drawn before the notice begins (drawing takes its time,
    // so its frames may go out before the phase turns).
    await web.waitForPhase(page, 'notice');
    let m = mismatch(wantLegend, await web.readCanvas(page, kLegend));
    for (const deadline = Date.now() + web.kWaitMs; m.n !== 0 && Date.now() < deadline;) {
      await new Promise((r) => setTimeout(r, 50));
      m = mismatch(wantLegend, await web.readCanvas(page, kLegend));
    }
    assert.equal(m.n, 0, `${m.n} legend pixels differ, the first at ` +
      `(${m.first % kLegend.w}, ${kLegend.y + Math.floor(m.first / kLegend.w)})`);
    // The letter comes a moment later; once written, nothing on the screen
    // depended on the random numbers either.
    const same = await page.evaluate((want, waitMs) => new Promise((resolve) => {
      const ctx = document.getElementById('canvas').getContext('2d');
      const deadline = performance.now() + waitMs;
      const look = () => {
        const d = ctx.getImageData(0, 0, 640, 480).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] !== want[i] || d[i + 1] !== want[i + 1] || d[i + 2] !== want[i + 2]) n++;
        if (n === 0 || performance.now() > deadline) resolve(n);
        else requestAnimationFrame(look);
      };
      look();
    }), wantScreen, web.kWaitMs);
    assert.equal(same, 0, `${same} pixels of the notice screen differ from the headless machine's`);

    // On the page each pixel is a sharp 2x2 block, no blur at the edges.
    await web.waitUntil(page, 'the full screen button out of the way',
      () => getComputedStyle(document.getElementById('full')).visibility === 'hidden');
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    const png = path.join(dir, 'page.png');
    await page.screenshot({ path: png, clip: box });
    const seen = await web.readPng(page, png, { x: 0, y: 0, w: 1280, h: 960 });
    let blurred = 0;
    let where = '';
    for (let y = 0; y < 960; y++) {
      for (let x = 0; x < 1280; x++) {
        const s = 4 * (y * 1280 + x);
        const w = 4 * ((y >> 1) * 640 + (x >> 1));
        if (seen[s] === wantScreen[w] && seen[s + 1] === wantScreen[w + 1] && seen[s + 2] === wantScreen[w + 2]) continue;
        if (!blurred++) where = ` (the first at ${x}, ${y})`;
      }
    }
    assert.equal(blurred, 0, `${blurred} of the page's pixels are not their screen pixel's colour${where}`);
  });

  await t.test('a key ends the notice and a level starts', async () => {
    await page.keyboard.press('Space');
    await web.waitForPhase(page, 'level');
    // The play loop runs once the clock moves.
    await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
  });

  await t.test('F8 then F makes a 4 ms click', async () => {
    // Every game starts with sound off, and the page has no audio running for it.
    assert.equal(await page.evaluate(() => window.pipelink.audioState), 'none');
    const before = await page.evaluate(() => window.pipelink.tones.length);
    await page.keyboard.press('F8');
    await web.waitUntil(page, 'sound on', () => window.pipelink.status.soundOn);
    await page.keyboard.press('KeyF');
    const tones = await web.waitUntil(page, 'a tone and its end', (n) => {
      const t = window.pipelink.tones.slice(n);
      return t.length >= 2 ? t : null;
    }, before);
    // A link under the cursor turns with a click; the cursor on a fixed
    // piece buzzes instead. Either way the tone ends as long after it began
    // as the game asked.
    const [on, off] = tones;
    assert.ok(on.hz === 400 || on.hz === 100, `a click or a buzz, not ${on.hz} Hz`);
    assert.equal(off.hz, 0);
    if (on.hz === 400) assert.equal(off.atMs - on.atMs, 4);
    const audio = await page.evaluate(() => ({ unlocked: window.pipelink.audioUnlocked, started: window.pipelink.audioStarted }));
    assert.ok(audio.unlocked, 'the key that switched sound on let the page make sound');
    assert.equal(audio.started, 1, 'the tone went to the audio graph');
    // Sound off again: the audio clock rests.
    await page.keyboard.press('F8');
    await web.waitUntil(page, 'sound off', () => !window.pipelink.status.soundOn);
    await web.waitUntil(page, 'the audio suspended', () => window.pipelink.audioState === 'suspended');
  });

  await t.test('arrows move the cursor', async () => {
    const start = await page.evaluate(() => window.pipelink.status);
    await page.keyboard.press('ArrowRight');
    const moved = await web.waitUntil(page, 'the cursor to move right',
      (x) => window.pipelink.status.cursorX !== x && window.pipelink.status, start.cursorX);
    assert.equal(moved.cursorY, start.cursorY);
    await page.keyboard.press('ArrowLeft');
    await web.waitUntil(page, 'the cursor back', (x) => window.pipelink.status.cursorX === x, start.cursorX);
    await page.keyboard.press('ArrowDown');
    const down = await web.waitUntil(page, 'the cursor to move down',
      (y) => window.pipelink.status.cursorY !== y && window.pipelink.status, start.cursorY);
    assert.equal(down.cursorX, start.cursorX);
  });

  await t.test('Alt+Enter and the button turn full screen on and off', async () => {
    const cursor = await page.evaluate(() => window.pipelink.status.cursorX);
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await web.waitUntil(page, 'full screen', () => document.fullscreenElement !== null);
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await web.waitUntil(page, 'full screen to end', () => document.fullscreenElement === null);
    await page.mouse.move(5, 5);
    await page.click('#full');
    await web.waitUntil(page, 'full screen from the button', () => document.fullscreenElement !== null);
    await page.click('#full');
    await web.waitUntil(page, 'full screen to end again', () => document.fullscreenElement === null);
    assert.equal(await page.evaluate(() => window.pipelink.status.cursorX), cursor);
  });

  await t.test('the game keys do not scroll or reload the page; F12 stays the browser\'s', async () => {
    await page.keyboard.press('F12');
    const log = await page.evaluate(() => window.keyLog);
    const fate = (code) => log.filter((k) => k.code === code).map((k) => k.prevented);
    for (const code of ['Space', 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'F8', 'KeyF']) {
      assert.ok(fate(code).length > 0 && fate(code).every((p) => p), `${code} was kept from the page`);
    }
    assert.deepEqual(fate('F12'), [false]);
  });

  await t.test('a hidden page stands still and goes on where it was', async () => {
    const other = await browser.newPage();
    await other.bringToFront();
    await web.waitUntil(page, 'the page hidden', () => document.hidden);
    const hiddenAt = await page.evaluate(() => window.pipelink.status.timeLeft);
    // A second that nobody sees, measured by the other page's own clock.
    await other.evaluate(() => new Promise((r) => setTimeout(r, 1000)));
    const stillAt = await page.evaluate(() => window.pipelink.status.timeLeft);
    await page.bringToFront();
    await other.close();
    await web.waitUntil(page, 'the clock running again', (v) => window.pipelink.status.timeLeft < v, stillAt);
    const rate = await page.evaluate(() => window.pipelink.status.timeRate);
    // At most the few passes between the hiding and the page noticing it.
    assert.ok(hiddenAt - stillAt <= 3 * rate + 1e-9, `the clock ran ${(hiddenAt - stillAt) / rate} ticks while hidden`);
  });

  await t.test('Esc, the closing screen, a key: the game ends and the page offers another', async () => {
    await page.keyboard.press('Escape');
    await web.waitForFrameIn(page, 'closing');
    await page.keyboard.press('Space');
    await web.waitUntil(page, 'the end', () => window.pipelink.ended !== null);
    assert.equal(await page.evaluate(() => window.pipelink.status.phase), 'ended');
    assert.equal(await page.evaluate(() => window.pipelink.ended.code), 0);
    const shown = await page.evaluate(() => !document.getElementById('ended').hidden &&
      document.activeElement === document.getElementById('again'));
    assert.ok(shown, 'the end is said and "Play again" has the focus');
    assert.ok(isBlack(await web.readCanvas(page, { x: 0, y: 0, w: 640, h: 480 })), 'graphics closed');
    await page.keyboard.press('Enter');
    await web.waitForFrameIn(page, 'title');
  });

  assert.deepEqual(page.problems, []);
});

test('a browser without WebAssembly gets a message, not a blank page', { timeout: 120000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  const page = await web.openPage(browser);
  await page.evaluateOnNewDocument(() => {
    delete window.WebAssembly;
  });
  await page.goto(web.pageUrl);
  await web.waitUntil(page, 'the message', () => !document.getElementById('nowasm').hidden);
  assert.equal(await page.evaluate(() => window.pipelink.status.phase), 'no-wasm');
});

// ?seed=N plays the boards of that seed: the page's first level is the one
// the headless machine shows for it, though the title and the letter were
// watched for other lengths of time. Compared while the clock is nearly
// full, before the pipe channel narrows. The number is read as --seed reads
// it, whatever its length.
test('?seed=N gives the page the board the headless machine shows for N', { timeout: 360000 }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-seed-');
  const kPlayArea = { x: 9, y: 27, w: 622, h: 417 };
  const cases = [
    { address: '?seed=5', seed: 5 },
    { address: '?seed=' + '0'.repeat(34) + '1', seed: 1 },
  ];
  for (const c of cases) {
    await t.test(c.address, async () => {
      const shot = headlessShot(dir, { seed: c.seed, keys: '11000 space\n14000 space\n17000 space\n',
        at: 25000, phase: 'level' });

      const page = await web.openPage(browser);
      await page.goto(web.pageUrl + c.address);
      const want = await web.readPng(page, shot, kPlayArea);
      // "x" ends the title and the letter and does nothing in a level. The
      // letter reads one key before it is written and ends on the next.
      await web.waitForPhase(page, 'title');
      await page.keyboard.press('x');
      await web.waitForPhase(page, 'notice');
      for (const deadline = Date.now() + web.kWaitMs; Date.now() < deadline;) {
        if (await page.evaluate(() => window.pipelink.status.phase) === 'level') break;
        await page.keyboard.press('x');
        await new Promise((r) => setTimeout(r, 250));
      }
      await web.waitForPhase(page, 'level');
      let best = -1;
      for (const deadline = Date.now() + web.kWaitMs; best !== 0 && Date.now() < deadline;) {
        const m = mismatch(want, await web.readCanvas(page, kPlayArea));
        if (best < 0 || m.n < best) best = m.n;
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.equal(best, 0, `${best} pixels of the play area never matched the headless machine's board`);
      assert.deepEqual(page.problems, []);
      assert.equal(await page.evaluate(() => document.getElementById('notes').hidden), true,
        'nothing said about the address');
      await page.close();
    });
  }
});
