// Measures the built page in headless chromium (see web_page.sh). Every visit starts in a
// fresh profile and the server forbids caching, so each one downloads and compiles all.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const b = require('../tests/web/browser');

const pageDir = path.resolve(process.argv[2]);
const Runs = Number(process.env.WEB_RUNS || 7);
const median = values => values.slice().sort((x, y) => x - y)[Math.floor(values.length / 2)];

async function visit(server, file, ready) {
  const profile = b.tempDir('tv-bench-');
  const browser = await b.launch(profile);
  try {
    const page = await browser.newPage();
    await page.goto(server.url + file);
    await page.waitForFunction(ready, {timeout: 30000});
    return await page.evaluate(ready);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

(async () => {
  // The reference: an empty page of the same server, to its load event.
  const blankDir = b.tempDir('tv-blank-');
  fs.cpSync(pageDir, blankDir, {recursive: true});
  fs.writeFileSync(path.join(blankDir, 'blank.html'), '<!doctype html><title>blank</title>');
  const server = await b.serve(blankDir);
  try {
    for (const edition of ['ega', 'cga']) {
      const blank = [], title = [];
      for (let i = 0; i < Runs; i++) {
        blank.push(await visit(server, 'blank.html',
          () => performance.getEntriesByType('navigation')[0].loadEventEnd || 0));
        title.push(await visit(server, '?' + edition, () => (window.Module && Module.tvReadyMs) || 0));
      }
      console.log(`web ${edition}: title drawn ${median(title).toFixed(0)} ms, blank page ${median(blank).toFixed(0)} ms` +
        ` (median of ${Runs})`);
      const files = ['index.html', 'page.js', 'page.css'].concat(['js', 'wasm', 'data'].map(e => `tarnview-${edition}.${e}`));
      let raw = 0, gzip = 0;
      for (const file of files) {
        const bytes = fs.readFileSync(path.join(pageDir, file));
        raw += bytes.length;
        gzip += zlib.gzipSync(bytes, {level: 9}).length;
      }
      console.log(`web ${edition}: download ${raw} bytes raw, ${gzip} bytes gzip (${files.join(' ')})`);
    }
  } finally {
    await server.close();
    fs.rmSync(blankDir, {recursive: true, force: true});
  }
})().catch(error => {
  console.error(error);
  process.exit(1);
});
