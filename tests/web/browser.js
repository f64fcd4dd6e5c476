// What the browser tests share: a static server for the built page, Debian's chromium
// driven by puppeteer-core, key scripts typed as real key events, and the headless
// program for reference results.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync, spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');
const {PNG} = require('pngjs');

const Types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json'};

// Serves `root` on 127.0.0.1 at a free port; resolves to {url, close}.
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(done => {
      server.close(done);
      server.closeAllConnections();
    }),
  })));
}

// Chromium without a display, without network chatter, with a profile of its own.
async function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

function tempDir(prefix) { return fs.mkdtempSync(path.join(os.tmpdir(), prefix)); }

// Opens the page of one edition and waits until the program waits for its first key;
// `prepare` sets the page up before it loads (a screen, a storage limit).
async function openEditor(browser, url, edition, prepare) {
  const page = await browser.newPage();
  if (prepare) await prepare(page);
  const problems = [];
  page.on('pageerror', error => problems.push(String(error)));
  await page.goto(`${url}?${edition}`);
  await page.waitForFunction(() => window.Module && Module.tvKeyWaits >= 1, {timeout: 20000});
  await page.focus('#canvas');
  page.problems = problems;
  return page;
}

// --- Key scripts, typed the way a person would ---

const Named = {esc: 'Escape', enter: 'Enter', tab: 'Tab', backspace: 'Backspace', space: ' ',
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home', end: 'End',
  pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete'};
for (let n = 1; n <= 12; n++) Named['f' + n] = 'F' + n;

// One key-script token as keys to press: [{key, modifiers}], or null when the token has
// no plain key (the cases that need one are not typed in the browser).
function pressesFor(token) {
  const lower = token.toLowerCase();
  if (Named[lower]) return [{key: Named[lower], modifiers: []}];
  let m = /^(alt|ctrl)\+([a-z0-9])$/i.exec(token);
  if (m) {
    const c = m[2].toLowerCase();
    return [{key: c, modifiers: [m[1].toLowerCase() === 'alt' ? 'Alt' : 'Control']}];
  }
  m = /^code:(\d+)$/i.exec(token);
  if (m) {
    const n = Number(m[1]);
    if (n >= 1 && n <= 26) return [{key: String.fromCharCode(96 + n), modifiers: ['Control']}];
    if (n >= 33 && n <= 126) return [{key: String.fromCharCode(n), modifiers: []}];
    return null;
  }
  if ([...token].length === 1 && token >= '!' && token <= '~') return [{key: token, modifiers: []}];
  return null;
}

// Splits a key script into steps: {presses} for one keystroke, {snap} for a snapshot.
// Returns null when some token cannot be typed on a keyboard (groups, bytes).
function parseScript(text) {
  const steps = [];
  const tokens = text.replace(/#[^\n]*/g, '').match(/"(?:[^"\\]|\\.)*"|\S+/g) || [];
  for (const token of tokens) {
    if (token.startsWith('"')) {
      const body = token.slice(1, -1);
      if (body.includes('\\')) return null;
      for (const c of body) {
        if (c < ' ' || c > '~') return null;
        steps.push({presses: [{key: c, modifiers: []}]});
      }
    } else if (/^snap:/i.test(token)) {
      steps.push({snap: token.slice(5)});
    } else {
      const [, name, count] = /^(.+?)(?:\*(\d+))?$/.exec(token);
      const presses = pressesFor(name);
      if (!presses || /[{}]/.test(token)) return null;
      for (let n = 0; n < Number(count || 1); n++) steps.push({presses, token: name});
    }
  }
  return steps;
}

async function press(page, {key, modifiers}) {
  for (const m of modifiers) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of modifiers.slice().reverse()) await page.keyboard.up(m);
}

// Types one keystroke and waits until the program waits for the next one (or has ended).
async function typeStep(page, step) {
  await keyStep(page, async () => {
    for (const p of step.presses) await press(page, p);
  });
}

// Runs `act`, which gives the program one keystroke, and waits until the program waits for
// the next one (or has ended).
async function keyStep(page, act) {
  const before = await page.evaluate(() => Module.tvKeyWaits);
  await act();
  await page.waitForFunction(n => Module.tvKeyWaits > n || !document.getElementById('restart').hidden,
    {timeout: 10000}, before);
}

async function typeKeys(page, keys) {
  for (const step of parseScript(keys)) await typeStep(page, step);
}

// --- The mouse, as real input events on the canvas ---

// Where the centre of mode pixel (x, y) is on the page, through the canvas's scaling.
async function pagePointOf(page, x, y) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('canvas');
    const box = c.getBoundingClientRect();
    return {x: box.left + (x + 0.5) * box.width / c.width, y: box.top + (y + 0.5) * box.height / c.height};
  }, x, y);
}

