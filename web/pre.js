// The page's side of the start: the save folder lives in the browser's IndexedDB, is loaded before
// the game starts and written back after every save, so a reload or a closed tab loses nothing.
Module['arguments'] = Module['arguments'] || ['--assets', '/assets'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/save';   // the data folder /save/Hordeline, its save file beside it
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('save-folder');
  FS.syncfs(true, function (e) {
    if (e) err('hordeline: the saved data could not be read (' + e + '); starting afresh');
    removeRunDependency('save-folder');
  });
  // Every save is written beside the old one and renamed over it: the rename is the save.
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    if (String(to).indexOf('/save/') === 0) Module['flushSave']();
  };
});

// One write-back at a time; a save during one is written by one more after it.
(function () {
  var busy = false, again = false;
  Module['flushSave'] = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (e) {
      busy = false;
      if (e) err('hordeline: the save could not be stored (' + e + ')');
      if (Module['onSaveStored']) Module['onSaveStored'](!e);
      if (again) { again = false; Module['flushSave'](); }
    });
  };
})();
