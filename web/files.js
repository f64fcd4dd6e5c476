// The program's working folder in the browser. The data files come with the program
// (preloaded to /data, the sample lakes to /lakes); the user's maps live in /maps, kept in
// IndexedDB, and the program runs in /maps so that Esc R and Esc S see them by name.
// Every file written there is made lasting as soon as it is closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir('/maps');
  FS.mount(IDBFS, {}, '/maps');
  addRunDependency('maps-folder');
  FS.syncfs(true, error => {
    if (error) err('maps from an earlier visit could not be read: ' + error);
    removeRunDependency('maps-folder');
  });
});

const pageStart = Module.onRuntimeInitialized;
Module.onRuntimeInitialized = () => {
  fillMapsFolder();
  watchWrites();
  persistMaps();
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

function inMaps(path) { return typeof path === 'string' && path.startsWith('/maps/'); }

// The save path writes a temporary file, closes it and renames it over the map: the
// close, the rename and a removal are the moments the folder changes.
function watchWrites() {
  const close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function(stream) {
    const written = inMaps(stream.path) && (stream.flags & 3) !== 0;
    const result = close.apply(this, arguments);
    if (written) persistMaps();
    return result;
  };
  FS.rename = function(from, to) {
    const result = rename.apply(this, arguments);
    if (inMaps(from) || inMaps(to)) persistMaps();
    return result;
  };
  FS.unlink = function(path) {
    const result = unlink.apply(this, arguments);
    if (inMaps(path)) persistMaps();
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
    if (error) err('maps could not be kept in this browser: ' + error);
    if (syncAgain) {
      syncAgain = false;
      persistMaps();
      return;
    }
    Module.tvPersisted++;
    if (Module.tvMapsChanged) Module.tvMapsChanged();
  }), 0);
}

Module.tvListMaps = () => FS.readdir('/maps')
  .filter(name => /\.map$/i.test(name) && FS.isFile(FS.stat('/maps/' + name).mode))
  .sort()
  .map(name => ({name, size: FS.stat('/maps/' + name).size}));
Module.tvReadMap = name => FS.readFile('/maps/' + name);
Module.tvAddMap = (name, bytes) => {
  FS.writeFile('/maps/' + name, bytes);
  persistMaps();
};
