// Takes docs/web.png, the README's picture of the page: the EGA edition with a sample
// lake read in.
//   node tests/web/docs-screenshot.js [build/web] [docs/web.png]
'use strict';
const path = require('path');
const b = require('./browser');

const root = path.join(__dirname, '../..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build/web'));
const out = path.resolve(process.argv[3] || path.join(root, 'docs/web.png'));

(async () => {
  const server = await b.serve(pageDir);
  const profile = b.tempDir('tv-docs-');
  const browser = await b.launch(profile);
  try {
    const page = await b.openEditor(browser, server.url, 'ega');
    await page.setViewport({width: 1000, height: 560});
    for (const step of b.parseScript('Esc r "islands" Enter Down*3 Right*4')) await b.typeStep(page, step);
    await page.screenshot({path: out});
  } finally {
    await browser.close();
    await server.close();
  }
})().catch(error => {
  console.error(error);
  process.exit(1);
});
