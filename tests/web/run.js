// The browser tests: the built page (make web) in Debian's chromium, against the headless
// program of the native build.
//   node tests/web/run.js --page build/web --bin build/default --source .
'use strict';
const fs = require('fs');
const path = require('path');
const b = require('./browser');
const {runAppTests} = require('./app');

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const source = path.resolve(args.source || path.join(__dirname, '../..'));
const pageDir = path.resolve(args.page || path.join(source, 'build/web'));
const bin = path.resolve(args.bin || path.join(source, 'build/default'));
const Editions = ['ega', 'cga'];

let failures = 0;
function check(ok, what) {
  if (ok) return;
  failures++;
  console.log(`  FAIL ${what}`);
}

// Every keystroke is typed as a browser event and compared as a screenshot, so a case of
// thousands of keystrokes (undoing 10,000 steps) stays with the headless suite.
const MaxCaseKeystrokes = 300;

// Scenario cases that only type keys at the sample data: no key table, files or options
// of their own.
function keyOnlyCases() {
  const root = path.join(source, 'tests/scenarios/cases');
  const cases = [];
  for (const name of fs.readdirSync(root).sort()) {
    const settings = JSON.parse(fs.readFileSync(path.join(root, name, 'case.json'), 'utf8'));
    const own = ['keytable', 'write', 'remove', 'args', 'stdout_closed'];
    if (own.some(key => key in settings || Editions.some(e => settings[e] && key in settings[e]))) continue;
    if ((settings.exit || 0) !== 0) continue;
    for (const edition of settings.editions || Editions) {
      const keysFile = [`keys.${edition}`, 'keys'].map(f => path.join(root, name, f)).find(f => fs.existsSync(f));
      const script = fs.readFileSync(keysFile, 'utf8');
      const steps = b.parseScript(script);
      if (steps && steps.length <= MaxCaseKeystrokes) cases.push({name, edition, steps});
    }
  }
  return cases;
}

// The headless script of the same steps, with a snapshot after every keystroke as well.
function scriptWithSnaps(steps) {
  const words = [];
  steps.forEach((step, i) => {
    if (step.snap) {
      words.push(`snap:${step.snap}`);
      return;
    }
    const text = step.token || JSON.stringify(step.presses[0].key);
    words.push(text === '"\\""' ? 'code:34' : text, `snap:step-${i}.png`);
  });
  return words.join(' ') + '\n';
}

// Types the steps; at every snapshot the headless program took, the canvas must show
// the same picture.
async function typeAndCompare(page, steps, referenceDir, label) {
  let compared = 0;
  for (let i = 0; i < steps.length; i++) {
    const step = steps[i];
    const snap = step.snap || `step-${i}.png`;
    if (!step.snap) await b.typeStep(page, step);
    const reference = path.join(referenceDir, snap);
    const ended = await page.evaluate(() => !document.getElementById('restart').hidden);
    if (!fs.existsSync(reference)) {
      check(ended || i === steps.length - 1, `${label}: the headless program ended before ${snap}, the page did not`);
      continue;
    }
    check(!ended, `${label}: the page ended before ${snap}`);
    if (ended) return compared;
    const difference = await b.compareCanvas(page, b.pngRgb(reference));
    check(!difference, `${label}: ${snap}: ${difference}`);
    compared++;
  }
  return compared;
}

async function scenarioScreens(browser, url) {
  console.log('scenario key scripts, canvas against headless screenshots');
  const cases = keyOnlyCases();
  check(cases.length >= 6, `only ${cases.length} scenario cases can be typed`);
  for (const c of cases) {
    const label = `${c.name} (${c.edition})`;
    const headless = b.runHeadless(bin, source, c.edition, scriptWithSnaps(c.steps));
    const page = await b.openEditor(browser, url, c.edition);
    const compared = await typeAndCompare(page, c.steps, headless.dir, label);
    const ended = await page.evaluate(() => !document.getElementById('restart').hidden);
    check(ended === (headless.status !== 3), `${label}: the page ${ended ? 'ended' : 'runs on'}, headless exit ${headless.status}`);
    if (ended) {
      // The text screen after the program: the exit notice, as the program wrote it.
      const text = await page.evaluate(() => document.getElementById('console').textContent);
      check(text.trim().length > 0 && headless.stdout.trimEnd().endsWith(text.trimEnd()),
        `${label}: the page's text screen is not the end of the program's output:\n${text}`);
    }
    check(page.problems.length === 0, `${label}: page errors ${page.problems}`);
    console.log(`  ${label}: ${compared} screens compared`);
    await page.close();
    fs.rmSync(headless.dir, {recursive: true, force: true});
  }
}

