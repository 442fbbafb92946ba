// A game that travels: the page's watch link, checked by the replay tool and
// played back on a fresh page; a damaged link refused on the page, which then
// plays as usual; a game left in the middle picked up again after a reload.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const web = require('./browser');

const kWindow = path.join(path.dirname(web.replayPath), 'pipelink');

// "verified: seed N, level L, cursor X,Y, time left T"
function verifiedEnd(out) {
  const m = /^verified: seed (\d+), level (\d+), cursor (-?\d+),(-?\d+), time left (-?[\d.]+)\n$/.exec(out);
  assert.ok(m, `the tool said ${JSON.stringify(out)}`);
  return { seed: m[1], level: Number(m[2]), cursorX: Number(m[3]), cursorY: Number(m[4]), timeLeft: Number(m[5]) };
}

// The zip CRC-32 that closes a recording.
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = c & 1 ? (c >>> 1) ^ 0xedb88320 : c >>> 1;
  }
  return (c ^ 0xffffffff) >>> 0;
}

// The recording with another time left at its end, its checksum made good:
// it reads, but the game does not end where it says.
function withOtherEnd(payload) {
  const bytes = Buffer.from(payload, 'base64url');
  const at = bytes.length - 4 - 8 - 8;  // the time left, before the digest and the checksum
  bytes.writeDoubleLE(bytes.readDoubleLE(at) - 3, at);
  bytes.writeUInt32LE(crc32(bytes.subarray(0, bytes.length - 4)), bytes.length - 4);
  return bytes.toString('base64url');
}

function watchInTool(link) {
  return spawnSync(web.replayPath, ['--watch', link], { encoding: 'utf8' });
}

// Keys typed in a running level, each once the page has taken the one before.
async function playAFewMoves(page, keys) {
  await web.waitUntil(page, 'a level taking keys', () => {
    const s = window.pipelink.status;
    return s.phase === 'level' && s.takesKeys && s.timeLeft < 100;
  });
  for (const key of keys) {
    const before = await page.evaluate(() => window.pipelink.status.waitedMs);
    await page.keyboard.press(key);
    await web.waitUntil(page, 'a pass after the key', (b) => window.pipelink.status.waitedMs > b, before);
  }
}

async function share(page) {
  await page.click('#share');
  await web.waitUntil(page, 'the Share dialog', () => !document.getElementById('share-box').hidden);
  const shared = await page.evaluate(() => window.pipelink.shared);
  assert.equal(await page.evaluate(() => document.getElementById('watch-link').value), shared.watch);
  await page.click('#share-close');
  return shared;
}

function where(s) {
  return { level: s.level, cursorX: s.cursorX, cursorY: s.cursorY };
}

