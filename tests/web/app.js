// The browser tests of the page as an app: installed and offline, a lake shared as a
// link, the page on a wide screen and on a phone, and storage that will not keep a save.
'use strict';
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {PNG} = require('pngjs');
const b = require('./browser');

const Desktop = {width: 1280, height: 800};
const Phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const PhoneLandscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

function context(check, bin, source) {
  const headless = (edition, keys, files, args) => b.runHeadless(bin, source, edition, keys, files, args);
  const rm = dir => fs.rmSync(dir, {recursive: true, force: true});
  const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
  const originOf = url => new URL(url).origin;
  const mapsIn = page => page.evaluate(() => Module.tvListMaps().map(map =>
    ({name: map.name, stored: map.stored, bytes: Array.from(Module.tvReadMap(map.name))})));
  const notice = page => page.evaluate(() => {
    const box = document.getElementById('notice');
    const shown = !box.hidden && box.getBoundingClientRect().height > 0;
    return {shown, text: document.getElementById('notice-text').textContent,
      download: !document.getElementById('notice-download').hidden};
  });
  // The browser's own download of what a button offers, in `dir`.
  const downloadBy = async (page, dir, name, selector) => {
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
    const file = path.join(dir, name);
    fs.rmSync(file, {force: true});
    await page.click(selector);
    for (let i = 0; i < 100 && !fs.existsSync(file); i++) await sleep(50);
    return fs.existsSync(file) ? fs.readFileSync(file) : null;
  };
  // The sample lake under a name of its own, in the page and for the headless program:
  // earlier tests may have saved over the samples in this browser.
  const pond = fs.readFileSync(path.join(source, 'data/lakes/pond.map'));
  const addLake = (page, name) => page.evaluate((name, bytes) => Module.tvAddMap(name, new Uint8Array(bytes)),
    name, Array.from(pond));
  return {check, headless, rm, sleep, originOf, mapsIn, notice, downloadBy, source, bin, pond, addLake};
}

// --- Installable ---

// Chromium finds nothing missing for an install, the manifest names the app, its icons are
// the tile art of the desktop icon enlarged by whole pixels, and .map files are its own.
async function installable(t, browser, url) {
  console.log('installable app');
  const page = await b.openEditor(browser, url, 'ega');
  const cdp = await page.createCDPSession();
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  t.check(installabilityErrors.length === 0, `installable: Chromium reports ${JSON.stringify(installabilityErrors)}`);
  const manifest = await page.evaluate(async () =>
    (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  t.check(manifest.name && manifest.short_name && manifest.display === 'standalone' && manifest.theme_color &&
    manifest.background_color, `installable: the manifest lacks a name, display or colours: ${JSON.stringify(manifest)}`);
  const handled = (manifest.file_handlers || []).flatMap(handler => Object.values(handler.accept).flat());
  t.check(handled.includes('.map'), `installable: .map files are not handled: ${JSON.stringify(manifest.file_handlers)}`);
  const desktop = PNG.sync.read(fs.readFileSync(path.join(t.bin, 'install-files/icons/64x64/apps/tarnview-ega.png')));
  for (const size of [192, 512]) {
    const entry = (manifest.icons || []).find(icon => icon.sizes === `${size}x${size}`);
    t.check(entry, `installable: no ${size}x${size} icon in the manifest`);
    if (!entry) continue;
    const bytes = Buffer.from(await page.evaluate(async src =>
      Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())), entry.src));
    const icon = PNG.sync.read(bytes);
    const scale = size / 64;
    let differing = 0;
    for (let y = 0; y < size; y++) {
      for (let x = 0; x < size; x++) {
        const i = (y * size + x) * 4, j = (Math.floor(y / scale) * 64 + Math.floor(x / scale)) * 4;
        if (icon.data.readUInt32BE(i) !== desktop.data.readUInt32BE(j)) differing++;
      }
    }
    t.check(icon.width === size && icon.height === size && differing === 0,
      `installable: the ${size} icon (${icon.width}x${icon.height}) is not the desktop icon enlarged, ${differing} pixels differ`);
  }
  console.log('  no installability errors; icons 192 and 512');
  await page.close();
}

// A .map file the installed app is asked to open (its file handler) is read as a map
// dropped on the picture. An installed app cannot be had in headless Chromium, so the
// test hands the file over as the browser does: through the page's launch queue.
async function fileHandler(t, browser, url) {
  console.log('a .map file opened by the installed app');
  const lake = fs.readFileSync(path.join(t.source, 'data/lakes/islands.map'));
  const reference = t.headless('ega', 'Esc r "handed" Enter snap:handed.png Esc q y\n', {'handed.map': lake});
  const page = await b.openEditor(browser, url, 'ega', page => page.evaluateOnNewDocument(bytes => {
    const files = [{getFile: async () => new File([new Uint8Array(bytes)], 'handed.map')}];
    Object.defineProperty(window, 'launchQueue', {value: {setConsumer: consumer => consumer({files})}});
  }, Array.from(lake)));
  await page.waitForFunction(() => Module.tvKeyWaits >= 2, {timeout: 10000});
  const difference = await b.compareCanvas(page, b.pngRgb(path.join(reference.dir, 'handed.png')));
  t.check(!difference, `file handler: the map looks different: ${difference}`);
  const maps = await page.evaluate(() => Module.tvListMaps().map(map => map.name));
  t.check(maps.includes('handed.map'), `file handler: the maps are ${maps}`);
  t.check(page.problems.length === 0, `file handler: page errors ${page.problems}`);
  await page.close();
  t.rm(reference.dir);
}

