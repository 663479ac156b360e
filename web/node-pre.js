// Under node the game works on the real file system: it sees the real home and data folders too.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ['HOME', 'XDG_DATA_HOME'].forEach(function (k) {
    if (process.env[k]) ENV[k] = process.env[k];
  });
});