test('a game shared from the page is verified by the tool and watched on a fresh page', { timeout: 300000 }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-watch-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?seed=7&skip-intro');
  await playAFewMoves(page, ['ArrowRight', 'ArrowRight', 'KeyF', 'ArrowDown', 'KeyD', 'ArrowLeft', 'KeyS']);
  // A game of some fifteen seconds by its own clock.
  await web.waitUntil(page, 'fifteen seconds of game', () => window.pipelink.status.waitedMs >= 15000);
  const shared = await share(page);
  const base = web.pageUrl;
  assert.ok(shared.watch.startsWith(base + '#'), shared.watch);
  assert.ok(shared.watch.length < 2000, `a watch link of ${shared.watch.length} characters`);

  await t.test('the tool prints the level, cursor and time left the page had', () => {
    const run = watchInTool(shared.watch);
    assert.equal(run.status, 0, run.stderr);
    const end = verifiedEnd(run.stdout);
    assert.equal(end.seed, '7');
    assert.deepEqual(where(end), where(shared.status));
    assert.ok(Math.abs(end.timeLeft - shared.status.timeLeft) <= 0.5, `${end.timeLeft} against ${shared.status.timeLeft}`);
  });

  await t.test('Save as file gives the same bytes, which the tool verifies', async () => {
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    await page.click('#share');
    const saved = await page.evaluate(() => document.getElementById('watch-link').value);
    await page.click('#share-save');
    const file = path.join(dir, 'pipelink-7.pipelink');
    for (const deadline = Date.now() + web.kWaitMs; !fs.existsSync(file) && Date.now() < deadline;)
      await new Promise((r) => setTimeout(r, 100));
    await page.click('#share-close');
    const bytes = fs.readFileSync(file);
    assert.equal(bytes.toString('base64url'), saved.split('#')[1]);
    const run = watchInTool(file);
    assert.equal(run.status, 0, run.stderr);
  });

  await t.test('a fresh page plays it back to the same level and cursor, checked', async () => {
    const other = await web.openPage(browser);
    await other.goto(shared.watch);
    const watch = await web.waitUntil(other, 'status.watch', () => window.pipelink.status.watch);
    assert.deepEqual(watch, { done: false, verified: true });
    // The fragment has gone from the address: a reload does not play it again.
    assert.equal(await other.evaluate(() => location.hash), '');
    await web.waitUntil(other, 'the playback under way', () => window.pipelink.status.phase === 'level');
    await other.click('#watch-bar button[data-speed="4"]');
    await web.waitUntil(other, 'the playback at its end', () => window.pipelink.status.watch.done);
    const s = await other.evaluate(() => window.pipelink.status);
    assert.equal(s.watch.verified, true);
    assert.deepEqual(where(s), where(shared.status));
    assert.ok(Math.abs(s.timeLeft - shared.status.timeLeft) <= 0.5, `${s.timeLeft} against ${shared.status.timeLeft}`);
    // The player plays on from there.
    await other.keyboard.press(s.cursorX > 0 ? 'ArrowLeft' : 'ArrowRight');
    await web.waitUntil(other, 'the cursor moved by the player', (x) => window.pipelink.status.cursorX !== x, s.cursorX);
    assert.deepEqual(other.problems, []);
    await other.close();
  });

  await t.test('the page hands its watch link to the rest of the page', async () => {
    const link = await page.evaluate(() => window.pipelink.watchLink());
    assert.ok(link.startsWith(base + '#'), link);
    assert.equal(watchInTool(link).status, 0);
  });

  await t.test('a finished game is kept as the last game, whose link a new page hands on until it plays', async () => {
    await page.keyboard.press('Escape');
    await web.waitForFrameIn(page, 'closing');
    await page.keyboard.press('Space');
    await web.waitUntil(page, 'the end', () => window.pipelink.ended !== null);
    const last = await page.evaluate(() => window.pipelink.watchLink());
    const run = watchInTool(last);
    assert.equal(run.status, 0, run.stderr);
    const next = await web.openPage(browser);
    await next.goto(web.pageUrl + '?seed=8');
    await web.waitForFrameIn(next, 'title');
    assert.equal(await next.evaluate(() => window.pipelink.watchLink()), last);
    await next.close();
  });
  assert.deepEqual(page.problems, []);
});

test('Copy puts each link on the clipboard, through its API or, where that is missing or refused, the old way', { timeout: 120000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-copy-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?seed=7&skip-intro');
  await playAFewMoves(page, ['ArrowRight', 'KeyF']);
  const shared = await share(page);
  // What reached the clipboard, by either way.
  await page.evaluate(() => {
    window.copiedTexts = [];
    document.execCommand = (what) => {
      const e = document.activeElement;
      window.copiedTexts.push(what + ':' + e.value.slice(e.selectionStart, e.selectionEnd));
      return true;
    };
  });
  const ways = [
    ['api', () => { navigator.clipboard.writeText = (text) => { window.copiedTexts.push('api:' + text); return Promise.resolve(); }; }],
    ['copy', () => { navigator.clipboard.writeText = () => Promise.reject(new Error('refused')); }],
    ['copy', () => { Object.defineProperty(navigator, 'clipboard', { value: undefined }); }],
  ];
  for (const [way, arrange] of ways) {
    await page.evaluate(arrange);
    // The watch link is the game so far: the field's, as the dialog opens.
    for (const [button, field] of [['#race-copy', '#race-link'], ['#watch-copy', '#watch-link']]) {
      await page.evaluate(() => { window.copiedTexts = []; });
      await page.click('#share');
      const link = await page.$eval(field, (f) => f.value);
      assert.ok(link.startsWith(field === '#race-link' ? shared.race : web.pageUrl + '#'), link);
      await page.click(button);
      await web.waitUntil(page, `a copy by ${button}`, () => window.copiedTexts.length > 0);
      assert.deepEqual(await page.evaluate(() => window.copiedTexts), [way + ':' + link], `${button}, ${way}`);
      await page.click('#share-close');
    }
  }
  assert.deepEqual(page.problems, []);
});

