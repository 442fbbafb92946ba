// Lays out the web page for a static host, from the page the compiler linked:
//   node scripts/lay-out-web.js LINKED_PAGE OUT_DIR
// OUT_DIR gets index.html (the page with its icon, the link to its manifest
// and its service worker), pipelink.webmanifest, sw.js, icons/ and
// pipelink.html (the self-contained page, icon inside, for opening from
// disk), both without the comments and indentation of the page's own parts.
// OUT_DIR is made anew: whatever was there goes.
'use strict';

const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const root = path.resolve(__dirname, '..');
const kMarker = '<!--pipelink-head-->';
const kFavicon = path.join(root, 'data', 'icons', 'hicolor', '32x32', 'apps', 'pipelink.png');
const kIcons = ['192', '512', 'maskable-512'].map((n) => `icons/pipelink-${n}.png`);
const kWeb = path.join(root, 'src', 'backends', 'web');
// What the service worker keeps, so that the page plays again offline.
const kKept = ['index.html', 'pipelink.webmanifest', ...kIcons];

function withHead(page, head) {
  const at = page.indexOf(kMarker);
  if (at < 0 || page.indexOf(kMarker, at + 1) >= 0) {
    throw new Error(`the linked page must hold ${kMarker} once, in its head`);
  }
  return page.slice(0, at) + head + page.slice(at + kMarker.length);
}

// The page with its own digest in its head: the SHA-256 of the page with the
// tag's content empty, which the worker checks before it shows or keeps a
// page.
const kDigestTag = '<meta name="pipelink-digest" content="">';
function withDigest(page) {
  if (page.indexOf(kDigestTag) < 0 || page.indexOf(kDigestTag) !== page.lastIndexOf(kDigestTag)) {
    throw new Error(`the page must hold ${kDigestTag} once`);
  }
  const digest = crypto.createHash('sha256').update(page, 'utf8').digest('hex');
  return { page: page.replace(kDigestTag, kDigestTag.replace('""', `"${digest}"`)), digest };
}

// The page's own markup, style and script, before the compiler's: without
// their comments and indentation, which the browser never needs. Only whole
// comment lines go (the shell's script writes no comment after code), so
// nothing in a string can be touched.
function compact(page) {
  const glue = page.search(/<script>\s*var createPipelink\b/);
  if (glue < 0) return page;
  const own = page.slice(0, glue)
    .replace(/<style>[\s\S]*?<\/style>/g, (style) => style.replace(/\/\*[\s\S]*?\*\//g, ''))
    .split('\n').map((line) => line.trim()).filter((line) => line !== '' && !line.startsWith('//')).join('\n');
  return own + '\n' + page.slice(glue);
}

// The compiled game, which the compiler writes into its script as base64,
// taken out and put back gzipped in a block of its own that the page unpacks
// before start: a third of the bytes. The compiler's copy is left empty.
const kWasm = /(["'])data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)\1/;
function withPackedWasm(page) {
  const glue = page.search(/<script>\s*var createPipelink\b/);
  const found = glue < 0 ? null : kWasm.exec(page.slice(glue));
  if (!found || kWasm.test(page.slice(glue + found.index + found[0].length))) {
    throw new Error('the linked page must hold its compiled game once, as base64 in the compiler\'s script');
  }
  const wasm = Buffer.from(found[2], 'base64');
  const packed = zlib.gzipSync(wasm, { level: 9, memLevel: 9 }).toString('base64');
  const at = glue + found.index;
  return page.slice(0, glue) +
    `<script id="pipelink-wasm" type="application/gzip">${packed}</script>\n` +
    page.slice(glue, at) + `${found[1]}data:application/octet-stream;base64,${found[1]}` +
    page.slice(at + found[0].length);
}

function layOut(linkedPage, outDir) {
  const page = withPackedWasm(compact(fs.readFileSync(linkedPage, 'utf8')));
  const favicon = 'data:image/png;base64,' + fs.readFileSync(kFavicon).toString('base64');
  const icon = `<link rel="icon" type="image/png" sizes="32x32" href="${favicon}">`;
  const files = new Map();
  files.set('pipelink.html', withHead(page, icon));
  // The worker comes after the page has loaded: its first fill of the cache
  // fetches the page again, which must not slow the game's start.
  const served = withDigest(withHead(page, [
    icon,
    kDigestTag,
    '<link rel="apple-touch-icon" href="icons/pipelink-192.png">',
    '<link rel="manifest" href="pipelink.webmanifest">',
    '<script>',
    "if ('serviceWorker' in navigator) {",
    "  addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));",
    '}',
    '</script>',
  ].join('\n')));
  files.set('index.html', served.page);
  files.set('pipelink.webmanifest', fs.readFileSync(path.join(kWeb, 'pipelink.webmanifest')));
  for (const icon of kIcons) files.set(icon, fs.readFileSync(path.join(root, 'data', 'icons', 'web', path.basename(icon))));

  // The build's name: a hash of everything the worker keeps. The worker
  // gets both written in, so the list is said here alone.
  const hash = crypto.createHash('sha256');
  for (const name of kKept) hash.update(name + '\0').update(files.get(name)).update('\0');
  const build = hash.digest('hex').slice(0, 16);
  let worker = fs.readFileSync(path.join(kWeb, 'sw.js'), 'utf8');
  for (const mark of ["'@BUILD@'", "'@PAGE_DIGEST@'", "'@FILES@'"]) {
    if (!worker.includes(mark)) throw new Error(`sw.js must hold ${mark}`);
  }
  worker = worker.replace("'@BUILD@'", `'${build}'`).replace("'@PAGE_DIGEST@'", `'${served.digest}'`);
  files.set('sw.js', worker.replace("'@FILES@'", JSON.stringify(kKept)));

  fs.rmSync(outDir, { recursive: true, force: true });
  for (const [name, content] of files) {
    const out = path.join(outDir, name);
    fs.mkdirSync(path.dirname(out), { recursive: true });
    fs.writeFileSync(out, content);
  }
  return { build, pageDigest: served.digest, files: [...files.keys()] };
}

module.exports = { layOut };

if (require.main === module) {
  const [linkedPage, outDir] = process.argv.slice(2);
  if (!linkedPage || !outDir) {
    console.error('usage: node scripts/lay-out-web.js LINKED_PAGE OUT_DIR');
    process.exit(2);
  }
  const { build } = layOut(linkedPage, outDir);
  console.log(`${outDir}: build ${build}`);
}
