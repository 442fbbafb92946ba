// The page on a desktop with a mouse and no touch screen: the pad of the
// commands no gesture gives shows beside the picture, and its keys work by
// the mouse alone.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./browser');

// Headless Chromium has no pointer of its own; a desktop's has a mouse.
const kMouse = '--blink-settings=availablePointerTypes=4,primaryPointerType=4,availableHoverTypes=2,primaryHoverType=2';

test('on a 1280x800 desktop with a mouse the pad shows and its Hint gives a hint', { timeout: 180000 }, async (t) => {
  const browser = await web.launch([kMouse]);
  t.after(() => browser.close());
  const page = await web.openPage(browser, { width: 1280, height: 800 });
  await page.goto(web.pageUrl + '?seed=5&skip-intro');
  await web.waitForFrameIn(page, 'level');

  const l = await web.controls(page);
  assert.ok(l.pad, 'the pad shows');
  assert.equal(l.pad.arrangement, 'beside');
  assert.match(l.howto, /click/i, 'the pad speaks of the mouse');
  // The picture is still as large as the rest of the page allows: most of
  // its height.
  assert.ok(l.canvas.h >= 0.95 * 800, `the picture is ${l.canvas.h} CSS pixels high`);
  const hint = l.keys.find((k) => /^Hint/.test(k.name));
  assert.ok(hint, 'a Hint control');
  assert.ok(hint.shown, 'the Hint control is visible');
  assert.ok(hint.x >= 0 && hint.y >= 0 && hint.right <= l.page.w && hint.bottom <= l.page.h, 'on the screen');
  assert.ok(hint.x >= l.canvas.right, 'beside the picture, not on it');

  // The clock runs down until the hint pays time back (the first hint of
  // seed 5 fixes a piece that was already right).
  await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 99.5);
  const before = await page.evaluate(() => window.pipelink.status.timeLeft);
  await page.mouse.click(hint.x + hint.w / 2, hint.y + hint.h / 2);
  await web.waitUntil(page, 'the hint paying time back', (t0) => window.pipelink.status.timeLeft > t0 + 0.3, before);
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.tagName);
  assert.notEqual(focused, 'BUTTON', 'a key of the pad takes no focus');

  // End asks first, in the mouse's words; the second click ends the game.
  const end = l.keys.find((k) => k.name.startsWith('End'));
  await page.mouse.click(end.x + end.w / 2, end.y + end.h / 2);
  const asked = (await web.controls(page)).keys.find((k) => k.name.startsWith('Click again'));
  assert.ok(asked, 'End asks for a second click');
  await page.mouse.click(end.x + end.w / 2, end.y + end.h / 2);
  await web.waitForPhase(page, 'closing');
  assert.deepEqual(page.problems, []);
});
