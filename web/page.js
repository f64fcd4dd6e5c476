// The page around the program: which edition runs, the text screen before and after
// graphics mode, full screen, the list of maps with their downloads and uploads, the keys
// of a touch screen, lakes shared as links, and the page kept for use without a network.
'use strict';

const edition = location.search.includes('cga') ? 'cga' : 'ega';
const canvas = document.getElementById('canvas');
const textScreen = document.getElementById('text-screen');
const consoleText = document.getElementById('console');
const restart = document.getElementById('restart');
const screenBox = document.getElementById('screen');
document.getElementById('edition-' + edition).classList.add('current');

// The text screen's sixteen colours, for the ANSI colours the program writes.
const TextColours = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
  '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];
const AnsiOrder = [0, 4, 2, 6, 1, 5, 3, 7];  // ANSI red, green, ... as PC colour numbers
let textColour = 7;

function writeConsole(line) {
  const parts = line.split(/\x1b\[(\d+)m/);
  for (let i = 0; i < parts.length; i++) {
    if (i % 2 === 1) {
      const n = Number(parts[i]);
      textColour = n >= 90 && n <= 97 ? AnsiOrder[n - 90] + 8 : n >= 30 && n <= 37 ? AnsiOrder[n - 30] : 7;
    } else if (parts[i]) {
      const span = document.createElement('span');
      span.style.color = TextColours[textColour];
      span.textContent = parts[i];
      consoleText.append(span);
    }
  }
  consoleText.append('\n');
}

function showTextScreen(shown) {
  textScreen.hidden = !shown;
  canvas.hidden = shown;
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    screenBox.requestFullscreen().catch(() => {});
  }
  canvas.focus();
}

// A message the user must see: the browser would not keep a map, a link that holds no
// lake. The program's own console is hidden while the editor runs.
const notice = document.getElementById('notice');
const noticeText = document.getElementById('notice-text');
const noticeDownload = document.getElementById('notice-download');
function showNotice(text, {problem = true, offerDownload = false} = {}) {
  noticeText.textContent = text;
  notice.classList.toggle('info', !problem);
  noticeDownload.hidden = !offerDownload;
  notice.hidden = false;
}

// The map as the editor holds it now, under the name it would be saved as.
function downloadCurrentMap() {
  const name = Module.tvMapFileName().split('/').pop() || 'lake.map';
  saveBytes(Module.tvMapBytes(), name);
}

const mapList = document.getElementById('maps');
function listMaps() {
  mapList.replaceChildren();
  for (const map of Module.tvListMaps()) {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.textContent = map.stored ? map.name : map.name + ' (not saved)';
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = map.size + ' bytes';
    const download = document.createElement('button');
    download.type = 'button';
    download.textContent = 'Download';
    download.dataset.map = map.name;
    download.addEventListener('click', () => downloadMap(map.name));
    item.append(name, size, download);
    mapList.append(item);
  }
}

function downloadMap(name) {
  saveBytes(Module.tvReadMap(name), name);
}

function saveBytes(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  canvas.focus();
}

// Only a plain file name that ends in .map enters the folder; the editor reads it by
// that name. Dropped on the picture, each file is also handed to the editor, which reads
// a map as the window reads a dropped one (and refuses anything else).
async function addMaps(files, dropped) {
  for (const file of files) {
    const name = file.name.split(/[\\/]/).pop();
    const map = /^[^\s]+\.map$/i.test(name);
    if (map) Module.tvAddMap(name, new Uint8Array(await file.arrayBuffer()));
    if (dropped && running && Module.tvDropped && (map || !/\.map$/i.test(name))) Module.tvDropped(name);
  }
  listMaps();
  canvas.focus();
}

let running = false;  // the program has started and not yet ended
let keyTaken = false;  // the editor has had a key from the user
let editorReady = false;  // the editor waits for its first key: it can read a map
const whenReady = [];  // what waits for that
function onceReady(act) {
  if (editorReady) act();
  else whenReady.push(act);
}

var Module = {
  canvas,
  arguments: [],
  print: writeConsole,
  printErr: writeConsole,
  tvGraphicsMode(on) {
    if (on) consoleText.replaceChildren();
    showTextScreen(!on);
  },
  tvToggleFullScreen: toggleFullScreen,
  tvMapsChanged: listMaps,
  // Maps another tab saved or removed are in this tab's folder now. The map open here is
  // left as it is; its file is what a save here meets.
  tvChangedInOtherTab(names) {
    const open = Module.tvMapFileName().split('/').pop();
    if (!running || !open || !names.includes(open)) return;
    const removed = !Module.tvListMaps().some(map => map.name === open);
    showNotice(`${open} was ${removed ? 'removed' : 'saved'} in another tab. The map here is as you left it; ` +
      (removed ? 'a save here writes it again.' : 'a save here meets the other tab\'s version.'), {problem: false});
  },
  tvKeyTaken() {
    keyTaken = true;
    hint.hidden = true;
  },
  tvEditorReady() {
    editorReady = true;
    for (const act of whenReady.splice(0)) act();
  },
  tvStorageFailed(what, reason) {
    showNotice(`Maps are not kept in this browser: ${reason}. ` +
      'A save says I/O ERROR and the map stays unsaved; download it to keep it on your computer.',
      {offerDownload: running});
  },
  onRuntimeInitialized() {
    running = true;
    listMaps();
    openLakeLink();
  },
  onExit() {
    running = false;
    showTextScreen(true);
    restart.hidden = false;
    restart.focus();
  },
};

