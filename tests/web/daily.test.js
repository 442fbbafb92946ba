// ?daily: the page plays the day's boards, the same as the replay tool's,
// and says the day and its seed outside the picture.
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
  const kinds = j.board.cells.map((column) => column.map((c) => c.Kind).join('')).join(';') + ';';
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
    const seed = day.replaceAll('-', '');
    assert.equal(await page.evaluate(() => document.title), `Board of ${day} (seed ${seed}) \u2013 Pipelink`);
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