// --- Offline ---

async function waitForOfflineCopy(page) {
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active && navigator.serviceWorker.controller &&
      (await caches.keys()).some(name => /^tarnview-[0-9a-f]{16}$/.test(name));
  }, {timeout: 30000});
}

// After one visit the page, the program, its data and the sample lakes come from the
// cache: with the network gone, a reload starts the editor and a stored lake opens.
async function offline(t, browser) {
  console.log('offline');
  const keys = 'Esc r "lake1" Enter "~" Right "w" Esc s "trip" Enter';
  const reference = t.headless('ega', `${keys} Esc r "trip" Enter snap:trip.png Esc q y\n`, {'lake1.map': t.pond});
  // A server of its own, which goes away.
  const server = await b.serve(path.resolve(t.pageDir));
  const page = await b.openEditor(browser, server.url, 'ega');
  await waitForOfflineCopy(page);
  await t.addLake(page, 'lake1.map');
  const persisted = await page.evaluate(() => Module.tvPersisted);
  await b.typeKeys(page, keys);
  await page.waitForFunction(n => Module.tvPersisted > n, {timeout: 10000}, persisted);
  await server.close();
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  const reachable = await page.evaluate(async () => {
    try {
      await fetch('/not-in-the-cache.txt');
      return true;
    } catch (error) {
      return false;
    }
  });
  t.check(!reachable, 'offline: the server is still there');
  const response = await page.reload();
  t.check(response && response.fromServiceWorker(), 'offline: the page did not come from the service worker');
  await page.waitForFunction(() => window.Module && Module.tvKeyWaits >= 1, {timeout: 20000});
  await page.focus('#canvas');
  await b.typeKeys(page, 'Esc r "trip" Enter');
  const difference = await b.compareCanvas(page, b.pngRgb(path.join(reference.dir, 'trip.png')));
  t.check(!difference, `offline: the stored lake looks different: ${difference}`);
  t.check(page.problems.length === 0, `offline: page errors ${page.problems}`);
  console.log('  reloaded without a server or network, a stored lake opened');
  await page.close();
  t.rm(reference.dir);
}

// A rebuild that changes the page is a new version: it is what a reload shows, and its
// cache replaces the old one. A build that changes nothing leaves the worker as it was.
async function newVersion(t) {
  const pageDir = t.pageDir;
  console.log('a new version of the page');
  const copy = b.tempDir('tv-page-');
  fs.cpSync(pageDir, copy, {recursive: true});
  const build = () => execFileSync('python3', [path.join(t.source, 'web/offline.py'), path.join(t.source, 'web/sw.js'), copy]);
  const worker = () => fs.readFileSync(path.join(copy, 'sw.js'), 'utf8');
  const server = await b.serve(copy);
  const profile = b.tempDir('tv-chromium-');
  const browser = await b.launch(profile);
  try {
    const first = worker();
    build();
    t.check(worker() === first, 'new version: a build that changed nothing changed the service worker');
    const page = await b.openEditor(browser, server.url, 'ega');
    await waitForOfflineCopy(page);
    const cachesBefore = await page.evaluate(() => caches.keys());
    const html = fs.readFileSync(path.join(copy, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(copy, 'index.html'), html.replace('</head>', '<meta name="build" content="second">\n</head>'));
    build();
    t.check(worker() !== first, 'new version: a changed page made no new service worker');
    await page.reload();
    // The page starts again by itself once the new version has taken over.
    let changed = false;
    for (let i = 0; i < 300 && !changed; i++) {
      changed = await page.evaluate(() => !!document.querySelector('meta[name=build]') && !!window.Module &&
        Module.tvKeyWaits >= 1).catch(() => false);
      if (!changed) await t.sleep(100);
    }
    t.check(changed, 'new version: a reload did not bring the changed page');
    const cachesAfter = await page.evaluate(() => caches.keys());
    t.check(cachesAfter.length === 1 && !cachesBefore.includes(cachesAfter[0]),
      `new version: caches ${cachesBefore} became ${cachesAfter}`);
    console.log(`  ${cachesBefore} replaced by ${cachesAfter}`);
    await page.close();
  } finally {
    await browser.close();
    await server.close();
    t.rm(profile);
    t.rm(copy);
  }
}

// --- A lake shared as a link ---

async function openLink(browser, link) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', error => problems.push(String(error)));
  page.problems = problems;
  await page.goto(link);
  // Until the page has dealt with the link, and the editor has read the lake it held.
  await page.waitForFunction(() => window.Module && Module.tvKeyWaits >= 1 && Module.tvLinkDone &&
    (!Module.tvLinkOpened || Module.tvKeyWaits >= 2), {timeout: 20000});
  return page;
}