// Closing the tab (or reloading it) while the map has unsaved changes asks the browser's
// standard question. Once the program has ended, its autosave has kept them.
window.addEventListener('beforeunload', event => {
  if (!running || !Module._TvUnsavedChanges()) return;
  event.preventDefault();
  event.returnValue = '';
});
restart.addEventListener('click', () => location.reload());
noticeDownload.addEventListener('click', downloadCurrentMap);
document.getElementById('notice-close').addEventListener('click', () => {
  notice.hidden = true;
  canvas.focus();
});
document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
document.getElementById('open').addEventListener('change', event => addMaps(event.target.files));
canvas.addEventListener('click', () => canvas.focus());
document.addEventListener('dragover', event => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', event => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  addMaps(event.dataTransfer.files, event.target === canvas);
});

// --- The hint and the keys of a touch screen ---

const hint = document.getElementById('hint');
const keyBar = document.getElementById('keys');
const altKey = document.getElementById('alt');
const typing = document.getElementById('typing');
let altLatched = false;

function latchAlt(on) {
  altLatched = on;
  altKey.setAttribute('aria-pressed', String(on));
}

// A key of the bar or of the system keyboard reaches the editor as the keyboard's own
// keydown would, on the canvas; Alt, once tapped, holds for the next key.
function sendKey(key, {code = '', ctrl = false, shift = false} = {}) {
  const alt = altLatched;
  latchAlt(false);
  canvas.dispatchEvent(new KeyboardEvent('keydown',
    {key, code, ctrlKey: ctrl, shiftKey: shift, altKey: alt, bubbles: true, cancelable: true}));
}

// The physical key of a letter or digit, which Ctrl and Alt go by on any layout.
function codeOf(key) {
  if (/^[a-z]$/i.test(key)) return 'Key' + key.toUpperCase();
  if (/^[0-9]$/.test(key)) return 'Digit' + key;
  return key.length > 1 ? key : '';
}

function showKeyBar() {
  if (!keyBar.hidden) return;
  keyBar.hidden = false;
  // One line beside the keys of a phone on its side: more would take the picture's height.
  hint.textContent = 'Tap the picture to move the cursor, swipe to scroll; the keys type as a keyboard does; F1 is the help.';
}

for (const button of keyBar.querySelectorAll('button')) {
  // A tap leaves the focus where it is, so the system keyboard stays open.
  button.addEventListener('pointerdown', event => event.preventDefault());
  button.addEventListener('mousedown', event => event.preventDefault());
}
for (const button of keyBar.querySelectorAll('button[data-key]')) {
  const key = button.dataset.key;
  button.addEventListener('click', () => sendKey(key, {code: codeOf(key), ctrl: 'ctrl' in button.dataset}));
}
altKey.addEventListener('click', () => latchAlt(!altLatched));
document.getElementById('keyboard').addEventListener('click', () => {
  if (document.activeElement === typing) {
    typing.blur();
    canvas.focus();
  } else {
    typing.focus();
  }
});
// A hardware key while the system keyboard is up goes on as it is. A phone's keyboard
// often sends no keys at all, only edits of the field: typed text, a deletion, a line
// break, each turned into its keystrokes. The field keeps one space, so that a deletion
// always has something to delete and is reported.
const Filler = ' ';
typing.value = Filler;
typing.addEventListener('keydown', event => {
  if (event.key === 'Unidentified' || event.key === 'Process' || event.isComposing) return;
  event.preventDefault();
  latchAlt(altLatched || event.altKey);
  sendKey(event.key, {code: event.code || codeOf(event.key), ctrl: event.ctrlKey, shift: event.shiftKey});
});
typing.addEventListener('beforeinput', event => {
  const type = event.inputType || '';
  if (type === 'insertText' && event.data) {
    event.preventDefault();
    for (const c of event.data) sendKey(c, {code: codeOf(c)});
  } else if (type.startsWith('delete')) {
    event.preventDefault();
    sendKey('Backspace', {code: 'Backspace'});
  } else if (type === 'insertLineBreak' || type === 'insertParagraph') {
    event.preventDefault();
    sendKey('Enter', {code: 'Enter'});
  }
});
// What a composing keyboard (word suggestions, other scripts) put in the field, or took
// from it when it told nothing beforehand.
typing.addEventListener('input', event => {
  if (event.isComposing) return;
  if (typing.value.length < Filler.length) sendKey('Backspace', {code: 'Backspace'});
  for (const c of typing.value.slice(Filler.length)) sendKey(c, {code: codeOf(c)});
  typing.value = Filler;
});
if (matchMedia('(any-pointer: coarse)').matches) showKeyBar();
window.addEventListener('pointerdown', event => {
  if (event.pointerType === 'touch') showKeyBar();
}, true);

