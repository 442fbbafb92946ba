// Headless Chromium around the page: start it, wait on what the page tells,
// read the canvas. Shared by the page's tests and its benchmark.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const pagePath = process.env.PIPELINK_PAGE || path.join(root, 'build-web', 'pipelink.html');
// The folder for a static host, and the page the compiler linked, which the
// layout turns into that folder.
const siteDir = path.join(root, 'build-web');
const linkedPagePath = path.join(root, 'build-web-cmake', 'pipelink.html');
const pageUrl = 'file://' + pagePath;
const replayPath = process.env.PIPELINK_REPLAY || path.join(root, 'build', 'pipelink-replay');
const chromiumPath = process.env.CHROMIUM || '/usr/lib/chromium/chromium';

// Generous: a 2-core machine running the native tests beside us may be slow,
// and a wait ends as soon as its condition holds.
const kWaitMs = 60000;

async function launch(extraArgs = []) {
  const args = ['--mute-audio', ...extraArgs];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args,
    protocolTimeout: 120000,
  });
}

async function openPage(browser, { width = 1280, height = 1000 } = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(m.text());
  });
  await page.setViewport({ width, height });
  page.problems = problems;
  return page;
}

// A browser and a scratch folder for one test, both gone after it.
async function browserAndFolder(t, prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });
  return { browser, dir };
}

// Waits until fn (run in the page with arg) gives something truthy, and
// returns it; fails naming what it waited for, with the game's status.
async function waitUntil(page, what, fn, arg, timeout = kWaitMs) {
  try {
    const handle = await page.waitForFunction(fn, { timeout, polling: 'raf' }, arg);
    return await handle.jsonValue();
  } catch (e) {
    let status = '(unreadable)';
    try {
      status = JSON.stringify(await page.evaluate(() => window.pipelink && window.pipelink.status));
    } catch (_) {}
    throw new Error(`waiting for ${what}: ${e.message}; game status ${status}; page errors: ${page.problems.join(' | ')}`);
  }
}

function waitForPhase(page, phase) {
  return waitUntil(page, `phase ${phase}`, (p) => window.pipelink.status.phase === p, phase);
}

// A frame shown after the game entered phase: everything drawn before the
// phase began is on the canvas.
function waitForFrameIn(page, phase) {
  return waitUntil(page, `a frame in phase ${phase}`, (p) =>
    window.pipelink.status.phase === p && window.pipelink.frames > window.pipelink.phaseFrames[p], phase);
}

// The canvas's pixels in a rectangle as RGBA bytes (a plain array).
function readCanvas(page, r) {
  return page.evaluate((r) => {
    const c = document.getElementById('canvas').getContext('2d');
    return Array.from(c.getImageData(r.x, r.y, r.w, r.h).data);
  }, r);
}

// A PNG (as the headless machine writes them) decoded by the browser, the
// same rectangle as RGBA bytes.
function readPng(page, file, r) {
  const data = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return page.evaluate(async (data, r) => {
    const img = new Image();
    img.src = data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return Array.from(ctx.getImageData(r.x, r.y, r.w, r.h).data);
  }, data, r);
}

// A phone: three device pixels to a CSS pixel, a touch screen, no mouse.
function phone(width, height) {
  return {
    viewport: { width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: width > height },
    userAgent: '',
  };
}

// The page, at its address plus query, on such a phone.
async function openPhonePage(browser, width, height, query = '') {
  const page = await openPage(browser, { width, height });
  await page.emulate(phone(width, height));
  await page.goto(pageUrl + query);
  return page;
}

// Where the picture, the pad and the pad's keys are, in CSS pixels, and
// whether each shows.
async function controls(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      const s = getComputedStyle(e);
      return { x: r.x, y: r.y, w: r.width, h: r.height, right: r.right, bottom: r.bottom,
        shown: s.visibility === 'visible' && s.display !== 'none' && r.width > 0 };
    };
    const pad = document.getElementById('pad');
    return {
      canvas: box(document.getElementById('canvas')),
      pad: pad.hidden ? null : { ...box(pad), arrangement: pad.className },
      howto: document.getElementById('howto').textContent,
      keys: [...pad.querySelectorAll('#keys button')].map((b) => ({ ...box(b), name: b.textContent.trim() })),
      page: { w: document.documentElement.clientWidth, h: document.documentElement.clientHeight },
    };
  });
}

// Runs the headless machine: pipelink-replay with these arguments.
function replay(args) {
  return execFileSync(replayPath, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

module.exports = {
  root, pagePath, pageUrl, siteDir, linkedPagePath, replayPath, kWaitMs, launch, browserAndFolder, openPage,
  waitUntil, waitForPhase, waitForFrameIn, readCanvas, readPng, replay, phone, openPhonePage, controls,
};