// Runs `act`, which gives the program `events` mouse events, and waits until the program
// has taken each of them and waits again (each takes one wait for a command).
async function mouseStep(page, events, act) {
  const before = await page.evaluate(() => Module.tvKeyWaits);
  await act();
  await page.waitForFunction((n, events) => Module.tvKeyWaits >= n + events, {timeout: 10000}, before, events);
}

// A click of the left button on mode pixel (x, y).
async function clickModePixel(page, x, y) {
  const point = await pagePointOf(page, x, y);
  await mouseStep(page, 2, () => page.mouse.click(point.x, point.y));
}

// One notch of the wheel towards the user over the middle of the picture, with Shift
// held when `shift`.
async function wheelNotch(page, shift) {
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  const point = await pagePointOf(page, size[0] / 2, size[1] / 2);
  await page.mouse.move(point.x, point.y);
  if (shift) await page.keyboard.down('Shift');
  await mouseStep(page, 1, () => page.mouse.wheel({deltaY: 100}));
  if (shift) await page.keyboard.up('Shift');
}

// The canvas as palette-free RGB, at the mode's own size. Its bytes cross from the page
// as one base64 string: a list of numbers takes ten times as long, on every keystroke.
async function canvasRgb(page) {
  const {width, height, data} = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 0x8000) text += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
    return {width: c.width, height: c.height, data: btoa(text)};
  });
  const rgba = Buffer.from(data, 'base64');
  const rgb = new Array(width * height);
  for (let i = 0; i < rgb.length; i++) rgb[i] = (rgba[i * 4] << 16) | (rgba[i * 4 + 1] << 8) | rgba[i * 4 + 2];
  return {width, height, rgb};
}

// FNV-1a over the pixels' RGB values; the page computes it from this very source.
function rgbDigest(rgb) {
  let hash = 2166136261;
  for (const value of rgb) hash = Math.imul(hash ^ value, 16777619) >>> 0;
  return hash;
}

// Empty when the canvas shows `expected` (RGB at the mode's size), else where they first
// differ. Most pictures match, so the page first sends a digest only.
async function compareCanvas(page, expected) {
  const shown = await page.evaluate(digestSource => {
    const c = document.getElementById('canvas');
    const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint32Array(c.width * c.height);
    for (let i = 0; i < rgb.length; i++) rgb[i] = (rgba[i * 4] << 16) | (rgba[i * 4 + 1] << 8) | rgba[i * 4 + 2];
    return {width: c.width, height: c.height, digest: new Function(`return ${digestSource}`)()(rgb)};
  }, rgbDigest.toString());
  if (shown.width === expected.width && shown.height === expected.height && shown.digest === rgbDigest(expected.rgb))
    return '';
  return compareImages(await canvasRgb(page), expected);
}

// A screenshot of the headless program as RGB (its pixels are palette indices).
function pngRgb(file) {
  const png = PNG.sync.read(fs.readFileSync(file), {skipRescale: true});
  const rgb = new Array(png.width * png.height);
  for (let i = 0; i < rgb.length; i++)
    rgb[i] = (png.data[i * 4] << 16) | (png.data[i * 4 + 1] << 8) | png.data[i * 4 + 2];
  return {width: png.width, height: png.height, rgb};
}

// Empty when equal, else where they first differ.
function compareImages(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height)
    return `size ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`;
  let differing = 0, first = -1;
  for (let i = 0; i < expected.rgb.length; i++) {
    if (actual.rgb[i] === expected.rgb[i]) continue;
    if (first < 0) first = i;
    differing++;
  }
  if (!differing) return '';
  const hex = v => '#' + v.toString(16).padStart(6, '0');
  const x = first % expected.width, y = Math.floor(first / expected.width);
  return `${differing} pixels differ, first at (${x},${y}): ${hex(actual.rgb[first])}, expected ${hex(expected.rgb[first])}`;
}

// Runs the headless program in a fresh working folder with the sample lakes; returns the
// folder and the run's standard output.
function runHeadless(bin, source, edition, script, extraFiles = {}, args = []) {
  const dir = tempDir('tv-headless-');
  execFileSync('bash', [path.join(source, 'scripts/make-rundir'), dir, bin]);
  for (const [name, bytes] of Object.entries(extraFiles)) fs.writeFileSync(path.join(dir, name), bytes);
  fs.writeFileSync(path.join(dir, 'keys'), script);
  const run = spawnSync(path.join(bin, `tarnview-${edition}`), ['--headless', '--keys', 'keys', ...args],
    {cwd: dir, encoding: 'utf8'});
  return {dir, status: run.status, stdout: run.stdout, stderr: run.stderr};
}

module.exports = {serve, launch, tempDir, openEditor, parseScript, typeStep, keyStep, typeKeys, mouseStep, pagePointOf, clickModePixel, wheelNotch,
  canvasRgb, compareCanvas, pngRgb, compareImages, runHeadless};
