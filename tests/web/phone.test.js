// The page on a phone as a new player meets it: it fits the notch, starts
// fast, says what its keys do, takes no tap it would lose and ends nothing by
// one stray tap.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./browser');

const phonePage = web.openPhonePage;

// Taps the centre of the element the selector finds.
async function tapOn(page, selector) {
  const r = await page.$eval(selector, (e) => {
    const b = e.getBoundingClientRect();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2, shown: b.width > 0 && b.height > 0 };
  });
  assert.ok(r.shown, `${selector} shows`);
  await page.touchscreen.tap(r.x, r.y);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const status = (page) => page.evaluate(() => window.pipelink.status);

test('the viewport covers the notch, the page neither zooms nor selects, and Full screen stays', { timeout: 60000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  const page = await phonePage(browser, 844, 390);
  await web.waitForFrameIn(page, 'title');
  const seen = await page.evaluate(() => {
    const style = (sel) => {
      const s = getComputedStyle(document.querySelector(sel));
      return { touchAction: s.touchAction, userSelect: s.userSelect || s.webkitUserSelect };
    };
    return {
      viewport: document.querySelector('meta[name=viewport]').content,
      pad: style('#pad'),
      key: style('#keys button'),
    };
  });
  assert.match(seen.viewport, /viewport-fit=cover/);
  // Full screen stays in the pad, where a finger finds it, long after the page opened.
  await sleep(4000);
  const full = await page.evaluate(() => {
    const b = document.getElementById('full');
    const s = getComputedStyle(b);
    return { inPad: document.getElementById('pad').contains(b), shown: s.visibility === 'visible' && s.opacity === '1',
      h: b.getBoundingClientRect().height };
  });
  assert.deepEqual(full, { inPad: true, shown: true, h: full.h });
  assert.ok(full.h >= 40, `the Full screen control is ${full.h} CSS px high`);
  for (const [what, s] of Object.entries({ pad: seen.pad, key: seen.key })) {
    assert.equal(s.touchAction, 'manipulation', `no double-tap zoom on the ${what}`);
    assert.equal(s.userSelect, 'none', `no selection on the ${what}`);
  }
  assert.deepEqual(page.problems, []);
});

for (const [w, h] of [[844, 390], [390, 844]]) {
  test(`on ${w}x${h} Skip on the title goes straight to a running level`, { timeout: 120000 }, async (t) => {
    const browser = await web.launch();
    t.after(() => browser.close());
    const page = await phonePage(browser, w, h);
    await web.waitForFrameIn(page, 'title');
    const start = Date.now();
    await Promise.all([page.waitForNavigation({ timeout: 30000 }), tapOn(page, '#skip')]);
    // Every phase the page goes through once it is opened again: the title
    // and the letter must not come back before the clock runs.
    const phases = new Set();
    for (;;) {
      const now = await page.evaluate(() => window.pipelink && window.pipelink.status &&
        { phase: window.pipelink.status.phase, timeLeft: window.pipelink.status.timeLeft }).catch(() => null);
      if (now && now.phase) phases.add(now.phase);
      if (now && now.phase === 'level' && now.timeLeft < 100) break;
      assert.ok(Date.now() - start < 30000, `no running level 30 s after Skip; phases ${[...phases]}`);
      await sleep(50);
    }
    const took = Date.now() - start;
    // The time is the machine's as much as the page's: said, not held to a bound.
    t.diagnostic(`${took} ms from Skip to a running clock`);
    assert.deepEqual([...phases].filter((p) => p === 'title' || p === 'notice'), [],
      `after Skip the page went through ${[...phases]}`);
    assert.equal(await page.$eval('#skip', (e) => e.hidden), true, 'no Skip once a level runs');
    assert.deepEqual(page.problems, []);
  });
}

