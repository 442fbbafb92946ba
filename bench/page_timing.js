// The page's animations timed in headless Chromium, from outside the game:
// every state the page publishes (once a sleep, with the real moment it was
// told, atMs, and all the waits asked for so far, waitedMs) is kept as it
// comes, while ?seed=1 plays its title, its letter and its first level, a
// hint every 400 ms solves it and the second level starts. Each stretch is
// timed between its first and its last state: the title's and the letter's
// dissolves, the first level's paced reveal, the solved board shown, the
// solved animation, the dissolve and the second level's reveal, real time
// against the waits asked for meanwhile. Run: node bench/page_timing.js (after
// scripts/build-web.sh and the native build). Prints Markdown; DUMP=FILE also
// writes the states kept there, as JSON.
'use strict';

const web = require('../tests/web/browser');

// Catches each state as the page sets it, in order, before the page runs.
function keepStates() {
  const states = [];
  window.pipelinkStates = states;
  let probe;
  Object.defineProperty(window, 'pipelink', {
    configurable: true,
    get: () => probe,
    set: (p) => {
      probe = p;
      let status = p.status;
      Object.defineProperty(p, 'status', {
        configurable: true,
        enumerable: true,
        get: () => status,
        set: (s) => {
          status = s;
          states.push({ atMs: s.atMs, waitedMs: s.waitedMs, level: s.level, takesKeys: s.takesKeys, phase: s.phase });
        },
      });
    },
  });
}

// The stretches of the two levels, each a list of states. A state tells the
// waits asked for up to the end of the one under way, so a stretch is timed
// to within the length of its waits at either end (a few ms, but for the
// solved board's one wait, timed from its start to the state after it).
function stretches(states) {
  const out = {
    'paced reveal, level 1': [],
    'solved board shown (3400 ms)': [],
    'solved animation': [],
    dissolve: [],
    'paced reveal, level 2': [],
  };
  // The intro's two dissolves, 2925 waits of 1 ms each, timed between the
  // states told during them: the title's ends its phase, the letter's comes
  // before the letter's last 100 ms.
  const ofPhase = (phase) => states.filter((s) => s.phase === phase);
  const dissolveBefore = (list, end) => list.filter((s) => s.waitedMs > end - 2925 && s.waitedMs <= end);
  const title = ofPhase('title'), notice = ofPhase('notice');
  if (title.length && notice.length) {
    out["title's dissolve"] = dissolveBefore(title, title[title.length - 1].waitedMs);
    out["letter's dissolve"] = dissolveBefore(notice, notice[notice.length - 1].waitedMs - 100);
  }
  const inLevel = states.filter((s) => s.phase === 'level');
  let played = false, played2 = false, dissolveFrom = null, lastPlayed = null;
  for (const s of inLevel) {
    if (s.level === 1) {
      if (s.takesKeys) {
        played = true;
        lastPlayed = s;
      } else if (!played) {
        out['paced reveal, level 1'].push(s);
      } else if (out['solved board shown (3400 ms)'].length < 2) {
        // Told as its one wait begins, that wait already counted.
        if (!out['solved board shown (3400 ms)'].length) out['solved board shown (3400 ms)'].asked = s.waitedMs - lastPlayed.waitedMs;
        out['solved board shown (3400 ms)'].push(s);
        if (out['solved board shown (3400 ms)'].length === 2) out['solved animation'].push(s);
      } else {
        out['solved animation'].push(s);
      }
    } else if (s.level === 2 && !played2) {
      // The second level starts with the dissolve, 2925 waits of 1 ms.
      if (dissolveFrom === null) {
        const before = out['solved animation'];
        if (!before.length) break;
        dissolveFrom = before[before.length - 1];
        out.dissolve.push(dissolveFrom);
      }
      if (s.takesKeys) played2 = true;
      else if (s.waitedMs <= dissolveFrom.waitedMs + 2925) out.dissolve.push(s);
      else out['paced reveal, level 2'].push(s);
    }
  }
  return out;
}

async function main() {
  const browser = await web.launch();
  try {
    const page = await web.openPage(browser);
    await page.evaluateOnNewDocument(keepStates);
    await page.goto(web.pageUrl + '?seed=1');
    // The title's last loop, then the letter once it is written and its
    // wait for a key has run half a second.
    await web.waitForPhase(page, 'title');
    await new Promise((r) => setTimeout(r, 12000));
    await page.keyboard.press('Space');
    await web.waitForPhase(page, 'notice');
    const written = await page.evaluate(() => window.pipelink.status.waitedMs);
    await web.waitUntil(page, 'the letter written', (w) => window.pipelink.status.waitedMs > w + 500, written);
    await page.keyboard.press('Space');
    await web.waitUntil(page, 'the first level in play', () =>
      window.pipelink.status.phase === 'level' && window.pipelink.status.takesKeys);
    for (let i = 0; i < 150; ++i) {
      const s = await page.evaluate(() => window.pipelink.status);
      if (s.level === 2) break;
      await page.keyboard.press('a');
      await new Promise((r) => setTimeout(r, 400));
    }
    await web.waitUntil(page, 'the second level in play', () =>
      window.pipelink.status.level === 2 && window.pipelink.status.takesKeys);
    const states = await page.evaluate(() => window.pipelinkStates);
    if (process.env.DUMP) require('node:fs').writeFileSync(process.env.DUMP, JSON.stringify(states));
    console.log(`| Animation (headless Chromium ${await browser.version()}) | Waits asked | Real | Real against asked | States told |`);
    console.log('|---|---|---|---|---|');
    for (const [name, list] of Object.entries(stretches(states))) {
      if (list.length < 2) {
        console.log(`| ${name} | not found | | | |`);
        continue;
      }
      const a = list[0], b = list[list.length - 1];
      const asked = list.asked ?? b.waitedMs - a.waitedMs, real = b.atMs - a.atMs;
      const off = (100 * (real - asked)) / asked;
      console.log(`| ${name} | ${asked.toFixed(0)} ms | ${real.toFixed(1)} ms | ${off >= 0 ? '+' : ''}${off.toFixed(2)}% | ${list.length} |`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