// A lake copied as a link and opened in another browser profile is a new map there under
// a name of its own, not yet stored, and once saved the very file the editor saves.
async function sharedLake(t, browser, url) {
  console.log('a lake shared as a link');
  const edits = 'Esc r "lake2" Enter "~" Right "x" Esc d "Shared lake" Enter';
  const reference = t.headless('ega', `${edits} Esc s "shared" Enter Esc q y\n`, {'lake2.map': t.pond});
  const expected = fs.readFileSync(path.join(reference.dir, 'shared.map'));
  const page = await b.openEditor(browser, url, 'ega');
  await t.addLake(page, 'lake2.map');
  await b.typeKeys(page, edits);
  await page.click('#share');
  await page.waitForFunction(() => document.getElementById('share-link').value);
  const link = await page.$eval('#share-link', field => field.value);
  const note = await page.$eval('#share-note', note => note.textContent);
  t.check(link.includes('#lake=') && note.includes(`${link.length} characters`), `shared: link ${link}, note ${note}`);
  t.check(link.length < 1500, `shared: a ${expected.length}-byte lake makes a ${link.length}-character link`);
  console.log(`  a ${expected.length}-byte lake as a link of ${link.length} characters`);
  await page.close();

  const profile = b.tempDir('tv-chromium-');
  const other = await b.launch(profile);
  const downloads = b.tempDir('tv-downloads-');
  try {
    let opened = await openLink(other, link);
    let maps = await t.mapsIn(opened);
    const shared = maps.find(map => map.name === 'shared.map');
    t.check(shared && !shared.stored && Buffer.from(shared.bytes).equals(expected),
      `shared: the link did not open as an unsaved shared.map: ${maps.map(map => map.name)}`);
    t.check(await opened.evaluate(() => Module._TvUnsavedChanges()) === 1, 'shared: the opened lake counts as saved');
    t.check((await t.notice(opened)).text.includes('shared.map'), 'shared: the page does not say where the lake is');
    t.check(!(await opened.evaluate(() => location.hash)), 'shared: the link stays in the address');
    await opened.focus('#canvas');
    await b.typeKeys(opened, 'Ctrl+S "shared" Enter');
    const saved = await t.downloadBy(opened, downloads, 'shared.map', '#maps button[data-map="shared.map"]');
    t.check(saved && saved.equals(expected), 'shared: the lake saved from the link is not the map it was made from');
    t.check(opened.problems.length === 0, `shared: page errors ${opened.problems}`);
    await opened.close();

    // Opened again, the stored shared.map stays as it is: the new copy gets a new name.
    opened = await openLink(other, link);
    maps = await t.mapsIn(opened);
    const kept = maps.find(map => map.name === 'shared.map');
    const second = maps.find(map => map.name === 'shared2.map');
    t.check(kept && kept.stored && Buffer.from(kept.bytes).equals(expected) && second && !second.stored,
      `shared: a second opening gave ${maps.map(map => `${map.name}${map.stored ? '' : ' (unsaved)'}`)}`);
    await opened.close();
  } finally {
    await other.close();
    t.rm(profile);
    t.rm(downloads);
    t.rm(reference.dir);
  }
}

// Links that hold no lake: the page says so, the editor starts as usual, nothing stored
// changes.
async function damagedLinks(t, browser, url) {
  console.log('damaged links');
  const page = await b.openEditor(browser, url, 'ega');
  await b.typeKeys(page, 'Esc r "pond" Enter');
  await page.click('#share');
  await page.waitForFunction(() => document.getElementById('share-link').value);
  const link = await page.$eval('#share-link', field => field.value);
  // Links made the page's own way from other bytes than a lake.
  const linkOf = bytes => page.evaluate(async bytes => {
    const stream = new Blob([new Uint8Array(bytes)]).stream().pipeThrough(new CompressionStream('deflate'));
    const packed = new Uint8Array(await new Response(stream).arrayBuffer());
    let text = '';
    for (const byte of packed) text += String.fromCharCode(byte);
    return location.href.split('#')[0] + '#lake=' + btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }, Array.from(bytes));
  const before = await t.mapsIn(page);
  const [head, code] = link.split('#lake=');
  const middle = Math.floor(code.length / 2);
  const swapped = code[middle] === 'A' ? 'B' : 'A';
  const Cases = [
    {name: 'cut short', link: `${head}#lake=${code.slice(0, middle)}`, says: /cut short or changed/},
    {name: 'altered', link: `${head}#lake=${code.slice(0, middle)}${swapped}${code.slice(middle + 1)}`, says: /cut short or changed/},
    {name: 'not base64url', link: `${head}#lake=${code.slice(0, 40)}$%${code.slice(40)}`, says: /cut short or changed/},
    {name: 'not a map', link: await linkOf(Buffer.from('a lake\r\nwide\r\n')), says: /cut short or changed/},
    {name: 'too large', link: await linkOf(Buffer.alloc(200000, 0x20)), says: /too large/},
    {name: 'too long', link: `${head}#lake=${'A'.repeat(20000)}`, says: /too large/},
  ];
  await page.close();
  for (const c of Cases) {
    const opened = await openLink(browser, c.link);
    const shown = await t.notice(opened);
    t.check(shown.shown && c.says.test(shown.text), `damaged link ${c.name}: the page says "${shown.text}"`);
    const after = await t.mapsIn(opened);
    t.check(JSON.stringify(after) === JSON.stringify(before), `damaged link ${c.name}: the stored maps changed`);
    await opened.focus('#canvas');
    await b.typeKeys(opened, 'Esc r "pond" Enter');
    t.check(opened.problems.length === 0, `damaged link ${c.name}: page errors ${opened.problems}`);
    await opened.close();
  }
  console.log(`  ${Cases.map(c => c.name).join(', ')}`);
}

