// The program's working folder in the browser. The data files come with the program
// (preloaded to /data, the sample lakes to /lakes); the user's maps live in /maps, kept in
// IndexedDB, and the program runs in /maps so that Esc R and Esc S see them by name.
// Every file written there is made lasting as soon as it is closed.
//
// Other tabs of the page share that IndexedDB, each with a folder of its own in memory. So
// a tab writes to IndexedDB only the files it changed itself (a mirror of its whole folder
// would remove every map another tab saved since this one opened), and tells the other
// tabs which, so that they read them from IndexedDB into their folders at once.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  keepStorageHonest();
  FS.mkdir('/maps');
  FS.mount(IDBFS, {}, '/maps');
  addRunDependency('maps-folder');
  FS.syncfs(true, error => {
    if (error) storageFailed('maps from an earlier visit could not be read', error);
    removeRunDependency('maps-folder');
  });
});

const pageStart = Module.onRuntimeInitialized;
Module.onRuntimeInitialized = () => {
  fillMapsFolder();
  watchWrites();
  listenToOtherTabs();
  FS.chdir('/maps');
  if (pageStart) pageStart();
};

// The data files are the program's own and replace any older copy; a sample lake is put
// back only when the user has no map of that name.
function fillMapsFolder() {
  for (const name of FS.readdir('/data')) {
    if (name !== '.' && name !== '..') FS.writeFile('/maps/' + name, FS.readFile('/data/' + name));
  }
  for (const name of FS.readdir('/lakes')) {
    if (!/\.map$/i.test(name) || FS.analyzePath('/maps/' + name).exists) continue;
    FS.writeFile('/maps/' + name, FS.readFile('/lakes/' + name));
  }
}

// The program names files relative to its folder; the folder's bookkeeping by whole paths.
function whole(path) { return typeof path === 'string' ? PATH_FS.resolve(path) : path; }
function inMaps(path) { return typeof path === 'string' && whole(path).startsWith('/maps/'); }

// What the page must be told of the browser's storage, where the user sees it: the
// program's own console is hidden while the editor runs.
function storageFailed(what, error) {
  const reason = describeStorageError(error);
  err(what + ': ' + reason);
  if (Module.tvStorageFailed) Module.tvStorageFailed(what, reason);
}

function describeStorageError(error) {
  const name = (error && error.name) || '', message = (error && error.message) || String(error);
  const technical = name && message !== name ? name + (message ? ': ' + message : '') : message || name;
  if (name === 'QuotaExceededError') return `the storage this browser gives the page is full (${technical})`;
  if (error && error.opening) return `this browser does not let the page keep data (${technical})`;
  return technical;
}

// Lakes opened from a link are in the folder, so that the editor reads and saves them by
// name, but not stored until the user saves one: the names here stay out of IndexedDB.
const unstored = new Set();
Module.tvAddUnstoredMap = (name, bytes) => {
  unstored.add('/maps/' + name);
  FS.writeFile('/maps/' + name, bytes);
};

// IndexedDB that is blocked or full must make a save fail, never hang it nor let it
// pass. This emscripten's folder writer waits only for a transaction's error event,
// while a full quota aborts the transaction without one: the abort ends the wait too.
// Every failure of a write to IndexedDB, whoever asked for it (a save's fsync, a page
// upload), reaches the page.
function keepStorageHonest() {
  // This emscripten takes a refused IndexedDB (site data blocked) for an open database
  // that is not there; the request's own error says what happened.
  const indexedDB = IDBFS.indexedDB;
  let opening = null;
  IDBFS.indexedDB = () => {
    const factory = indexedDB();
    return factory && {open: (name, version) => (opening = factory.open(name, version))};
  };
  const getDB = IDBFS.getDB;
  IDBFS.getDB = (name, callback) => getDB(name, (error, db) => {
    if (!error && !db) {
      error = (opening && opening.error) || new Error('IndexedDB could not be opened');
      error = {name: error.name, message: error.message, opening: true};
    }
    callback(error, db);
  });
  const reconcile = IDBFS.reconcile;
  IDBFS.reconcile = (src, dst, callback) => {
    const db = src.type === 'remote' ? src.db : dst.db;
    let answered = false;
    const answer = error => {
      if (answered) return;
      answered = true;
      callback(error);
    };
    if (!db) return reconcile(src, dst, answer);
    db.transaction = function() {
      const transaction = IDBDatabase.prototype.transaction.apply(this, arguments);
      transaction.addEventListener('abort', () => answer(transaction.error || new Error('the write was aborted')));
      return transaction;
    };
    try {
      reconcile(src, dst, answer);
    } catch (error) {
      answer(error);
    } finally {
      delete db.transaction;
    }
  };
  // The whole folder is read at the start; after that, only this tab's changes are
  // written (the fsync of a save comes here too).
  const syncfs = IDBFS.syncfs;
  IDBFS.syncfs = (mount, populate, callback) => {
    if (populate) return syncfs(mount, populate, callback);
    writeChanges(mount, error => {
      if (error) storageFailed('saving in this browser failed', error);
      callback(error);
    });
  };
}