test('a damaged watch link is refused by the tool and on the page, which then plays as usual', { timeout: 240000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-damaged-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?seed=3&skip-intro');
  await playAFewMoves(page, ['ArrowDown', 'KeyF']);
  const { watch } = await share(page);
  await page.close();
  const [address, payload] = watch.split('#');
  const at = Math.floor(payload.length / 2);
  const damaged = payload.slice(0, at) + (payload[at] === 'A' ? 'B' : 'A') + payload.slice(at + 1);
  const cut = payload.slice(0, payload.length - 12);

  for (const [what, bad, line] of [
    ['one changed character', damaged, /^This watch link cannot be played: /],
    ['a link cut short', cut, /^This watch link cannot be played: /],
    ['a whole recording whose game does not end where it says', withOtherEnd(payload),
      /^This watch link cannot be played: it does not check out: time left /],
    ['a link longer than the page can play', 'A'.repeat(140000),
      /^This watch link cannot be played: it is longer than the page can play \(140000 characters, at most 131072\)$/],
  ]) {
    await t.test(what, async () => {
      // The longest is past what one argument of a command may hold.
      if (bad.length < 100000) {
        const run = watchInTool(address + '#' + bad);
        assert.notEqual(run.status, 0);
        assert.equal(run.stdout, '');
        assert.match(run.stderr, /^pipelink-replay: [^\n]+\n$/);
      }

      const fresh = await web.openPage(browser);
      await fresh.goto(address + '?skip-intro#' + bad);
      await web.waitForFrameIn(fresh, 'level');
      const note = await fresh.evaluate(() => document.getElementById('notes').hidden ? null :
        document.getElementById('notes-text').textContent);
      assert.match(note || '', line);
      assert.deepEqual(await fresh.evaluate(() => window.pipelink.status.watch), { done: false, verified: false });
      assert.ok(await fresh.evaluate(() => document.getElementById('watch-bar').hidden));
      // A game of its own, which takes the player's keys.
      await playAFewMoves(fresh, []);
      const x = await fresh.evaluate(() => window.pipelink.status.cursorX);
      await fresh.keyboard.press(x > 0 ? 'ArrowLeft' : 'ArrowRight');
      await web.waitUntil(fresh, 'the cursor moved', (x) => window.pipelink.status.cursorX !== x, x);
      assert.deepEqual(fresh.problems, []);
      await fresh.close();
    });
  }
});

