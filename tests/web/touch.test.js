// The page on a phone's screen, by touch alone: how the picture and the keys
// are laid out across and upright, and the keys of the pad doing what the
// keyboard's do.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./browser');

// A phone: three device pixels to a CSS pixel, a touch screen, no mouse.
function phone(width, height) {
  return {
    viewport: { width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: width > height },
    userAgent: '',
  };
}

async function phonePage(browser, width, height, query = '') {
  const page = await web.openPage(browser, { width, height });
  await page.emulate(phone(width, height));
  await page.goto(web.pageUrl + query);
  await web.waitForFrameIn(page, 'title');
  return page;
}

// Where the picture and the pad's keys are, in CSS pixels.
function layout(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, right: r.right, bottom: r.bottom };
    };
    const pad = document.getElementById('pad');
    return {
      canvas: box(document.getElementById('canvas')),
      pad: pad.hidden ? null : { ...box(pad), arrangement: pad.className },
      howto: document.getElementById('howto').textContent,
      keys: [...pad.querySelectorAll('button')].map((b) => ({ ...box(b), name: b.textContent.trim() })),
      page: { w: document.documentElement.clientWidth, h: document.documentElement.clientHeight },
    };
  });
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
    const l = await layout(page);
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
    const l = await layout(page);
    assert.equal(l.canvas.w, 390);
    assert.equal(l.canvas.x, 0);
    assert.equal(l.pad.arrangement, 'below');
    assert.ok(l.pad.y >= l.canvas.bottom, 'the pad under the picture');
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

  await t.test('with a mouse on a large screen the pad stays away and the picture keeps its whole pixels', async () => {
    const page = await web.openPage(browser, { width: 1300, height: 1000 });
    await page.goto(web.pageUrl);
    await web.waitForFrameIn(page, 'title');
    const l = await layout(page);
    assert.equal(l.pad, null);
    assert.equal(l.canvas.w, 1280);
    await page.close();
  });
});

test('the pad\'s keys are the keyboard\'s, by touch', { timeout: 180000 }, async (t) => {
  const browser = await web.launch();
  t.after(() => browser.close());
  const page = await phonePage(browser, 844, 390);
  const tapKey = async (name) => {
    const l = await layout(page);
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
  await tapKey('End');
  await web.waitForPhase(page, 'closing');
  assert.deepEqual(page.problems, []);
});