// --- This tab's changes, written to IndexedDB one file at a time ---

const changedHere = new Set();  // whole paths in /maps this tab changed and has not written
let takingOthers = false;  // another tab's files are being copied in: not changes of ours

function noteChange(path) {
  if (!takingOthers && inMaps(path)) changedHere.add(whole(path));
}

// One write after the other, so that a save's fsync returns only when every change
// before it is in IndexedDB; a failed write keeps its paths for the next one.
let writing = Promise.resolve();
function writeChanges(mount, callback) {
  writing = writing.then(() => new Promise(done => writeNow(mount, error => {
    done();
    callback(error);
  })));
}

function writeNow(mount, callback) {
  const paths = [...changedHere].filter(path => path.startsWith(mount.mountpoint + '/') && !unstored.has(path));
  if (!paths.length) return callback(null);
  for (const path of paths) changedHere.delete(path);
  let answered = false;
  const answer = error => {
    if (answered) return;
    answered = true;
    if (error) for (const path of paths) changedHere.add(path);
    callback(error);
    if (!error) tellOtherTabs(paths);
  };
  IDBFS.getDB(mount.mountpoint, (error, db) => {
    if (error) return answer(error);
    try {
      const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      transaction.oncomplete = () => answer(null);
      transaction.onerror = event => {
        event.preventDefault();
        answer(transaction.error || (event.target && event.target.error) || new Error('the write failed'));
      };
      transaction.addEventListener('abort', () => answer(transaction.error || new Error('the write was aborted')));
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      for (const path of paths) {
        const found = FS.analyzePath(path);
        if (!found.exists) {
          store.delete(path);
        } else if (FS.isFile(found.object.mode)) {
          IDBFS.loadLocalEntry(path, (error, entry) => {
            if (error) throw error;
            store.put(entry, path);
          });
        }
      }
    } catch (error) {
      answer(error);
    }
  });
}

// --- The other tabs ---

const OtherTabs = 'tarnview-maps';
const tabsChannel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(OtherTabs) : null;

function tellOtherTabs(paths) {
  if (tabsChannel) {
    tabsChannel.postMessage({paths});
    return;
  }
  // Without a channel, a storage event carries the news; the value must change each time.
  try {
    localStorage.setItem(OtherTabs, JSON.stringify({paths, at: Date.now() + Math.random()}));
  } catch (error) {
    // No local storage either: the other tabs see the change when they are opened again.
  }
}

function listenToOtherTabs() {
  if (tabsChannel) {
    tabsChannel.onmessage = event => takeOthersChanges(event.data && event.data.paths);
  } else {
    addEventListener('storage', event => {
      if (event.key === OtherTabs && event.newValue) takeOthersChanges(JSON.parse(event.newValue).paths);
    });
  }
}

// Files another tab wrote or removed, read from IndexedDB (never from the message, which
// anyone could have sent) into this tab's folder. The editor's map in memory stays as
// it is: the file changed under it, as a file on disk can.
function takeOthersChanges(paths) {
  if (!Array.isArray(paths)) return;
  paths = paths.filter(path => typeof path === 'string' && inMaps(path) && whole(path) === path);
  if (!paths.length) return;
  IDBFS.getDB('/maps', (error, db) => {
    if (error) return;
    const entries = new Map();
    try {
      const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
      const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      for (const path of paths) store.get(path).onsuccess = event => entries.set(path, event.target.result);
      transaction.oncomplete = () => copyIn(paths, entries);
    } catch (error) {
      err('maps saved in another tab could not be read: ' + error);
    }
  });
}

