// A wheel turned absurdly far in one event: the page hands the game a zoom's
// worth of steps and goes on answering. How long it took to answer is
// measured and told (a figure, not a bound: the machine may be loaded).
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./browser');

// Turns the wheel over the picture by deltaY and waits for the game's next
// word about itself and the frame after it; the milliseconds that took.
function wheelAndAnswer(page, deltaY) {
  return page.evaluate((deltaY) => new Promise((resolve) => {
    const canvas = document.getElementById('canvas');
    const r = canvas.getBoundingClientRect();
    const t0 = performance.now();
    canvas.dispatchEvent(new WheelEvent('wheel', {
      deltaY, deltaMode: 0, clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true,
      cancelable: true,
    }));
    const check = () => {
      if (window.pipelink.status.atMs > t0) resolve(performance.now() - t0);
      else requestAnimationFrame(check);
    };
    requestAnimationFrame(check);
  }), deltaY);
}

test('a wheel delta of 1e12 leaves the page answering', { timeout: 120000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-wheel-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?seed=3&skip-intro&instant-drawing');
  await web.waitForFrameIn(page, 'level');
  // The play loop runs once the clock moves.
  await web.waitUntil(page, 'the clock running', () => window.pipelink.status.timeLeft < 100);
  const steps = () => page.evaluate(() => window.pipelink.wheelSteps);
  const notch = await wheelAndAnswer(page, -100);
  assert.equal(await steps(), 1, 'a notch is a step');
  const answers = [];
  for (const deltaY of [-1e12, 1e12, -Number.MAX_VALUE, 1e308]) {
    const before = await steps();
    answers.push(await wheelAndAnswer(page, deltaY));
    assert.ok(await steps() - before <= 10, `${deltaY} gave the game ${await steps() - before} steps`);
  }
  t.diagnostic(`answered ${notch.toFixed(1)} ms after one notch; after huge deltas ` +
    answers.map((ms) => ms.toFixed(1)).join(', ') + ' ms');

  // The keys still move the cursor at once, and nothing went wrong.
  const before = await page.evaluate(() => window.pipelink.status.cursorX);
  await page.keyboard.press('ArrowRight');
  await web.waitUntil(page, 'the cursor moved', (x) => window.pipelink.status.cursorX !== x, before);
  assert.equal(await page.evaluate(() => window.pipelink.status.phase), 'level');
  assert.deepEqual(page.problems, []);
});