// --- The page on the screen it is on ---

// The picture at the 4:3 shape, as large as its box allows (one side filling it), drawn
// with nearest-neighbour scaling; the keys bar only on a touch screen; the tab title as
// the window's title; the hint until the first key.
async function screens(t, browser, url) {
  console.log('the page on wide and narrow screens');
  const keys = 'Esc r "pond" Enter "~"';
  const reference = t.headless('ega', `${keys} Esc q y\n`, {}, ['--trace', 'trace.txt']);
  const titles = fs.readFileSync(path.join(reference.dir, 'trace.txt'), 'utf8').split('\n')
    .filter(line => line.startsWith('title ')).map(line => line.slice(6));
  const Cases = [
    {name: '1280x800', viewport: Desktop, touch: false, wider: 640},
    {name: '390x844 touch', viewport: Phone, touch: true, wider: 389},
    {name: '844x390 touch', viewport: PhoneLandscape, touch: true, wider: 400},
  ];
  for (const c of Cases) {
    const page = await b.openEditor(browser, url, 'ega', page => page.setViewport(c.viewport));
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.parentElement.getBoundingClientRect(), picture = canvas.getBoundingClientRect();
      return {width: picture.width, height: picture.height, boxWidth: box.width, boxHeight: box.height,
        rendering: getComputedStyle(canvas).imageRendering, bar: !document.getElementById('keys').hidden,
        hint: !document.getElementById('hint').hidden && document.getElementById('hint').textContent,
        pixel: 1 / (window.devicePixelRatio || 1), title: document.title};
    });
    const label = `screen ${c.name}`;
    t.check(Math.abs(shown.width * 3 / 4 - shown.height) <= shown.pixel, `${label}: the picture is ${shown.width}x${shown.height}`);
    t.check(shown.width >= shown.boxWidth - 1 || shown.height >= shown.boxHeight - 1,
      `${label}: the picture ${shown.width}x${shown.height} does not fill its box ${shown.boxWidth}x${shown.boxHeight}`);
    t.check(shown.width > c.wider, `${label}: the picture is only ${shown.width} wide`);
    t.check(['pixelated', 'crisp-edges'].includes(shown.rendering), `${label}: the picture is scaled ${shown.rendering}`);
    t.check(shown.bar === c.touch, `${label}: the key bar is ${shown.bar ? 'shown' : 'hidden'}`);
    t.check(shown.hint, `${label}: no hint before the first key`);
    const tabTitles = [];
    for (const step of b.parseScript(keys)) {
      await b.typeStep(page, step);
      if (!tabTitles.length) {
        t.check(await page.evaluate(() => document.getElementById('hint').hidden), `${label}: the hint stays after a key`);
      }
      const title = await page.evaluate(() => document.title);
      if (title !== tabTitles[tabTitles.length - 1]) tabTitles.push(title);
    }
    t.check(JSON.stringify(tabTitles.filter(title => title !== shown.title)) === JSON.stringify(titles),
      `${label}: the tab's titles are ${JSON.stringify(tabTitles)}, the window's ${JSON.stringify(titles)}`);
    console.log(`  ${label}: picture ${Math.round(shown.width)}x${Math.round(shown.height)} in ${Math.round(shown.boxWidth)}x${Math.round(shown.boxHeight)}`);
    await page.close();
  }
  t.rm(reference.dir);
}

