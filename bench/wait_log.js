// Reads the wait log the Windows program writes when PIPELINK_WAIT_LOG names
// a file (a line as each of the game's waits begins: the waits begun before
// it, the milliseconds they all asked for, the game's time, when that time
// was on the clock, the clock then, in microseconds, and the sleeps and frames
// so far), and prints what bench/wine_timing.sh measures:
//   node bench/wait_log.js LOG IDLE_FROM_S IDLE_TO_S W1xH1:AREA1 W2xH2:AREA2
// the machine's sleeps and frames a second in the level left alone (seconds
// of the log's own clock after its first line), and every animation of a
// level solved and the next one's start: the title's and the letter's
// dissolves (a game from its title), the first
// level's paced reveal, the solved board shown, the solved animation, the
// dissolve and the second level's paced reveal, each found by the waits it
// asks for.
'use strict';

const fs = require('node:fs');

const [file, idleFrom, idleTo, size1, size2] = process.argv.slice(2);
const rows = fs.readFileSync(file, 'utf8').trim().split('\n').map((l) => l.split(' ').map(Number))
  .map(([waits, waited, game, due, now, sleeps, frames]) => ({ waits, waited, game, due, now, sleeps, frames }));
if (rows.length < 2) throw new Error(`${file}: no waits`);
// The milliseconds wait i asked for.
const ms = (i) => rows[i + 1].waited - rows[i].waited;
const t0 = rows[0].now;

const idle = rows.filter((r) => r.now - t0 >= idleFrom * 1e6 && r.now - t0 <= idleTo * 1e6);
if (idle.length > 1) {
  const a = idle[0], b = idle[idle.length - 1];
  const s = (b.now - a.now) / 1e6;
  console.log(`Level left alone, ${s.toFixed(1)} s: ${((b.sleeps - a.sleeps) / s).toFixed(2)} sleeps a second, ` +
    `${((b.frames - a.frames) / s).toFixed(2)} frames a second`);
}

// The first run of n waits of m ms each from index from on; -1 when none.
function runOf(n, m, from) {
  let start = -1;
  for (let i = from; i + 1 < rows.length; ++i) {
    if (ms(i) !== m) {
      start = -1;
      continue;
    }
    if (start < 0) start = i;
    if (i - start + 1 === n) return start;
  }
  return -1;
}
// A board as WxH:AREA: its reveal waits once for each of its W x H cells,
// 2444 ms shared among the AREA cells of its play area.
function board(text) {
  const [w, h, area] = text.split(/[x:]/).map(Number);
  return { name: `${w}x${h}`, n: w * h, pace: Math.round(2444 / Math.max(area, 1)) };
}

const found = [];
// An animation of waits first..last, from its first wait's start to its
// last wait's end (that wait's start and its length: what follows it may
// draw before it waits again), nominal (what it asked for), the game's time
// and the real time; and how late the pass ran on the clock at its first and
// its last wait.
// One wait alone is timed to the start of the next.
function add(name, first, last) {
  if (first < 0 || last + 1 >= rows.length) {
    found.push({ name, missing: true });
    return;
  }
  const a = rows[first], b = rows[first === last ? last + 1 : last], tail = first === last ? 0 : ms(last);
  found.push({ name, nominal: rows[last + 1].waited - a.waited, game: (b.game - a.game) / 1e3 + tail,
    real: (b.now - a.now) / 1e3 + tail, lateStart: (a.now - a.due) / 1e3, lateEnd: (b.now - b.due) / 1e3,
    sleeps: b.sleeps - a.sleeps, frames: b.frames - a.frames });
}

// From the title on, the title's dissolve and the letter's come first.
let from = 0;
const titleDissolve = runOf(2925, 1, 0);
const letterDissolve = titleDissolve < 0 ? -1 : runOf(2925, 1, titleDissolve + 2925);
if (letterDissolve >= 0 && runOf(2925, 1, letterDissolve + 2925) >= 0) {
  add("title's dissolve (2925 x 1 ms)", titleDissolve, titleDissolve + 2924);
  add("letter's dissolve (2925 x 1 ms)", letterDissolve, letterDissolve + 2924);
  from = letterDissolve + 2925;
}
const b1 = board(size1), b2 = board(size2);
const reveal1 = runOf(b1.n, b1.pace, from);
add(`paced reveal, level 1 (${b1.name}: ${b1.n} x ${b1.pace} ms)`, reveal1, reveal1 + b1.n - 1);
const dissolve = runOf(2925, 1, Math.max(reveal1, from));
// The solved animation: from the 100 ms before the face to the end of the
// face shown for 2400 ms, the wait before the dissolve.
let face = -1;
for (let i = dissolve - 1; i >= 0 && face < 0; --i) if (ms(i) === 888) face = i;
let solvedFirst = -1;
for (let i = face; i >= 0 && solvedFirst < 0; --i) if (ms(i) === 100) solvedFirst = i;
let shown = -1;
for (let i = solvedFirst; i >= 0 && shown < 0; --i) if (ms(i) === 3400) shown = i;
add('solved board shown (3400 ms)', solvedFirst < 0 ? -1 : shown, shown);
add('solved animation', dissolve < 0 ? -1 : solvedFirst, dissolve - 1);
add('dissolve (2925 x 1 ms)', dissolve, dissolve + 2924);
const reveal2 = dissolve < 0 ? -1 : runOf(b2.n, b2.pace, dissolve + 2925);
add(`paced reveal, level 2 (${b2.name}: ${b2.n} x ${b2.pace} ms)`, reveal2, reveal2 + b2.n - 1);

console.log("| Animation | Nominal | Game time | Real, start to last step (real against game) | Clock less the game's time at its first / last wait | Sleeps / frames |");
console.log('|---|---|---|---|---|---|');
for (const f of found) {
  if (f.missing) {
    console.log(`| ${f.name} | not found in the log | | | | |`);
    continue;
  }
  const off = (100 * (f.real - f.game)) / f.game;
  console.log(`| ${f.name} | ${f.nominal} ms | ${f.game.toFixed(1)} ms | ${f.real.toFixed(1)} ms ` +
    `(${off >= 0 ? '+' : ''}${off.toFixed(2)}%) | ${f.lateStart.toFixed(1)} / ${f.lateEnd.toFixed(1)} ms | ` +
    `${f.sleeps} / ${f.frames} |`);
}