// --- A lake shared as a link ---
//
// The link holds the map file itself, compressed with the browser's own deflate in its
// zlib wrapping (whose checksum tells a changed link from a good one) and written in the
// fragment as base64url: the fragment never reaches a server.

const LakeLinkPrefix = '#lake=';
const MaxLinkText = 8192;  // a map file is at most about 2.6 kB; its link far less than this
const MaxMapBytes = 4096;

function toBase64Url(bytes) {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, c => c.charCodeAt(0));
}

async function deflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The inflated bytes, or null when the data is damaged or would inflate past `limit`.
async function inflate(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
  const parts = [];
  let total = 0;
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) {
        reader.cancel().catch(() => {});
        return {tooLarge: true};
      }
      parts.push(value);
    }
  } catch (error) {
    return null;
  }
  const out = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return {bytes: out};
}

const shareLink = document.getElementById('share-link');
const shareNote = document.getElementById('share-note');
async function copyLakeLink() {
  if (!running) return;
  const code = toBase64Url(await deflate(Module.tvMapBytes()));
  const link = location.href.split('#')[0] + LakeLinkPrefix + code;
  shareLink.value = link;
  shareLink.hidden = false;
  let copied = false;
  try {
    await navigator.clipboard.writeText(link);
    copied = true;
  } catch (error) {
    shareLink.select();
  }
  shareNote.textContent = (copied ? 'Link copied' : 'Copy the link above') + ` (${link.length} characters). ` +
    'It holds the lake as it is now; whoever opens it gets a copy of their own.';
}
document.getElementById('share').addEventListener('click', copyLakeLink);

// A name no stored map has and no other opened link took: shared.map, shared2.map, ...
function freshLakeName() {
  const taken = new Set(Module.tvListMaps().map(map => map.name.toLowerCase()));
  for (let n = 1; ; n++) {
    const name = `shared${n === 1 ? '' : n}.map`;
    if (!taken.has(name)) return name;
  }
}

// What the link in the address holds, opened in the editor as a new map that is not yet
// saved. The fragment is taken off the address, so a reload starts as usual.
async function openLakeLink() {
  try {
    await readLakeLink();
  } finally {
    Module.tvLinkDone = true;
  }
}

async function readLakeLink() {
  const hash = location.hash;
  if (!hash.startsWith(LakeLinkPrefix)) return;
  history.replaceState(null, '', location.href.split('#')[0]);
  const text = hash.slice(LakeLinkPrefix.length);
  const compressed = text.length <= MaxLinkText ? fromBase64Url(text) : null;
  const inflated = compressed ? await inflate(compressed, MaxMapBytes) : null;
  if (text.length > MaxLinkText || (inflated && inflated.tooLarge)) {
    showNotice('This link is too large to be a lake: nothing was opened, and your maps are as they were.');
    return;
  }
  if (!inflated || !Module.tvMapParses(inflated.bytes)) {
    showNotice('This link does not hold a whole lake (it may have been cut short or changed): ' +
      'nothing was opened, and your maps are as they were.');
    return;
  }
  await new Promise(resolve => onceReady(resolve));
  const name = freshLakeName();
  Module.tvAddUnstoredMap(name, inflated.bytes);
  listMaps();
  Module.tvDropped(name);
  Module.tvLinkOpened = name;
  // The editor reads the drop when its main loop next waits; only then is it this lake.
  for (let waited = 0; waited < 5000; waited += 50) {
    const open = Module.tvMapFileName();
    if (open === name || open.endsWith('/' + name)) {
      Module._TvMarkUnsaved();
      break;
    }
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  showNotice(`The lake from the link is open as ${name}, not saved yet: Esc S (or Ctrl+S) with the name ` +
    `${name.replace(/\.map$/, '')} keeps it in this browser.`, {problem: false});
}

// --- Installed and offline ---

// Maps the installed app is asked to open (its file handler), read as a dropped map is.
if ('launchQueue' in window) {
  window.launchQueue.setConsumer(async params => {
    const files = [];
    for (const handle of params.files || []) files.push(await handle.getFile());
    if (files.length) onceReady(() => addMaps(files, true));
  });
}

// A new version of the page installs itself in the background. It takes over at once when
// that loses nothing (no key typed yet), and the page starts again in it; else at the next
// visit, and the page says so.
let switching = false;
function newVersionReady(worker) {
  if (!keyTaken && !(running && Module._TvUnsavedChanges())) {
    switching = true;
    worker.postMessage('take-over');
  } else {
    showNotice('A new version of Tarnview is ready; it starts the next time the page is opened.', {problem: false});
  }
}
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (switching) location.reload();
  });
  navigator.serviceWorker.register('sw.js').then(registration => {
    const offer = () => {
      if (registration.waiting && navigator.serviceWorker.controller) onceReady(() => newVersionReady(registration.waiting));
    };
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') offer();
      });
    });
    offer();
  }).catch(error => console.warn('no offline copy of the page: ' + error));
}

const program = document.createElement('script');
program.src = 'tarnview-' + edition + '.js';
document.body.append(program);