// On a phone, a lake is read, edited and saved with the key bar, the system keyboard
// and a tap on the picture alone: the same file as the same keys give the program.
async function phoneEditing(t, browser, url) {
  console.log('a lake edited on a phone');
  const cell = {x: 5, y: 3};
  // Each step: a bar key (by its key value), text from the system keyboard (and its
  // delete key), a tap on a cell, Alt latched; beside it the same as a key script.
  const Steps = [
    ['bar', 'Escape', 'Esc'], ['text', 'r', '"r"'], ['text', 'phonx', '"phonx"'], ['delete', '', 'Backspace'],
    ['text', 'e', '"e"'], ['bar', 'Enter', 'Enter'],
    ['tap', cell, `Right*${cell.x} Down*${cell.y + 1} Up`], ['text', '~', '"~"'],
    ['bar', 'ArrowRight', 'Right'], ['bar', 'PageDown', 'PgDn'], ['alt', 'q', 'Alt+q'],
    ['bar', 'ArrowDown', 'Down'], ['text', 'w', '"w"'], ['bar', 'z', 'Ctrl+Z'], ['bar', 'y', 'Ctrl+Y'],
    ['bar', 'Home', 'Home'], ['text', '#', '"#"'], ['bar', 'F1', 'F1', 'help.png'], ['bar', 'Escape', 'Esc'],
    ['bar', 's', 'Ctrl+S'],
  ];
  const script = Steps.map(step => step[2] + (step[3] ? ` snap:${step[3]}` : '')).join(' ');
  const reference = t.headless('ega', `${script} Esc q y\n`, {'phone.map': t.pond});
  const expected = fs.readFileSync(path.join(reference.dir, 'phone.map'));
  const page = await b.openEditor(browser, url, 'ega', page => page.setViewport(Phone));
  await t.addLake(page, 'phone.map');
  const persisted = await page.evaluate(() => Module.tvPersisted);
  const tapKey = selector => b.keyStep(page, () => page.tap(selector));
  const typeText = async text => {
    for (const c of text) await b.keyStep(page, () => page.keyboard.sendCharacter(c));
  };
  await page.tap('#keyboard');
  t.check(await page.evaluate(() => document.activeElement.id) === 'typing', 'phone: the keyboard key did not open the keyboard');
  for (const [kind, what, , snap] of Steps) {
    if (kind === 'bar') {
      await tapKey(`#keys button[data-key="${what}"]`);
    } else if (kind === 'text') {
      await typeText(what);
    } else if (kind === 'delete') {
      // The delete key of a phone's keyboard: no key the page can tell (229), an edit.
      await b.keyStep(page, async () => {
        const cdp = await page.createCDPSession();
        const key = {key: 'Unidentified', windowsVirtualKeyCode: 229};
        await cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...key, commands: ['deleteBackward']});
        await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
      });
    } else if (kind === 'alt') {
      await page.tap('#alt');
      await typeText(what);
    } else {
      const point = await b.pagePointOf(page, what.x * 16 + 8, what.y * 16 + 8);
      await b.mouseStep(page, 2, () => page.touchscreen.tap(point.x, point.y));
    }
    if (snap) {
      const difference = await b.compareCanvas(page, b.pngRgb(path.join(reference.dir, snap)));
      t.check(!difference, `phone: ${snap}: ${difference}`);
    }
  }
  await page.waitForFunction(n => Module.tvPersisted > n, {timeout: 10000}, persisted);
  const saved = Buffer.from(await page.evaluate(() => Array.from(Module.tvReadMap('phone.map'))));
  t.check(saved.equals(expected), 'phone: the lake saved with the on-screen keys is not the one the same keys save');
  t.check(await page.evaluate(() => document.activeElement.id) === 'typing', 'phone: a key of the bar closed the keyboard');
  t.check(page.problems.length === 0, `phone: page errors ${page.problems}`);
  console.log(`  ${Steps.length} steps, ${expected.length} bytes saved`);
  await page.close();
  t.rm(reference.dir);
}