async function waitForDownload(dir, name) {
  const file = path.join(dir, name);
  for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise(r => setTimeout(r, 50));
  return fs.existsSync(file) ? fs.readFileSync(file) : null;
}

async function download(page, dir, name) {
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
  fs.rmSync(path.join(dir, name), {force: true});
  await page.click(`#maps button[data-map="${name}"]`);
  return waitForDownload(dir, name);
}

// A lake edited and saved in the page is the file the headless program saves for the same
// keys, stays in the browser over a reload, and downloads unchanged.
async function saveDownloadReload(browser, url) {
  console.log('save in the page, download, reload');
  const keys = 'Esc r "islands" Enter Right Right "web" Down "lake" Esc d "Web lake" Enter Esc s "weblake" Enter';
  const downloads = b.tempDir('tv-downloads-');
  for (const edition of Editions) {
    const label = `save (${edition})`;
    const headless = b.runHeadless(bin, source, edition, keys + ' Esc q y\n');
    const expected = fs.readFileSync(path.join(headless.dir, 'weblake.map'));
    let page = await b.openEditor(browser, url, edition);
    const persisted = await page.evaluate(() => Module.tvPersisted);
    for (const step of b.parseScript(keys)) await b.typeStep(page, step);
    await page.waitForFunction(n => Module.tvPersisted > n, {timeout: 10000}, persisted);
    await page.waitForSelector('#maps button[data-map="weblake.map"]');
    const saved = await download(page, downloads, 'weblake.map');
    check(saved && saved.equals(expected), `${label}: the downloaded map is not the headless save`);
    await page.close();

    page = await b.openEditor(browser, url, edition);
    const listed = await page.$$eval('#maps button', buttons => buttons.map(button => button.dataset.map));
    check(listed.includes('weblake.map'), `${label}: after a reload the list holds ${listed}`);
    const again = await download(page, downloads, 'weblake.map');
    check(again && again.equals(expected), `${label}: after a reload the map downloads changed`);
    console.log(`  ${label}: ${expected.length} bytes`);
    await page.close();
    fs.rmSync(headless.dir, {recursive: true, force: true});
  }
  fs.rmSync(downloads, {recursive: true, force: true});
}

// A map dropped on the picture joins the maps and is read at once, as Esc R reads it.
async function droppedOnPicture(browser, url, edition, map) {
  const label = `dropped on the picture (${edition})`;
  const headless = b.runHeadless(bin, source, edition, 'Esc r "dropped" Enter snap:opened.png Esc q y\n', {'dropped.map': map});
  const page = await b.openEditor(browser, url, edition);
  // What a file manager's drop delivers: the file in the event's DataTransfer.
  await b.mouseStep(page, 1, () => page.evaluate(bytes => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(bytes)], 'dropped.map'));
    document.getElementById('canvas').dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));
  }, Array.from(map)));
  const difference = await b.compareCanvas(page, b.pngRgb(path.join(headless.dir, 'opened.png')));
  check(!difference, `${label}: the dropped map looks different: ${difference}`);
  const listed = await page.$$eval('#maps button', buttons => buttons.map(button => button.dataset.map));
  check(listed.includes('dropped.map'), `${label}: the maps listed are ${listed}`);
  check(page.problems.length === 0, `${label}: page errors ${page.problems}`);
  await page.close();
  fs.rmSync(headless.dir, {recursive: true, force: true});
}