test('End and Give up ask first: one tap changes nothing, a second soon after acts, the keyboard\'s at once',
  { timeout: 180000 }, async (t) => {
    const browser = await web.launch();
    t.after(() => browser.close());
    const page = await phonePage(browser, 390, 844, '?skip-intro&seed=3');
    await web.waitForPhase(page, 'level');
    await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
    const level = (await status(page)).level;
    const endKey = '#keys button[data-key=Escape]', giveUpKey = '#keys button[data-key=F1]';

    for (const key of [endKey, giveUpKey]) {
      await tapOn(page, key);
      const asking = await page.$eval(key, (b) => b.textContent);
      assert.match(asking, /again/i, 'the key asks for a second tap');
      await sleep(1000);
      const s = await status(page);
      assert.equal(s.phase, 'level', 'one tap does not end the game');
      assert.equal(s.level, level, 'one tap does not give up the level');
      // Left alone, it stops asking.
      await web.waitUntil(page, 'the key to stop asking', (k) =>
        !document.querySelector(k).classList.contains('asking'), key, 6000);
    }
    // A tap long after the first one asks again rather than acting.
    await tapOn(page, giveUpKey);
    await sleep(500);
    assert.equal((await status(page)).level, level);
    await tapOn(page, giveUpKey);
    await web.waitUntil(page, 'the next level', (n) => window.pipelink.status.level === n + 1, level);

    // The keyboard's F1 and Esc act at once, as the game has them.
    await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
    await page.keyboard.press('F1');
    await web.waitUntil(page, 'F1 giving up', (n) => window.pipelink.status.level === n + 2, level);
    await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
    await page.keyboard.press('Escape');
    await web.waitForPhase(page, 'closing');
    assert.deepEqual(page.problems, []);
  });

test('the hint keys say what a hint costs and gives, and what each one fixes', { timeout: 60000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  const page = await phonePage(browser, 844, 390);
  await web.waitForFrameIn(page, 'title');
  const words = await page.evaluate(() => ({
    howto: document.getElementById('howto').textContent,
    hints: [...document.querySelectorAll('#keys button')].filter((b) => /hint/i.test(b.textContent))
      .map((b) => ({ label: b.firstChild.nodeValue.trim(), key: b.dataset.key })),
  }));
  assert.match(words.howto, /fixes one piece: pays time back if it was right, costs time if it was wrong/);
  assert.deepEqual(words.hints.map((h) => h.key), ['a', 'A', 'r']);
  assert.equal(new Set(words.hints.map((h) => h.label)).size, 3);
  for (const h of words.hints) assert.match(h.label, /^Hint: \S+ (piece|from cursor)$/, `"${h.label}" says what it fixes`);
  assert.deepEqual(page.problems, []);
});

// The words as text: where the 8x8 letters would be under 10 CSS px, each
// line of the screen beside the picture, at 12 CSS px or more.
async function wordsShown(page) {
  return page.evaluate(() => {
    const box = document.getElementById('words');
    const b = box.getBoundingClientRect();
    return {
      hidden: box.hidden,
      lines: [...box.querySelectorAll('p')].map((p) => {
        const r = p.getBoundingClientRect();
        return { text: p.textContent, px: parseFloat(getComputedStyle(p).fontSize),
          seen: r.top >= b.top && r.top < b.bottom && r.bottom <= innerHeight && r.right <= innerWidth };
      }),
    };
  });
}