// On a phone, every corner cell of a 75x30 lake is reached and edited with the picture
// and the key bar alone: the scroll keys, the corner jumps, swipes on the picture and taps
// that move the cursor; each picture on the way and the saved lake are those of the same
// keys in the headless program, and the lake differs from the one read in its four corner
// cells only.
async function phoneCorners(t, browser, url) {
  console.log('every corner of a lake reached on a phone');
  for (const edition of ['ega', 'cga']) {
    const [columns, rows] = edition === 'ega' ? [40, 21] : [20, 12];
    // A tap on viewport cell (x, y), as keys: the cursor to the top-left cell, then there.
    const tapKeys = (x, y) => `Left*${columns} Up*${rows}` + (x ? ` Right*${x}` : '') + (y ? ` Down*${y}` : '');
    const bar = (key, ctrl) => `#keys button[data-key="${key}"]${ctrl ? '[data-ctrl]' : ':not([data-ctrl])'}`;
    const swipes = Math.ceil((75 - columns) / (columns / 2));
    const swipesToTheRight = Array.from({length: swipes}, (_, i) =>
      ['swipe', [-(columns / 2 + 0.4), 0], `Ctrl+Left*${columns / 2}`, i === swipes - 1 ? 'right-edge.png' : '']);
    // Each step: what the phone does and the same as keys; a snapshot after those marked.
    const Steps = [
      ['bar', bar('Escape'), 'Esc'], ['text', 'r', '"r"'], ['text', 'corners', '"corners"'], ['bar', bar('Enter'), 'Enter'],
      ['tap', [0, 0], tapKeys(0, 0)], ['bar', bar('x', true), 'Ctrl+X'],
      ['bar', bar('Insert'), 'Ins'], ['bar', bar('Delete'), 'Del', 'del.png'],
      ['bar', bar('ArrowLeft', true), 'Ctrl+Left'], ['bar', bar('ArrowRight', true), 'Ctrl+Right', 'ctrl-right.png'],
      // Swipes to the left of half the picture each, to the map's right edge.
      ...swipesToTheRight,
      ['tap', [columns - 1, 0], tapKeys(columns - 1, 0)], ['bar', bar('x', true), 'Ctrl+X'],
      ['bar', bar('PageDown', true), 'Ctrl+PgDn', 'bottom-right.png'],
      ['tap', [columns - 1, rows - 1], tapKeys(columns - 1, rows - 1)], ['bar', bar('x', true), 'Ctrl+X'],
      ['bar', bar('End', true), 'Ctrl+End'],
      // A finger down three cells brings the map above into view, as Del does.
      ['swipe', [0, 3.4], 'Del*3', 'swiped-down.png'],
      ['bar', bar('End', true), 'Ctrl+End'],
      ['tap', [0, rows - 1], tapKeys(0, rows - 1)], ['bar', bar('x', true), 'Ctrl+X', 'bottom-left.png'],
      ['bar', bar('PageUp', true), 'Ctrl+PgUp'], ['bar', bar('Home', true), 'Ctrl+Home', 'top-left.png'],
      ['bar', bar('s', true), 'Ctrl+S'],
    ];
    const script = Steps.map(step => step[2] + (step[3] ? ` snap:${step[3]}` : '')).join(' ');
    const reference = t.headless(edition, `${script} Esc q y\n`, {'corners.map': t.pond});
    const expected = fs.readFileSync(path.join(reference.dir, 'corners.map'));
    const page = await b.openEditor(browser, url, edition, page => page.setViewport(Phone));
    await t.addLake(page, 'corners.map');
    const persisted = await page.evaluate(() => Module.tvPersisted);
    const label = `phone corners (${edition})`;
    await page.tap('#keyboard');
    for (const [kind, what, keys, snap] of Steps) {
      if (kind === 'bar') {
        await b.keyStep(page, () => page.tap(what));
      } else if (kind === 'text') {
        for (const c of what) await b.keyStep(page, () => page.keyboard.sendCharacter(c));
      } else if (kind === 'tap') {
        const point = await b.pagePointOf(page, what[0] * 16 + 8, what[1] * 16 + 8);
        await b.mouseStep(page, 2, () => page.touchscreen.tap(point.x, point.y));
      } else {
        // From the middle of the picture, in small moves as a finger makes them.
        const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        const [fromX, fromY] = [size[0] / 2 - what[0] * 8, size[1] / 2 - what[1] * 8];
        const start = await b.pagePointOf(page, fromX, fromY);
        const end = await b.pagePointOf(page, fromX + what[0] * 16, fromY + what[1] * 16);
        await page.touchscreen.touchStart(start.x, start.y);
        for (let i = 1; i <= 10; i++)
          await page.touchscreen.touchMove(start.x + (end.x - start.x) * i / 10, start.y + (end.y - start.y) * i / 10);
        // The finger rests before it lifts: lifted while moving it would start a fling,
        // and Chromium takes the next tap as the one that stops the fling, not as a tap.
        await t.sleep(200);
        await page.touchscreen.touchEnd();
      }
      if (snap) {
        // A swipe's notches arrive as the finger moves: the picture settles on the keys' one.
        const reached = path.join(reference.dir, snap);
        let difference = 'never compared';
        for (let i = 0; i < 100 && difference; i++) {
          difference = await b.compareCanvas(page, b.pngRgb(reached));
          if (difference) await t.sleep(50);
        }
        t.check(!difference, `${label}: ${snap} (after ${keys}): ${difference}`);
      }
    }
    await page.waitForFunction(n => Module.tvPersisted > n, {timeout: 10000}, persisted);
    const saved = Buffer.from(await page.evaluate(() => Array.from(Module.tvReadMap('corners.map'))));
    t.check(saved.equals(expected), `${label}: the lake saved on the phone is not the one the same keys save`);
    // The rows of a map file start on its fourth line; cells are one byte each.
    const rowsOf = bytes => bytes.toString('latin1').split(/\r?\n/).slice(3, 33);
    const before = rowsOf(t.pond), after = rowsOf(saved);
    const changed = [];
    for (let y = 0; y < 30; y++)
      for (let x = 0; x < 75; x++) if (before[y][x] !== after[y][x]) changed.push(`${x},${y}`);
    t.check(JSON.stringify(changed) === JSON.stringify(['0,0', '74,0', '0,29', '74,29']),
      `${label}: the cells changed are ${changed.join(' ')}`);
    t.check(page.problems.length === 0, `${label}: page errors ${page.problems}`);
    console.log(`  ${edition}: ${Steps.length} steps, cells changed ${changed.join(' ')}`);
    await page.close();
    t.rm(reference.dir);
  }
}

// --- Storage that will not keep a save ---

// From now on, a digest of every picture the program presents, in order.
function recordFrames(page) {
  return page.evaluate(() => {
    window.tvFramesSeen = [];
    const context = Module.tvContext;
    const put = context.putImageData.bind(context);
    context.putImageData = (image, x, y) => {
      put(image, x, y);
      let hash = 2166136261;
      const data = image.data;
      for (let i = 0; i < data.length; i += 4)
        hash = Math.imul(hash ^ ((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]), 16777619) >>> 0;
      tvFramesSeen.push(hash);
    };
  });
}

// The pictures of the last key of `keys`, typed after the others.
async function framesOfLastKey(page, keys) {
  const steps = b.parseScript(keys);
  for (const step of steps.slice(0, -1)) await b.typeStep(page, step);
  await recordFrames(page);
  await b.typeStep(page, steps[steps.length - 1]);
  return page.evaluate(() => tvFramesSeen);
}