// A map from the user's computer, added through the file input, opens with Esc R; one
// dropped on the picture opens at once.
async function openFromComputer(browser, url) {
  console.log('open from computer');
  // A map of the headless program's own making, so that it is no sample lake.
  const made = b.runHeadless(bin, source, 'ega', 'Esc n "Visitor" Enter "abc" Down*3 "xyz" Esc s "visitor" Enter Esc q y\n');
  const map = fs.readFileSync(path.join(made.dir, 'visitor.map'));
  const upload = path.join(b.tempDir('tv-upload-'), 'visitor.map');
  fs.writeFileSync(upload, map);
  const keys = 'Esc r "visitor" Enter';
  for (const edition of Editions) {
    const label = `open from computer (${edition})`;
    const headless = b.runHeadless(bin, source, edition, `${keys} snap:opened.png Esc q y\n`, {'visitor.map': map});
    const page = await b.openEditor(browser, url, edition);
    const input = await page.$('#open');
    await input.uploadFile(upload);
    await page.waitForSelector('#maps button[data-map="visitor.map"]');
    await page.focus('#canvas');
    for (const step of b.parseScript(keys)) await b.typeStep(page, step);
    const difference = await b.compareCanvas(page, b.pngRgb(path.join(headless.dir, 'opened.png')));
    check(!difference, `${label}: the opened map looks different: ${difference}`);
    await page.close();
    fs.rmSync(headless.dir, {recursive: true, force: true});
    await droppedOnPicture(browser, url, edition, map);
    console.log(`  ${label}`);
  }
  fs.rmSync(made.dir, {recursive: true, force: true});
  fs.rmSync(path.dirname(upload), {recursive: true, force: true});
}

// The mouse as in the window: a click moves the cursor to the cell under it, a wheel notch
// scrolls as Ins does and with Shift as Ctrl+Left does.
async function mouse(browser, url) {
  console.log('mouse');
  // A sample lake under a name of its own: earlier tests may have saved over the samples
  // in this browser.
  const lake = fs.readFileSync(path.join(source, 'data/lakes/pond.map'));
  const read = 'Esc r "mouse" Enter';
  const place = '"~" Esc s "clicked" Enter';
  // The click's cell by keys, ending on a move up: the direction the page's cursor keeps.
  const cell = {x: 5, y: 3};
  const moves = `Right*${cell.x} Down*${cell.y + 1} Up`;
  for (const edition of Editions) {
    const label = `mouse (${edition})`;
    const headless = b.runHeadless(bin, source, edition,
      `${read} ${moves} snap:clicked.png ${place} Ins snap:wheel.png Ctrl+Left snap:sideways.png Esc q y\n`,
      {'mouse.map': lake});
    const page = await b.openEditor(browser, url, edition);
    await page.evaluate(bytes => Module.tvAddMap('mouse.map', new Uint8Array(bytes)), Array.from(lake));
    const compare = async (snap, what) => {
      const difference = await b.compareCanvas(page, b.pngRgb(path.join(headless.dir, snap)));
      check(!difference, `${label}: ${what}: ${difference}`);
    };
    for (const step of b.parseScript(read)) await b.typeStep(page, step);
    await b.clickModePixel(page, cell.x * 16 + 8, cell.y * 16 + 8);
    await compare('clicked.png', 'the click did not move the cursor to its cell');
    for (const step of b.parseScript(place)) await b.typeStep(page, step);
    const saved = Buffer.from(await page.evaluate(() => Array.from(Module.tvReadMap('clicked.map'))));
    check(saved.equals(fs.readFileSync(path.join(headless.dir, 'clicked.map'))),
      `${label}: the tile typed after the click is not in the clicked cell of the saved map`);
    await b.wheelNotch(page, false);
    await compare('wheel.png', 'a wheel notch did not scroll as Ins');
    await b.wheelNotch(page, true);
    await compare('sideways.png', 'a notch with Shift did not scroll as Ctrl+Left');
    check(page.problems.length === 0, `${label}: page errors ${page.problems}`);
    console.log(`  ${label}`);
    await page.close();
    fs.rmSync(headless.dir, {recursive: true, force: true});
  }
}

