// ?daily: the page plays the day's boards, the same as the replay tool's,
// says the day outside the picture, and keeps the day's result in the
// browser's storage across a reload.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./browser');

// The first board as the headless machine makes it, in the page's form.
function toolsFirstBoard(dir, day) {
  const dump = path.join(dir, `${day}.json`);
  const out = web.replay(['--daily', day, '--skip-intro', '--instant-drawing', '--until', '3000', '--dump', `3000:${dump}`]);
  const j = JSON.parse(fs.readFileSync(dump, 'utf8'));
  assert.equal(j.phase, 'level');
  assert.equal(j.level, 1);
  const kinds = j.board.cells.map((column) => column.map((c) => c.Kind).join(',')).join(';') + ';';
  return { out, board: { level: 1, width: j.board.Width, height: j.board.Height, transposed: j.Transposed, kinds } };
}

test('?daily=DATE shows the tool\'s first board of that day, cell for cell, and says the day', { timeout: 180000 }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-daily-');
  for (const day of ['2026-12-31', '2027-01-01']) {
    const want = toolsFirstBoard(dir, day);
    assert.equal(want.out, `Board of ${day}: seed ${day.replaceAll('-', '')}\n`);
    const page = await web.openPage(browser);
    await page.goto(web.pageUrl + `?daily=${day}&skip-intro`);
    const board = await web.waitUntil(page, 'the first board', () =>
      window.pipelink.board && window.pipelink.board.level === 1 && window.pipelink.board);
    assert.deepEqual(board, want.board, `the first board of ${day}`);
    const shown = await page.evaluate(() => ({
      title: document.title,
      day: document.getElementById('day').textContent,
      dayShown: !document.getElementById('day').hidden,
      seed: document.getElementById('records-seed').textContent,
    }));
    assert.deepEqual(shown, { title: `Board of ${day} \u2013 Pipelink`, day: `Board of ${day}`, dayShown: true,
                              seed: `Seed ${day.replaceAll('-', '')}: the same boards for everyone` });
    assert.deepEqual(page.problems, []);
    await page.close();
  }
});

test('a date that does not exist is said in a note, and today\'s board plays', { timeout: 120000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-daily-bad-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?daily=2026-02-30&skip-intro');
  await web.waitForPhase(page, 'level');
  const seen = await page.evaluate(() => ({ note: document.getElementById('notes-text').textContent, day: window.pipelink.day }));
  assert.equal(seen.note, '?daily takes a date YYYY-MM-DD from 2026-01-01 to 9999-12-31, so these are today\'s boards, not "2026-02-30"');
  const today = await page.evaluate(() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  });
  assert.deepEqual(seen.day, { title: `Board of ${today}`, seed: today.replaceAll('-', '') });
});

test('a day\'s game with a level solved, then ended: after a reload the page shows that day and its result', { timeout: 240000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-records-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?daily=2026-12-31&skip-intro&instant-drawing');
  await web.waitForFrameIn(page, 'level');
  // Hints until the first level is solved and the second has begun.
  for (let i = 0; i < 400; i++) {
    const level = await page.evaluate(() => window.pipelink.status.level);
    if (level >= 2) break;
    await page.keyboard.press('a');
    await new Promise((r) => setTimeout(r, 40));
  }
  await web.waitUntil(page, 'the second level', () => window.pipelink.status.phase === 'level' && window.pipelink.status.level === 2);
  // Esc until the game takes it: keys pressed while the level is revealed
  // are let go by.
  for (let i = 0; i < 100 && (await page.evaluate(() => window.pipelink.status.phase)) === 'level'; i++) {
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 300));
  }
  await web.waitForPhase(page, 'closing');
  for (let i = 0; i < 100 && !(await page.evaluate(() => window.pipelink.ended)); i++) {
    await page.keyboard.press('x');
    await new Promise((r) => setTimeout(r, 300));
  }
  const after = await page.evaluate(() => ({
    result: document.getElementById('result').textContent,
    panelShown: !document.getElementById('records').hidden,
  }));
  assert.match(after.result, /^Pipelink, Board of 2026-12-31: [\u{1F7E9}\u{1F7E8}]\u2B1B \d+ hints?$/u);
  assert.ok(after.panelShown, 'the Records panel is on the closing message');

  // By the keyboard: back from Play again to Export, which gives the records
  // as a code.
  await page.keyboard.down('Shift');
  for (let i = 0; i < 3; i++) await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'records-export');
  await page.keyboard.press('Enter');
  const code = await web.waitUntil(page, 'the records code', () => {
    const v = document.getElementById('records-code-text').value;
    return v.startsWith('PL1.') && v;
  });
  const kept = await page.evaluate(() => localStorage.getItem('pipelink.records'));
  // The code carries them whole to a browser that has none.
  await page.evaluate(() => localStorage.clear());
  await page.evaluate((c) => {
    document.getElementById('records-code-text').value = c;
    document.getElementById('records-import').click();
  }, code);
  await web.waitUntil(page, 'the import', () => /^Imported the records of 1 game;/.test(document.getElementById('records-said').textContent));
  assert.equal(await page.evaluate(() => localStorage.getItem('pipelink.records')), kept);

  // Again, with the title this time: the panel stands beside it until play.
  await page.goto(web.pageUrl + '?daily=2026-12-31');
  await web.waitForFrameIn(page, 'title');
  const again = await page.evaluate(() => ({
    result: document.getElementById('result').textContent,
    lines: Array.from(document.querySelectorAll('#records-lines li'), (li) => li.textContent),
    panelShown: !document.getElementById('records').hidden,
  }));
  assert.equal(again.result, after.result, 'the day and its result, kept');
  assert.ok(again.panelShown, 'the Records panel shows at the start');
  assert.match(again.lines.join('\n'), /Most levels in a game: 1 \(/);
  assert.deepEqual(page.problems, []);
});