// With IndexedDB refused (the browser's "do not let sites save data") or a quota of one
// byte, a save ends as a failed save: the pictures of "I/O ERROR" (those of a save that
// a folder of the map's name stops), the map still unsaved, the reason on the page, the
// map offered as a download; a reload shows that nothing was stored.
async function storageRefused(t, browser, url) {
  console.log('storage that keeps nothing');
  const keys = 'Esc r "lake3" Enter "~" Esc s "kept" Enter';
  const reference = t.headless('ega', `${keys} Esc q y\n`, {'lake3.map': t.pond});
  const expected = fs.readFileSync(path.join(reference.dir, 'kept.map'));
  const failing = await b.openEditor(browser, url, 'ega');
  await t.addLake(failing, 'lake3.map');
  await failing.evaluate(() => FS.mkdir('/maps/kept.map'));
  const failedSave = await framesOfLastKey(failing, keys);
  await failing.evaluate(() => FS.rmdir('/maps/kept.map'));
  await failing.close();
  const Cases = [
    {name: 'IndexedDB blocked', says: /does not let the page keep data/, profile: dir => {
      fs.mkdirSync(path.join(dir, 'Default'), {recursive: true});
      fs.writeFileSync(path.join(dir, 'Default/Preferences'),
        JSON.stringify({profile: {default_content_setting_values: {cookies: 2}}}));
    }},
    {name: 'quota of one byte', says: /full/, page: async (page, url) => {
      const cdp = await page.createCDPSession();
      await cdp.send('Storage.overrideQuotaForOrigin', {origin: t.originOf(url), quotaSize: 1});
    }},
  ];
  for (const c of Cases) {
    const server = await b.serve(path.resolve(t.pageDir));
    const profile = b.tempDir('tv-chromium-');
    const downloads = b.tempDir('tv-downloads-');
    if (c.profile) c.profile(profile);
    const refusing = await b.launch(profile);
    const label = `storage (${c.name})`;
    try {
      const prepare = c.page && (page => c.page(page, server.url));
      let page = await b.openEditor(refusing, server.url, 'ega', prepare);
      await t.addLake(page, 'lake3.map');
      let frames;
      try {
        frames = await framesOfLastKey(page, keys);
      } catch (error) {
        t.check(false, `${label}: the save never returned: ${error.message}`);
        continue;
      }
      t.check(JSON.stringify(frames) === JSON.stringify(failedSave),
        `${label}: the save drew ${frames.length} pictures, not those of a failed save (${failedSave.length})`);
      const state = await page.evaluate(() => ({title: document.title, unsaved: Module._TvUnsavedChanges(),
        maps: Module.tvListMaps().map(map => map.name)}));
      t.check(state.title.endsWith('*') && state.unsaved === 1, `${label}: after the save the title is "${state.title}"`);
      t.check(!state.maps.includes('kept.map'), `${label}: the map is listed as if kept`);
      const shown = await t.notice(page);
      t.check(shown.shown && c.says.test(shown.text) && shown.download, `${label}: the page says "${shown.text}"`);
      const offered = await t.downloadBy(page, downloads, 'kept.map', '#notice-download');
      t.check(offered && offered.equals(expected), `${label}: the download offered is not the map`);
      t.check(page.problems.length === 0, `${label}: page errors ${page.problems}`);
      await page.close();
      page = await b.openEditor(refusing, server.url, 'ega', prepare);
      const maps = await page.evaluate(() => Module.tvListMaps().map(map => map.name));
      t.check(!maps.includes('kept.map'), `${label}: after a reload the maps are ${maps}`);
      console.log(`  ${label}: "${shown.text}"`);
      await page.close();
    } finally {
      await refusing.close();
      await server.close();
      t.rm(profile);
      t.rm(downloads);
    }
  }
  t.rm(reference.dir);
}

// --- Tabs that share the browser's storage ---

// The bytes of a map as a page's folder holds it, or null.
const folderBytes = (page, name) => page.evaluate(n => {
  const map = Module.tvListMaps().find(m => m.name === n);
  return map ? Array.from(Module.tvReadMap(n)) : null;
}, name).then(bytes => bytes && Buffer.from(bytes));

// Until `page` lists map `name` with `bytes` (or, null, without the map), without a reload.
async function learns(t, page, name, bytes, label) {
  try {
    await page.waitForFunction((n, want) => {
      const map = Module.tvListMaps().find(m => m.name === n);
      if (!want) return !map;
      if (!map) return false;
      const held = Module.tvReadMap(n);
      return held.length === want.length && held.every((byte, i) => byte === want[i]);
    }, {timeout: 10000, polling: 100}, name, bytes && Array.from(bytes));
    const listed = await page.$$eval('#maps button', buttons => buttons.map(button => button.dataset.map));
    t.check(listed.includes(name) === Boolean(bytes), `${label}: the page's list holds ${listed}`);
  } catch (error) {
    const held = await folderBytes(page, name);
    t.check(false, `${label}: the other tab ${held ? `holds ${held.length} ${bytes ? 'other ' : ''}bytes` : 'does not have it'}`);
  }
}

async function typeIn(page, keys) {
  await page.bringToFront();
  await page.focus('#canvas');
  await b.typeKeys(page, keys);
}

