// Runs before the game: the data folder is the browser's storage (IndexedDB), read back in
// before main() so that the saved record is there when the game opens it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('inkguard-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('inkguard: the saved data could not be read from the browser storage');
    removeRunDependency('inkguard-data');
  });
});

// A closed or hidden page writes what is still only in memory.
window.addEventListener('pagehide', function () {
  if (typeof FS !== 'undefined' && FS.syncfs) FS.syncfs(false, function () {});
});