for (const [w, h] of [[844, 390], [390, 844]]) {
  test(`on ${w}x${h} the letter, the legend and the closing lines are text of 12 CSS px beside the picture`,
    { timeout: 180000 }, async (t) => {
      const browser = await web.launch();
      t.after(() => browser.close());
      const page = await phonePage(browser, w, h, '?seed=3');
      await web.waitForFrameIn(page, 'title');
      assert.equal((await wordsShown(page)).hidden, true, 'the title has no words to show');
      await page.keyboard.press('Enter');
      await web.waitForPhase(page, 'notice');
      await web.waitUntil(page, 'the letter beside the picture', () => !document.getElementById('words').hidden);
      const letter = await wordsShown(page);
      assert.equal(letter.lines[0].text, 'Subject: What it is...');
      assert.ok(letter.lines[0].px >= 12, `the letter's first line at ${letter.lines[0].px} CSS px`);
      assert.ok(letter.lines[0].seen, 'the first line in sight');
      assert.equal(letter.lines.length, 24, 'every line of the letter');
      assert.equal(letter.lines.at(-1).text, 'KipP');

      await page.keyboard.press('Enter');
      await web.waitUntil(page, 'the clock running', () => window.pipelink.status.phase === 'level' &&
        window.pipelink.status.takesKeys && window.pipelink.status.timeLeft < 100);
      const legend = await wordsShown(page);
      assert.match(legend.lines[0].text, /fixes one piece/, 'how to play by touch first');
      assert.deepEqual(legend.lines.slice(1, 3).map((l) => l.text), ['tap a piece: CursoR', 'tap it again; two fingers: back: FliPLinK']);
      assert.ok(legend.lines.every((l) => l.px >= 12));
      assert.ok(!legend.lines.some((l) => /Arrow keys|Num Lock|Spacebar/.test(l.text)), 'no keys a phone lacks');

      await page.keyboard.press('Escape');
      await web.waitForPhase(page, 'closing');
      await web.waitUntil(page, 'the closing lines', () => document.querySelector('#words p') &&
        document.querySelector('#words p').textContent === '4 Wenna');
      const closing = await wordsShown(page);
      assert.equal(closing.lines.length, 9);
      assert.ok(closing.lines.every((l) => l.px >= 12));
      assert.deepEqual(page.problems, []);
    });
}

test('the pad takes nothing while a board appears, and takes keys again once its clock runs', { timeout: 120000 },
  async (t) => {
    const browser = await web.launch();
    t.after(() => browser.close());
    const page = await phonePage(browser, 844, 390, '?skip-intro&seed=3');
    const pad = () => page.$$eval('#keys button', (bs) => bs.map((b) => b.getAttribute('aria-disabled')));
    const sound = '#keys button[data-key=F8]';
    for (const level of [1, 2]) {
      await web.waitUntil(page, 'the board appearing', (n) => window.pipelink.status.phase === 'level' &&
        window.pipelink.status.level === n && !window.pipelink.status.takesKeys, level);
      assert.ok((await pad()).every((a) => a === 'true'), `level ${level}: every key aria-disabled`);
      await tapOn(page, sound);
      await web.waitUntil(page, 'the clock running', () => window.pipelink.status.takesKeys &&
        window.pipelink.status.timeLeft < 100);
      assert.ok((await pad()).every((a) => a === null), `level ${level}: the keys taking again`);
      const s = await status(page);
      assert.equal(s.soundOn, level === 2, 'the tap while the board appeared did nothing');
      await tapOn(page, sound);
      await web.waitUntil(page, 'a tap acting as its key', (on) => window.pipelink.status.soundOn === on, level === 1);
      if (level === 1) await page.keyboard.press('F1');
    }
    assert.deepEqual(page.problems, []);
  });

test('the screen is kept awake while a level runs, and given back on the title and the closing screen',
  { timeout: 120000 }, async (t) => {
    const browser = await web.launch();
    t.after(() => browser.close());
    const page = await phonePage(browser, 844, 390, '?seed=3');
    const awake = () => page.evaluate(() => window.pipelink.awake);
    await web.waitForFrameIn(page, 'title');
    assert.equal(await awake(), false, 'the title');
    await tapOn(page, '#skip');
    await web.waitUntil(page, 'a level', () => window.pipelink && window.pipelink.status.phase === 'level');
    await web.waitUntil(page, 'the screen kept awake', () => window.pipelink.awake);
    await web.waitUntil(page, 'the clock running', () => window.pipelink.status.takesKeys &&
      window.pipelink.status.timeLeft < 100);
    await page.keyboard.press('Escape');
    await web.waitForPhase(page, 'closing');
    await web.waitUntil(page, 'the lock given back', () => !window.pipelink.awake);
    assert.deepEqual(page.problems, []);
  });