// Tabs A and B (and one opened from a link) save maps of their own: none removes another's
// from the storage, and each open tab has the others' maps at once, in its list and in its
// folder, where the editor reads them; a removal reaches them too.
async function twoTabs(t, browser, url) {
  console.log('two tabs');
  const a = await b.openEditor(browser, url, 'ega');
  const other = await b.openEditor(browser, url, 'ega');
  await t.addLake(a, 'tabs.map');
  await learns(t, other, 'tabs.map', t.pond, 'a lake added in tab A');

  await typeIn(a, 'Esc r "tabs" Enter "~" Esc s "alpha" Enter');
  const alpha = await folderBytes(a, 'alpha.map');
  t.check(alpha && !alpha.equals(t.pond), 'tabs: tab A did not save alpha.map');
  await learns(t, other, 'alpha.map', alpha, 'alpha.map saved in tab A');
  await typeIn(other, 'Esc r "tabs" Enter "x" Esc s "beta" Enter');
  const beta = await folderBytes(other, 'beta.map');
  t.check(beta && !beta.equals(alpha), 'tabs: tab B did not save beta.map');
  await learns(t, a, 'beta.map', beta, 'beta.map saved in tab B');

  // A lake from a link, saved in its tab.
  await a.bringToFront();
  await a.click('#share');
  await a.waitForFunction(() => document.getElementById('share-link').value);
  const link = await a.$eval('#share-link', field => field.value);
  const linked = await openLink(browser, link);
  await typeIn(linked, 'Esc s "linked" Enter');
  const fromLink = await folderBytes(linked, 'linked.map');
  t.check(fromLink && fromLink.equals(alpha), 'tabs: the tab opened from a link did not save linked.map');
  await learns(t, a, 'linked.map', fromLink, 'linked.map saved in the tab of a link');
  await learns(t, other, 'linked.map', fromLink, 'linked.map saved in the tab of a link');

  // What the storage holds: a tab opened now reads it.
  const fresh = await b.openEditor(browser, url, 'ega');
  for (const [name, bytes] of [['alpha.map', alpha], ['beta.map', beta], ['linked.map', fromLink]]) {
    const stored = await folderBytes(fresh, name);
    t.check(stored && stored.equals(bytes), `tabs: ${name} ${stored ? 'changed' : 'is gone'} in the storage`);
  }
  // A removal (what a session does to its autosave) reaches the others as well.
  await fresh.evaluate(() => FS.unlink('/maps/linked.map'));
  for (const page of [a, other]) await learns(t, page, 'linked.map', null, 'linked.map removed in another tab');
  for (const page of [a, other, linked, fresh]) {
    t.check(page.problems.length === 0, `tabs: page errors ${page.problems}`);
    await page.close();
  }
}

// Two tabs on one lake: each paints a cell of its own and saves; the second save merges
// with what the first wrote instead of putting its cell back.
async function twoTabsOneLake(t, browser, url) {
  console.log('two tabs, one lake');
  const a = await b.openEditor(browser, url, 'ega');
  const other = await b.openEditor(browser, url, 'ega');
  await t.addLake(a, 'shared-tabs.map');
  await learns(t, other, 'shared-tabs.map', t.pond, 'a lake added in tab A');
  await typeIn(a, 'Esc r "shared-tabs" Enter');
  await typeIn(other, 'Esc r "shared-tabs" Enter');
  await typeIn(a, '"~" Ctrl+S');
  const saved = await folderBytes(a, 'shared-tabs.map');
  t.check(saved && !saved.equals(t.pond), 'one lake: tab A did not save');
  await learns(t, other, 'shared-tabs.map', saved, 'the lake saved in tab A');
  // The merge's notice waits for a key in a window.
  await typeIn(other, 'Down Down "x" Ctrl+S Enter');
  const fresh = await b.openEditor(browser, url, 'ega');
  const stored = await folderBytes(fresh, 'shared-tabs.map');
  const differ = (x, y) => x.reduce((n, byte, i) => n + (byte !== y[i] ? 1 : 0), 0);
  t.check(stored && stored.length === t.pond.length, 'one lake: the merged lake is not whole in the storage');
  if (stored && stored.length === t.pond.length) {
    t.check(differ(stored, saved) === 1 && stored.includes('x'.charCodeAt(0)),
      `one lake: tab B's cell is not beside tab A's (${differ(stored, saved)} cells differ from A's save)`);
    t.check(differ(stored, t.pond) === 2, `one lake: ${differ(stored, t.pond)} cells differ from the lake, not A's and B's`);
  }
  for (const page of [a, other, fresh]) {
    t.check(page.problems.length === 0, `one lake: page errors ${page.problems}`);
    await page.close();
  }
}

// Every test of this file, or those named in `only` (the names of their functions).
async function runAppTests(check, {browser, url, pageDir, bin, source, only}) {
  const t = context(check, bin, source);
  t.pageDir = pageDir;
  const tests = {installable, fileHandler, screens, phoneEditing, phoneCorners, sharedLake, damagedLinks, offline, newVersion,
    storageRefused, twoTabs, twoTabsOneLake};
  for (const [name, test] of Object.entries(tests)) {
    if (!only || only.split(',').includes(name)) await test(t, browser, url);
  }
}

module.exports = {runAppTests};