// Copy and paste through the page's clipboard: Ctrl+C puts the selected rows there as the
// map file has them, Ctrl+V takes rows another program put there and refuses other text.
async function clipboard(browser, url) {
  console.log('clipboard');
  await browser.defaultBrowserContext().overridePermissions(url, ['clipboard-read', 'clipboard-write',
    'clipboard-sanitized-write']);
  const lake = fs.readFileSync(path.join(source, 'data/lakes/pond.map'));
  const page = await b.openEditor(browser, url, 'ega');
  await page.evaluate(bytes => Module.tvAddMap('clip.map', new Uint8Array(bytes)), Array.from(lake));
  const type = async keys => {
    for (const step of b.parseScript(keys)) await b.typeStep(page, step);
  };
  // The rows of a map the page saved, as the file holds them.
  const mapRows = async name => Buffer.from(await page.evaluate(n => Array.from(Module.tvReadMap(n)), name))
    .toString('latin1').split('\r\n').slice(3);
  const lakeRows = lake.toString('latin1').split('\r\n').slice(3);
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await type('Esc r "clip" Enter Ctrl+B Right Right Down Ctrl+C');
  const want = lakeRows[0].slice(0, 3) + '\r\n' + lakeRows[1].slice(0, 3) + '\r\n';
  let held = '';
  for (let i = 0; i < 50 && held !== want; i++) {
    held = await page.evaluate(() => navigator.clipboard.readText());
    if (held !== want) await new Promise(resolve => setTimeout(resolve, 100));
  }
  check(held === want, `clipboard: Ctrl+C put ${JSON.stringify(held)} there, not ${JSON.stringify(want)}`);
  await page.evaluate(() => navigator.clipboard.writeText('pw\r\nwp\r\n'));
  await type('Ctrl+B Right*5 Ctrl+V Esc s "pasted" Enter');
  const pasted = await mapRows('pasted.map');
  check(pasted[1].slice(7, 9) === 'pw' && pasted[2].slice(7, 9) === 'wp',
    `clipboard: the rows from the clipboard are not at map cell (7,1): ${pasted[1]} / ${pasted[2]}`);
  await page.evaluate(() => navigator.clipboard.writeText('Hello,\tworld\n'));
  await type('Up Ctrl+V Esc s "refused" Enter');
  check((await mapRows('refused.map')).join() === pasted.join(), 'clipboard: text that is no map rows was pasted');
  check(page.problems.length === 0, `clipboard: page errors ${page.problems}`);
  await page.close();
}

// Tries to close the page as a person closes the tab: true when the browser asked its
// standard question (answered "stay", so the page is still open), false when it closed.
function closeAsks(page) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the page neither asked nor closed')), 10000);
    const settle = asked => {
      clearTimeout(timer);
      page.off('dialog', onDialog);
      resolve(asked);
    };
    const onDialog = dialog => {
      const asked = dialog.type() === 'beforeunload';
      dialog.dismiss().then(() => settle(asked), reject);
    };
    page.on('dialog', onDialog);
    page.once('close', () => settle(false));
    page.close({runBeforeUnload: true}).catch(reject);
  });
}

// Closing the tab asks first only while the map has changes that no save has kept.
async function closeWithUnsavedChanges(browser, url) {
  console.log('closing the tab with unsaved changes');
  const type = async (page, keys) => {
    for (const step of b.parseScript(keys)) await b.typeStep(page, step);
  };
  let page = await b.openEditor(browser, url, 'ega');
  check(!(await closeAsks(page)), 'closing: the page asked with nothing changed');
  page = await b.openEditor(browser, url, 'ega');
  await type(page, 'Esc r "pond" Enter Esc s "closing" Enter');
  check(!(await closeAsks(page)), 'closing: the page asked after a read and a save');
  page = await b.openEditor(browser, url, 'ega');
  await type(page, 'Esc r "closing" Enter "~"');
  const asked = await closeAsks(page);
  check(asked, 'closing: the page did not ask after a placement');
  if (!asked) return;
  await type(page, 'Ctrl+S');
  check(!(await closeAsks(page)), 'closing: the page asked after Ctrl+S');
  if (!page.isClosed()) await page.close();
}

(async () => {
  if (!fs.existsSync(path.join(pageDir, 'tarnview-ega.wasm'))) {
    console.log(`no page in ${pageDir}: run make web first`);
    process.exit(1);
  }
  const server = await b.serve(pageDir);
  const profile = b.tempDir('tv-chromium-');
  const browser = await b.launch(profile);
  try {
    // --only app, or --only with test names of app.js (storageRefused,offline), while working on them.
    if (args.only) {
      await runAppTests(check, {browser, url: server.url, pageDir, bin, source, only: args.only === 'app' ? null : args.only});
      return;
    }
    await scenarioScreens(browser, server.url);
    await saveDownloadReload(browser, server.url);
    await openFromComputer(browser, server.url);
    await mouse(browser, server.url);
    await clipboard(browser, server.url);
    await closeWithUnsavedChanges(browser, server.url);
    await runAppTests(check, {browser, url: server.url, pageDir, bin, source});
  } finally {
    await browser.close();
    await server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(failures ? `${failures} failures` : 'all browser tests passed');
  process.exit(failures ? 1 : 0);
})().catch(error => {
  console.error(error);
  process.exit(1);
});
