// The page around the program: which edition runs, the text screen before and after
// graphics mode, full screen, and the list of maps with their downloads and uploads.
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

const mapList = document.getElementById('maps');
function listMaps() {
  mapList.replaceChildren();
  for (const map of Module.tvListMaps()) {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.textContent = map.name;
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
  const url = URL.createObjectURL(new Blob([Module.tvReadMap(name)], {type: 'application/octet-stream'}));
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
  onRuntimeInitialized() {
    running = true;
    listMaps();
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

const program = document.createElement('script');
program.src = 'tarnview-' + edition + '.js';
document.body.append(program);