function copyIn(paths, entries) {
  const changed = [];
  takingOthers = true;
  try {
    for (const path of paths) {
      const entry = entries.get(path);
      const found = FS.analyzePath(path);
      if (entry && FS.isFile(entry.mode)) {
        if (found.exists && !FS.isFile(found.object.mode)) continue;
        FS.writeFile(path, entry.contents);
        FS.utime(path, entry.timestamp, entry.timestamp);
        unstored.delete(path);
        changed.push(path);
      } else if (!entry && found.exists && FS.isFile(found.object.mode) && !unstored.has(path)) {
        FS.unlink(path);
        changed.push(path);
      }
    }
  } catch (error) {
    err('maps saved in another tab could not be taken: ' + error);
  } finally {
    takingOthers = false;
  }
  if (!changed.length) return;
  Module.tvTakenFromOtherTabs = (Module.tvTakenFromOtherTabs || 0) + 1;
  if (Module.tvMapsChanged) Module.tvMapsChanged();
  if (Module.tvChangedInOtherTab) Module.tvChangedInOtherTab(changed.map(path => path.slice('/maps/'.length)));
}

// The save path writes a temporary file, closes it and renames it over the map: the
// close, the rename and a removal are the moments the folder changes.
// A file opened for writing is a change from then on, so that a save's fsync writes it.
function watchWrites() {
  const open = FS.open, close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.open = function(path, flags) {
    const stream = open.apply(this, arguments);
    if ((stream.flags & 3) !== 0) noteChange(stream.path);
    return stream;
  };
  FS.close = function(stream) {
    const written = inMaps(stream.path) && (stream.flags & 3) !== 0;
    const result = close.apply(this, arguments);
    if (written && !takingOthers) {
      noteChange(stream.path);
      persistMaps();
    }
    return result;
  };
  FS.rename = function(from, to) {
    const result = rename.apply(this, arguments);
    // A save under an unstored lake's name makes it one the user keeps.
    unstored.delete(whole(to));
    noteChange(from);
    noteChange(to);
    if (inMaps(from) || inMaps(to)) persistMaps();
    return result;
  };
  FS.unlink = function(path) {
    const result = unlink.apply(this, arguments);
    if (!takingOthers) unstored.delete(whole(path));
    noteChange(path);
    if (inMaps(path) && !takingOthers) persistMaps();
    return result;
  };
}

let syncing = false, syncAgain = false;
Module.tvPersisted = 0;  // completed writes to IndexedDB, for the page and its tests
function persistMaps() {
  if (syncing) {
    syncAgain = true;
    return;
  }
  syncing = true;
  // After the program's current step, so one save is one write to IndexedDB.
  setTimeout(() => FS.syncfs(false, error => {
    syncing = false;
    if (syncAgain) {
      syncAgain = false;
      persistMaps();
      return;
    }
    if (!error) Module.tvPersisted++;
    if (Module.tvMapsChanged) Module.tvMapsChanged();
  }), 0);
}

Module.tvListMaps = () => FS.readdir('/maps')
  .filter(name => /\.map$/i.test(name) && FS.isFile(FS.stat('/maps/' + name).mode))
  .sort()
  .map(name => ({name, size: FS.stat('/maps/' + name).size, stored: !unstored.has('/maps/' + name)}));
Module.tvReadMap = name => FS.readFile('/maps/' + name);
Module.tvAddMap = (name, bytes) => {
  FS.writeFile('/maps/' + name, bytes);
  persistMaps();
};

// The map as the editor holds it now (the bytes a save would write), the name it would be
// saved under, and whether some bytes are a map it reads.
Module.tvMapBytes = () => {
  const length = _malloc(4);
  const at = _TvMapBytes(length);
  const bytes = HEAPU8.slice(at, at + HEAP32[length >> 2]);
  _free(length);
  return bytes;
};
Module.tvMapFileName = () => UTF8ToString(_TvMapFileName());
Module.tvMapParses = bytes => {
  const at = _malloc(bytes.length || 1);
  HEAPU8.set(bytes, at);
  const parses = _TvMapParses(at, bytes.length);
  _free(at);
  return parses === 1;
};
