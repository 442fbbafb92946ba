#!/usr/bin/env node
// The wine test's look at the board of a pipelink-replay dump.
//   cells.js target DUMP.json
//     prints the screen pixel in the middle of a cell of another link than
//     the cursor's, then the keys that take the cursor there.
//   cells.js compare DUMP.json X Y BEFORE.rgb GOT.rgb WANT.rgb...
//     compares 640x480 raw RGB pictures on the cells of two links: the
//     cursor's (in DUMP, before) and the one of the cell at screen pixel
//     (X, Y). Prints "same N" when GOT shows them as the Nth of the WANTs
//     do (counting from 1), "unchanged" when as BEFORE does, else "differ D"
//     (the fewest pixels any WANT differs by).
'use strict';
const fs = require('fs');

const W = 640, H = 480;
// The board's viewport on the screen.
const kViewX = 9, kViewY = 27;

const [mode, dumpFile, ...rest] = process.argv.slice(2);
const d = JSON.parse(fs.readFileSync(dumpFile, 'utf8'));
const b = d.board;
const cs = d.CellSize;
const cellLeft = (x) => kViewX + d.BoardOriginX + d.HalfShiftX + (x - 1) * cs;
const cellTop = (y) => kViewY + d.BoardOriginY + d.HalfShiftY + (y - 1) * cs;
const cell = (x, y) => b.cells[x][y];
const cursorLink = cell(d.CursorX, d.CursorY).LinkId;

function cellAt(px, py) {
  for (let x = 1; x <= b.Width; ++x)
    for (let y = 1; y <= b.Height; ++y)
      if (px >= cellLeft(x) && px < cellLeft(x) + cs && py >= cellTop(y) && py < cellTop(y) + cs) return [x, y];
  return null;
}

if (mode === 'target') {
  // The cell of another link furthest from the board's first corner, as the
  // window's own mouse test picks it.
  for (let x = b.Width; x >= 1; --x)
    for (let y = b.Height; y >= 1; --y) {
      const link = cell(x, y).LinkId;
      if (link === 0 || link === cursorLink) continue;
      const keys = [];
      for (let cx = d.CursorX; cx !== x; cx += x > cx ? 1 : -1) keys.push(x > cx ? 'right' : 'left');
      for (let cy = d.CursorY; cy !== y; cy += y > cy ? 1 : -1) keys.push(y > cy ? 'down' : 'up');
      keys.push('f');
      console.log(cellLeft(x) + Math.floor(cs / 2), cellTop(y) + Math.floor(cs / 2), keys.join(' '));
      process.exit(0);
    }
  console.error('cells.js: no cell of another link');
  process.exit(1);
}

if (mode !== 'compare') {
  console.error('cells.js: target or compare');
  process.exit(2);
}
const [tx, ty, beforeFile, gotFile, ...wantFiles] = rest;
const target = cellAt(Number(tx), Number(ty));
if (!target) {
  console.error('cells.js: no cell at ' + tx + ',' + ty);
  process.exit(1);
}
const links = new Set([cursorLink, cell(target[0], target[1]).LinkId]);
const mask = new Uint8Array(W * H);
for (let x = 1; x <= b.Width; ++x)
  for (let y = 1; y <= b.Height; ++y) {
    if (!links.has(cell(x, y).LinkId)) continue;
    for (let py = Math.max(0, cellTop(y)); py < Math.min(H, cellTop(y) + cs); ++py)
      for (let px = Math.max(0, cellLeft(x)); px < Math.min(W, cellLeft(x) + cs); ++px) mask[py * W + px] = 1;
  }
const read = (f) => fs.readFileSync(f);
const differences = (a, c) => {
  let n = 0;
  for (let i = 0; i < W * H; ++i)
    if (mask[i] && (a[3 * i] !== c[3 * i] || a[3 * i + 1] !== c[3 * i + 1] || a[3 * i + 2] !== c[3 * i + 2])) ++n;
  return n;
};
const got = read(gotFile);
if (differences(got, read(beforeFile)) === 0) {
  console.log('unchanged');
  process.exit(0);
}
let fewest = Infinity;
for (let i = 0; i < wantFiles.length; ++i) {
  const n = differences(got, read(wantFiles[i]));
  if (n === 0) {
    console.log('same ' + (i + 1));
    process.exit(0);
  }
  fewest = Math.min(fewest, n);
}
console.log('differ ' + fewest);