test('a reload in the middle of a level offers the game again, and it resumes where it was', { timeout: 240000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-resume-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?seed=11&skip-intro');
  await playAFewMoves(page, ['ArrowRight', 'ArrowDown', 'ArrowDown', 'KeyF']);
  const before = await page.evaluate(() => window.pipelink.status);
  await page.reload();
  await web.waitUntil(page, 'the offer to pick the game up again', () => !document.getElementById('resume').hidden);
  await page.click('#resume-yes');
  await web.waitUntil(page, 'the game picked up again', () => {
    const s = window.pipelink.status;
    return s.phase === 'level' && s.takesKeys && !s.playingBack;
  });
  const after = await page.evaluate(() => window.pipelink.status);
  assert.deepEqual(where(after), where(before));
  // The clock where it was: the reload's own time aside, not a fresh level's.
  assert.ok(Math.abs(after.timeLeft - before.timeLeft) <= 0.5, `${after.timeLeft} against ${before.timeLeft}`);
  assert.ok(await page.evaluate(() => document.getElementById('resume').hidden));
  // The player's keys count again, and the game picked up again is shared whole.
  await page.keyboard.press(after.cursorX > 0 ? 'ArrowLeft' : 'ArrowRight');
  await web.waitUntil(page, 'the cursor moved', (x) => window.pipelink.status.cursorX !== x, after.cursorX);
  const shared = await share(page);
  const run = watchInTool(shared.watch);
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(where(verifiedEnd(run.stdout)), where(shared.status));
  assert.deepEqual(page.problems, []);

  await t.test('a game left that cannot be picked up again is said, and dropped', async () => {
    const other = await web.openPage(browser);
    await other.goto(web.pageUrl + '?seed=2');
    await web.waitForFrameIn(other, 'title');
    await other.evaluate((payload) => localStorage.setItem('pipelink.game', JSON.stringify({
      id: sessionStorage.getItem('pipelink.id'), payload: payload })), withOtherEnd(shared.watch.split('#')[1]));
    await other.reload();
    await web.waitUntil(other, 'the offer', () => !document.getElementById('resume').hidden);
    await other.click('#resume-yes');
    await web.waitForFrameIn(other, 'title');
    assert.match(await other.evaluate(() => document.getElementById('notes-text').textContent),
      /^The game left here cannot be picked up again: it does not check out: /);
    assert.equal(await other.evaluate(() => localStorage.getItem('pipelink.game')), null);
    assert.ok((await other.evaluate(() => document.getElementById('race-link').value)).endsWith('?seed=2'));
    assert.deepEqual(other.problems, []);
  });
});

test('a day\'s game left in the middle is picked up again as that day\'s, from a page opened without the day', { timeout: 240000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-resume-day-');
  const page = await web.openPage(browser);
  await page.goto(web.pageUrl + '?daily=2026-12-31&skip-intro');
  await playAFewMoves(page, ['ArrowRight', 'ArrowDown', 'KeyF']);
  const before = await page.evaluate(() => window.pipelink.status);
  // As an installed app starts: the page's own address, no day in it.
  await page.goto(web.pageUrl);
  await web.waitUntil(page, 'the offer to pick the game up again', () => !document.getElementById('resume').hidden);
  await page.click('#resume-yes');
  await web.waitUntil(page, 'the game picked up again', () => {
    const s = window.pipelink.status;
    return s.phase === 'level' && s.takesKeys && !s.playingBack;
  });
  const after = await page.evaluate(() => ({ status: window.pipelink.status, search: location.search, title: document.title }));
  assert.deepEqual(where(after.status), where(before));
  assert.equal(after.search, '?daily=2026-12-31');
  assert.match(after.title, /^Board of 2026-12-31 /);
  assert.deepEqual(page.problems, []);
});

// The window under a virtual X display: shell is run there with the game's
// path in $GAME.
function inWindow(shell) {
  return spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', 'bash', '-c', shell], {
    encoding: 'utf8',
    env: Object.assign({}, process.env, { GAME: kWindow, SDL_AUDIODRIVER: 'dummy' }),
    timeout: 120000,
  });
}

const haveWindow = fs.existsSync(kWindow) && spawnSync('sh', ['-c', 'command -v xvfb-run && command -v xdotool']).status === 0;

