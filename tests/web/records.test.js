// The player's records on the page: kept in the browser's storage, shown in
// the Records panel at the start and after a game, carried to another
// browser by a code, and a day's result offered beside Share.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const web = require('./browser');

const kKey = 'pipelink.records';
// Wide enough for the panel beside the picture.
const kWide = { width: 1800, height: 700 };
const kDay = '2026-12-31';
const kResult = new RegExp(`^Pipelink, Board of ${kDay}: [\u{1F7E9}\u{1F7E8}]\u2B1B \\d+ hints?$`, 'u');

const records = (page) => page.evaluate((key) => localStorage.getItem(key), kKey);
const said = (page) => page.evaluate(() => document.getElementById('records-said').textContent);
const focused = (page) => page.evaluate(() => document.activeElement.id);
const panel = (page) => page.evaluate(() => ({
  shown: !document.getElementById('records').hidden,
  lines: Array.from(document.querySelectorAll('#records-lines li'), (li) => li.textContent),
  result: document.getElementById('result').hidden ? null : document.getElementById('result').textContent,
}));

// Whether the panel and the picture share no pixel.
const apart = (page) => page.evaluate(() => {
  const a = document.getElementById('records').getBoundingClientRect();
  const b = document.getElementById('canvas').getBoundingClientRect();
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
});

// A key pressed until the game is past phase: keys pressed while a level is
// revealed, or during the closing screen's first moments, are let go by.
async function pressUntilPast(page, key, phase) {
  for (let i = 0; i < 100 && (await page.evaluate(() => window.pipelink.status.phase)) === phase; i++) {
    await page.keyboard.press(key);
    await new Promise((r) => setTimeout(r, 300));
  }
}

// Tab (or Shift+Tab) until the control id has the focus.
async function tabTo(page, id, back = false) {
  for (let i = 0; i < 12 && (await focused(page)) !== id; i++) {
    if (back) await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    if (back) await page.keyboard.up('Shift');
  }
  assert.equal(await focused(page), id, `Tab reaches ${id}`);
}

// By the keyboard alone: Import opens the code's box, the code is typed into
// it, and Import again takes it.
async function importByKeys(page, code) {
  await tabTo(page, 'records-import');
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'records-code');
  await page.keyboard.type(code);
  await tabTo(page, 'records-import', true);
  await page.keyboard.press('Enter');
  return web.waitUntil(page, 'the import said', () => /^(Imported|That code)/.test(document.getElementById('records-said').textContent) &&
    document.getElementById('records-said').textContent);
}

