// Runs Lighthouse (npm's lighthouse, pinned in package-lock.json, with
// Debian's Chromium) on build-web/ served from 127.0.0.1, on its mobile and
// desktop presets, and prints the four scores as Markdown, with what each
// audit below full marks found. Run after scripts/build-web.sh:
//   node tests/web/lighthouse.js [--check] [FOLDER]
// FOLDER (default build-web/) is served instead, to compare another build.
// --check exits 1 when accessibility, best practices or SEO is below 100.
// Performance is a measure of this machine at this moment, so it is printed
// and never checked.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFile } = require('node:child_process');
const web = require('./browser');
const { serve } = require('./server');

const kCategories = ['performance', 'accessibility', 'best-practices', 'seo'];
const kPresets = [
  { name: 'mobile', args: [] },
  { name: 'desktop', args: ['--preset=desktop'] },
];

// Run beside the server, which answers from this process's event loop.
async function runLighthouse(url, preset, out) {
  const chromeFlags = ['--headless=new'];
  if (process.getuid && process.getuid() === 0) chromeFlags.push('--no-sandbox');
  await new Promise((resolve, reject) => {
    const child = execFile(path.join(web.root, 'node_modules', '.bin', 'lighthouse'), [
      url, ...preset.args, `--only-categories=${kCategories.join(',')}`, '--output=json', `--output-path=${out}`,
      `--chrome-flags=${chromeFlags.join(' ')}`, '--quiet',
    ], { env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || '/usr/lib/chromium/chromium' } },
    (e) => (e ? reject(e) : resolve()));
    child.stdout.pipe(process.stdout);
    child.stderr.pipe(process.stderr);
  });
  return JSON.parse(fs.readFileSync(out, 'utf8'));
}

async function main() {
  const args = process.argv.slice(2);
  const check = args.includes('--check');
  const folder = args.find((a) => !a.startsWith('--')) || web.siteDir;
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pipelink-lighthouse-'));
  const site = await serve(folder);
  const rows = [];
  const faults = [];
  let version = '';
  try {
    for (const preset of kPresets) {
      const report = await runLighthouse(site.url, preset, path.join(dir, `${preset.name}.json`));
      version = report.lighthouseVersion;
      const scores = kCategories.map((c) => Math.round(report.categories[c].score * 100));
      rows.push(`| ${preset.name} | ${scores.join(' | ')} |`);
      for (const c of kCategories) {
        for (const ref of report.categories[c].auditRefs) {
          const a = report.audits[ref.id];
          if (ref.weight > 0 && a.score !== null && a.score < 1) {
            faults.push(`${preset.name}, ${c}: ${a.id} (${a.displayValue || a.title}, score ${a.score})`);
          }
        }
        if (check && c !== 'performance' && report.categories[c].score < 1) {
          process.exitCode = 1;
        }
      }
    }
  } finally {
    await site.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(`| Lighthouse ${version}, ${path.relative(web.root, path.resolve(folder)) || '.'}/ from 127.0.0.1 | Performance | Accessibility | Best practices | SEO |`);
  console.log('|---|---|---|---|---|');
  for (const r of rows) console.log(r);
  for (const f of faults) console.log(`- ${f}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
