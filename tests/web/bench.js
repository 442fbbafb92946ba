// Measures the page in headless Chromium: the game clock's pace against real
// time (and against the headless machine's), the CPU the browser's processes
// use over a minute of idle play (after its first seconds), the page's size,
// and the time from loading to the first frames. Run: node tests/web/bench.js
// (after scripts/build-web.sh and the native build). Prints Markdown.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const web = require('./browser');

const kIdleMs = 60000;
const kSettleMs = 5000;

// User and system time of a process and all its descendants, in seconds,
// in all and by Chromium's kind of process (its --type=, "browser" for the
// one without, the page's renderer apart from the browser's own user
// interface's): { all, renderer, gpu-process, utility, browser, ... }.
function treeCpuSeconds(rootPid) {
  const ticks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());
  const children = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch (_) {
      continue;
    }
    // The command may hold spaces and parentheses; the fields follow the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(entry);
    const ppid = Number(fields[1]);
    cpu.set(pid, (Number(fields[11]) + Number(fields[12])) / ticks);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const kindOf = (pid) => {
    try {
      // Chromium rewrites its command line, blanks for the separators.
      const line = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      // Chromium's own user interface has a renderer of its own, apart from
      // the page's; it does start-up work of its own for a while.
      if (line.includes('--top-chrome-webui')) return 'browser-ui renderer';
      const type = /--type=([^\s\0]+)/.exec(line);
      return type ? type[1] : 'browser';
    } catch (_) {
      return 'gone';
    }
  };
  const total = { all: 0 };
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    const seconds = cpu.get(pid) || 0;
    const kind = kindOf(pid);
    total.all += seconds;
    total[kind] = (total[kind] || 0) + seconds;
    stack.push(...(children.get(pid) || []));
  }
  return total;
}

// The share of a core each kind of process used between two readings.
function cpuShares(before, after, seconds) {
  const shares = {};
  for (const kind of Object.keys(after)) shares[kind] = ((after[kind] || 0) - (before[kind] || 0)) / seconds;
  return shares;
}

// Clock ticks per second of virtual time in a level on the headless machine.
function headlessTicksPerSecond(dir) {
  const keys = path.join(dir, 'keys.txt');
  fs.writeFileSync(keys, '100 enter\n21000 space\n');
  const a = path.join(dir, 'a.json');
  const b = path.join(dir, 'b.json');
  web.replay(['--seed', '1', '--keys', keys, '--until', '52000', '--dump', `30000:${a}`, '--dump', `50000:${b}`]);
  const da = JSON.parse(fs.readFileSync(a, 'utf8'));
  const db = JSON.parse(fs.readFileSync(b, 'utf8'));
  if (da.phase !== 'level' || db.phase !== 'level') throw new Error('the headless run is not in a level');
  return (da.TimeLeft - db.TimeLeft) / da.board.TimeRate / ((db.time_ms - da.time_ms) / 1000);
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pipelink-bench-'));
  const headlessRate = headlessTicksPerSecond(dir);
  const browser = await web.launch();
  try {
    const page = await web.openPage(browser);
    await page.goto(web.pageUrl);
    await web.waitForFrameIn(page, 'title');
    await web.waitUntil(page, 'the title picture', () => window.pipelink.titleFrameMs !== null);
    const load = await page.evaluate(() => ({
      running: window.pipelink.runningMs,
      first: window.pipelink.firstFrameMs,
      title: window.pipelink.titleFrameMs,
    }));
    await page.keyboard.press('Enter');
    await web.waitForPhase(page, 'notice');
    await page.keyboard.press('Space');
    await web.waitUntil(page, 'the clock running', () =>
      window.pipelink.status.phase === 'level' && window.pipelink.status.timeLeft < 100);
    // The level's first seconds still hold work of the start, most likely
    // the browser compiling the game's busiest functions again, optimised.
    await new Promise((r) => setTimeout(r, kSettleMs));

    const sample = () => page.evaluate(() => ({ now: performance.now(), frames: window.pipelink.frames, ...window.pipelink.status }));
    const pid = browser.process().pid;
    const s0 = await sample();
    const cpu0 = treeCpuSeconds(pid);
    const wall0 = process.hrtime.bigint();
    await new Promise((r) => setTimeout(r, kIdleMs));
    const cpu1 = treeCpuSeconds(pid);
    const wall1 = process.hrtime.bigint();
    const s1 = await sample();
    const level = cpuShares(cpu0, cpu1, Number(wall1 - wall0) / 1e9);

    // The same browser with a blank page instead, side by side.
    await page.goto('about:blank');
    await new Promise((r) => setTimeout(r, 2000));
    const cpu2 = treeCpuSeconds(pid);
    const wall2 = process.hrtime.bigint();
    await new Promise((r) => setTimeout(r, kIdleMs));
    const blank = cpuShares(cpu2, treeCpuSeconds(pid), Number(process.hrtime.bigint() - wall2) / 1e9);

    // Timed by when the game told its state, which it does once a sleep.
    const realSeconds = (s1.atMs - s0.atMs) / 1000;
    const machinePace = (s1.waitedMs - s0.waitedMs) / (s1.atMs - s0.atMs);
    const ticks = (s0.timeLeft - s1.timeLeft) / s0.timeRate;
    const pageRate = ticks / realSeconds;
    const size = fs.statSync(web.pagePath).size;

    console.log('| Measure (headless Chromium ' + (await browser.version()) + ') | Figure |');
    console.log('|---|---|');
    console.log(`| Waits asked against real time (the machine's pace) | ${(100 * machinePace).toFixed(2)} % |`);
    console.log(`| Game clock, page | ${pageRate.toFixed(2)} ticks/s over ${realSeconds.toFixed(1)} s of idle play |`);
    console.log(`| Game clock, headless machine | ${headlessRate.toFixed(2)} ticks/s of virtual time |`);
    console.log(`| Pace, page against headless | ${(100 * pageRate / headlessRate).toFixed(2)} % |`);
    const pct = (x) => `${(100 * (x || 0)).toFixed(2)} %`;
    console.log(`| CPU of the browser's processes, idle play | ${pct(level.all)} of one core (a blank page: ${pct(blank.all)}) |`);
    for (const kind of ['renderer', 'browser-ui renderer', 'gpu-process', 'utility', 'browser']) {
      console.log(`| … of which ${kind} | ${pct(level[kind])} (a blank page: ${pct(blank[kind])}) |`);
    }
    console.log(`| Frames sent in idle play | ${((s1.frames - s0.frames) / realSeconds).toFixed(1)} a second |`);
    console.log(`| Page size | ${(size / 1024).toFixed(0)} KB (${size} bytes) |`);
    console.log(`| Load to the game running | ${load.running.toFixed(0)} ms |`);
    console.log(`| Load to the first frame (after the game's 1 s start-up wait) | ${load.first.toFixed(0)} ms |`);
    console.log(`| Load to the title's first frame | ${load.title.toFixed(0)} ms |`);
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