test('a day\'s game with a level solved, then ended: the page keeps that day and its result, and a code carries them to a fresh browser', { timeout: 300000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-records-');
  const page = await web.openPage(browser, kWide);
  await page.goto(web.pageUrl + `?daily=${kDay}&skip-intro&instant-drawing`);
  await web.waitForFrameIn(page, 'level');
  assert.equal((await panel(page)).shown, false, 'the panel stands aside for play');
  // Hints until the first level is solved and the second has begun.
  for (let i = 0; i < 400 && (await page.evaluate(() => window.pipelink.status.level)) < 2; i++) {
    await page.keyboard.press('a');
    await new Promise((r) => setTimeout(r, 40));
  }
  await web.waitUntil(page, 'the second level', () => window.pipelink.status.phase === 'level' && window.pipelink.status.level === 2);
  await pressUntilPast(page, 'Escape', 'level');
  await web.waitForPhase(page, 'closing');
  await pressUntilPast(page, 'x', 'closing');
  await web.waitUntil(page, 'the game ended', () => window.pipelink.ended);

  const after = await panel(page);
  assert.ok(after.shown, 'the panel is on the closing message');
  assert.match(after.result, kResult);
  assert.match(after.lines.join('\n'), /^Most levels in a game: 1 \(/m);
  const kept = await records(page);
  assert.match(kept, new RegExp(`^pipelink records 1\ngame \\S+ day ${kDay} seed 20261231 reached 2 hints \\d+ levels S\\d+\\.\\d\\d Q\nend 1\n$`));

  // Beside Share, the same result; what Copy result gives has the game's
  // watch link under it.
  await page.click('#ended-share');
  const shared = await page.evaluate(() => ({
    shown: !document.getElementById('share-result').hidden,
    text: document.getElementById('share-result-text').textContent,
    post: window.pipelink.resultText(),
    link: window.pipelink.watchLink(),
  }));
  assert.ok(shared.link, 'the game has a watch link');
  assert.deepEqual(shared, { shown: true, text: after.result, post: after.result + '\n' + shared.link, link: shared.link });
  await page.click('#share-close');

  // After a reload, with the title this time: the panel shows over it.
  await page.goto(web.pageUrl + `?daily=${kDay}`);
  await web.waitForFrameIn(page, 'title');
  const again = await panel(page);
  assert.match(after.lines[0], /^This game: 1 level solved of 2, \d+ hints?$/);
  assert.deepEqual(again, { ...after, lines: after.lines.slice(1) }, 'the day and its result, kept');
  assert.ok(await apart(page), 'the panel beside the picture, not on it');
  assert.equal(await records(page), kept);

  // The keyboard reaches it while the title waits for a key, and its keys
  // are its own: Export gives the code, and the title still waits.
  await tabTo(page, 'result-copy');
  await tabTo(page, 'records-export');
  await page.keyboard.press('Enter');
  const code = await web.waitUntil(page, 'the code', () => {
    const v = document.getElementById('records-code').value;
    return v.startsWith('PL1.') && v;
  });
  assert.match(code, /^PL1\.[A-Za-z0-9_-]+$/);
  assert.equal(await page.evaluate(() => window.pipelink.status.phase), 'title');
  assert.deepEqual(page.problems, []);

  // A fresh profile takes the code, typed in at its start, and has the same
  // records; the title there still waits for its key.
  const fresh = await browser.createBrowserContext();
  const other = await web.openPage(fresh, kWide);
  await other.goto(web.pageUrl + `?daily=${kDay}`);
  await web.waitForFrameIn(other, 'title');
  assert.equal(await records(other), null);
  assert.equal(await importByKeys(other, code), 'Imported 1 game.');
  assert.equal(await records(other), kept);
  assert.deepEqual(await panel(other), again);
  assert.equal(await other.evaluate(() => window.pipelink.status.phase), 'title');
  // The same code again adds nothing.
  await other.evaluate(() => { document.getElementById('records-code').value = ''; });
  assert.equal(await importByKeys(other, code), 'Imported 1 game, 1 of them already here.');
  assert.equal(await records(other), kept);
  // Esc in the panel closes it and gives the keys back to the game.
  await other.keyboard.press('Escape');
  assert.equal((await panel(other)).shown, false);
  assert.equal(await other.evaluate(() => window.pipelink.status.phase), 'title');
  await other.keyboard.press('x');
  await web.waitUntil(other, 'the title left', () => window.pipelink.status.phase !== 'title');
  assert.deepEqual(other.problems, []);
});

// Two games of another browser's, one of them also kept here.
const kHeader = 'pipelink records 1\n';
const kGames = [
  'game 2026-12-29T09:00:00+01:00 day 2026-12-29 seed 20261229 reached 3 hints 1 levels S72.50 S12.25 L\n',
  'game 2026-12-30T21:15:00+01:00 day - seed 77 reached 1 hints 0 levels Q\n',
  'game 2026-12-30T08:00:00+01:00 day 2026-12-30 seed 20261230 reached 2 hints 4 levels G Q\n',
];
const kHere = kHeader + kGames[0] + 'end 1\n';

async function pageWith(browser, stored) {
  const page = await web.openPage(browser, kWide);
  await page.goto(web.pageUrl + '?seed=3');
  // Once the first load has read its own.
  await web.waitForFrameIn(page, 'title');
  await page.evaluate((key, text) => { localStorage.clear(); if (text !== null) localStorage.setItem(key, text); }, kKey, stored);
  await page.reload();
  await web.waitForFrameIn(page, 'title');
  return page;
}

// The code of text, as the page makes it.
function codeOf(page, text) {
  return page.evaluate(async (text) => {
    const packed = new Uint8Array(await new Response(new Blob([text]).stream()
      .pipeThrough(new CompressionStream('deflate'))).arrayBuffer());
    return 'PL1.' + btoa(String.fromCharCode(...packed)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }, text);
}

async function importCode(page, code) {
  if (await page.evaluate(() => document.getElementById('records-code').hidden)) await page.click('#records-import');
  await page.evaluate((c) => {
    document.getElementById('records-code').value = c;
    document.getElementById('records-said').textContent = '';
  }, code);
  await page.click('#records-import');
  return web.waitUntil(page, 'the import said', () => /^(Imported|That code)/.test(document.getElementById('records-said').textContent) &&
    document.getElementById('records-said').textContent);
}

test('a code adds the games it carries to those kept, each once; a damaged code is refused whole', { timeout: 180000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-records-code-');
  const page = await pageWith(browser, kHere);
  const theirs = kHeader + kGames[0] + kGames[2] + kGames[1] + 'end 3\n';
  const good = await codeOf(page, theirs);
  const flip = (s, i) => s.slice(0, i) + (s[i] === 'A' ? 'B' : 'A') + s.slice(i + 1);
  const refused = {
    'a letter changed': flip(good, Math.floor(good.length / 2)),
    'cut short': good.slice(0, good.length - 6),
    'not a code': 'hello, records',
    'another kind of code': 'PL2.' + good.slice(4),
    'records cut short, whole as a code': await codeOf(page, kHeader + kGames[0]),
    'someone else\'s text': await codeOf(page, '[settings]\nvolume=3\n'),
    'nothing': 'PL1.',
  };
  for (const [what, code] of Object.entries(refused)) {
    assert.equal(await importCode(page, code), 'That code does not hold whole records: nothing was imported.', what);
    assert.equal(await records(page), kHere, `${what}: the records as they were`);
  }
  // The whole code, wrapped over lines as a message may carry it.
  const wrapped = good.replace(/(.{40})/g, '$1\n');
  assert.equal(await importCode(page, wrapped), 'Imported 3 games, 1 of them already here.');
  assert.equal(await records(page), kHeader + kGames[0] + kGames[2] + kGames[1] + 'end 3\n', 'in the order they began');
  assert.match((await panel(page)).lines.join('\n'), /^Most levels in a game: 2 \(2026-12-29\)$/m);
  assert.deepEqual(page.problems, []);
});

test('records kept here that do not read are set aside, said, and new records begin', { timeout: 120000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-records-damaged-');
  const damaged = kHere.slice(0, 40);
  const page = await pageWith(browser, damaged);
  assert.equal(await page.evaluate(() => document.getElementById('notes-text').textContent),
               `The records kept here did not read: they are set aside as ${kKey}.damaged-1, and new records begin`);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key + '.damaged-1'), kKey), damaged);
  assert.equal(await records(page), null);
  const shown = await panel(page);
  assert.ok(shown.shown);
  assert.equal(shown.result, null);
  assert.deepEqual(shown.lines.slice(1), ['Streak: 0 days (longest 0 days)', 'Most levels in a game: 0', 'Quickest solve: none yet']);
  // Export has nothing to give yet.
  await page.click('#records-export');
  assert.equal(await said(page), 'No records here yet: a game ended on this page is the first.');
  // A second damaged text goes beside the first, never over it.
  await page.evaluate((key) => localStorage.setItem(key, 'garbage'), kKey);
  await page.reload();
  await web.waitForFrameIn(page, 'title');
  assert.deepEqual(await page.evaluate((key) => [localStorage.getItem(key + '.damaged-1'), localStorage.getItem(key + '.damaged-2')], kKey),
               [damaged, 'garbage']);
});

test('on a phone held upright the panel waits for a tap on Records, where there is no room beside the picture', { timeout: 120000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-records-phone-');
  const page = await web.openPhonePage(browser, 390, 844);
  await web.waitForFrameIn(page, 'title');
  assert.equal((await panel(page)).shown, false);
  await page.tap('#records-open');
  assert.equal((await panel(page)).shown, true);
  assert.equal((await panel(page)).lines[0], 'Today: not played yet');
  await page.tap('#records-close');
  assert.equal((await panel(page)).shown, false);
  assert.equal(await page.evaluate(() => window.pipelink.status.phase), 'title', 'the taps were the panel\'s');
  assert.deepEqual(page.problems, []);
});