test('a game still played in another page is not offered there; once that page is closed it is', { timeout: 240000 }, async (t) => {
  const { browser } = await web.browserAndFolder(t, 'pipelink-web-tabs-');
  const first = await web.openPage(browser);
  await first.goto(web.pageUrl + '?seed=12&skip-intro');
  await playAFewMoves(first, ['ArrowRight']);
  const second = await web.openPage(browser);
  await second.goto(web.pageUrl + '?seed=13&skip-intro');
  assert.equal(await web.waitUntil(second, 'the left game looked at', () => window.pipelink.leftGame), 'elsewhere');
  assert.ok(await second.evaluate(() => document.getElementById('resume').hidden));
  await second.close();
  const where1 = where(await first.evaluate(() => window.pipelink.status));
  await first.close();
  const third = await web.openPage(browser);
  await third.goto(web.pageUrl + '?seed=13&skip-intro');
  assert.equal(await web.waitUntil(third, 'the left game looked at', () => window.pipelink.leftGame), 'offered');
  await third.click('#resume-yes');
  await web.waitUntil(third, 'the game picked up again', () => {
    const s = window.pipelink.status;
    return s.phase === 'level' && !s.playingBack && s.level >= 1;
  });
  const s = await third.evaluate(() => window.pipelink.status);
  assert.deepEqual(where(s), where1);
  assert.ok((await third.evaluate(() => document.getElementById('race-link').value)).endsWith('?seed=12'));
  assert.deepEqual(third.problems, []);
});

test('a recording travels between the window and the page', { timeout: 300000, skip: haveWindow ? false : 'no window build, xvfb-run or xdotool' }, async (t) => {
  const { browser, dir } = await web.browserAndFolder(t, 'pipelink-web-window-');

  await t.test('one made in the window plays the same on the page, which plays on from it', async () => {
    const file = path.join(dir, 'window.pipelink');
    // Keys typed once the first level has appeared, then the window ended by
    // a signal, which leaves the recording whole up to its last wait.
    const run = inWindow(`"$GAME" --seed 9 --skip-intro --record '${file}' & pid=$!
      win=$(xdotool search --sync --name Pipelink | head -1); sleep 4; xdotool windowfocus --sync "$win"
      for k in f Right d Down Down s f; do xdotool key $k; sleep 0.2; done; sleep 1; kill -TERM $pid; wait $pid`);
    assert.equal(run.status, 0, run.stderr);
    const tool = watchInTool(file);
    assert.equal(tool.status, 0, tool.stderr);
    const end = verifiedEnd(tool.stdout);
    assert.equal(end.seed, '9');

    const page = await web.openPage(browser);
    await page.goto(web.pageUrl + '#' + fs.readFileSync(file).toString('base64url'));
    await web.waitUntil(page, 'the playback checked', () => window.pipelink.status.watch);
    await page.click('#watch-bar button[data-speed="0"]');
    await web.waitUntil(page, 'the playback at its end', () => window.pipelink.status.watch.done);
    const s = await page.evaluate(() => window.pipelink.status);
    assert.equal(s.watch.verified, true);
    assert.deepEqual(where(s), where(end));
    assert.ok(Math.abs(s.timeLeft - end.timeLeft) <= 0.5, `${s.timeLeft} against ${end.timeLeft}`);
    await page.keyboard.press(s.cursorY > 0 ? 'ArrowUp' : 'ArrowDown');
    await web.waitUntil(page, 'the cursor moved by the player', (y) => window.pipelink.status.cursorY !== y, s.cursorY);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  await t.test('one made on the page plays through to its end in the window', async () => {
    const page = await web.openPage(browser);
    await page.goto(web.pageUrl + '?seed=4&skip-intro');
    await playAFewMoves(page, ['ArrowUp', 'KeyF', 'ArrowRight', 'KeyD']);
    await page.keyboard.press('Escape');
    await web.waitForFrameIn(page, 'closing');
    await page.keyboard.press('Space');
    await web.waitUntil(page, 'the end', () => window.pipelink.ended !== null);
    const link = await page.evaluate(() => window.pipelink.watchLink());
    assert.equal(watchInTool(link).status, 0);
    // The window plays the recording's own Esc and closing key, so it ends by
    // itself; a playback that went another way would say so and fail.
    const run = inWindow(`timeout 60 "$GAME" --watch '${link}'`);
    assert.equal(run.status, 0, run.stderr);
    assert.equal(run.stderr, '');
    assert.deepEqual(page.problems, []);
  });
});
