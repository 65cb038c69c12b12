// Programs under Node see the environment they were started with, as on the
// desktop (the tests' switches, TMPDIR, HOME).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  for (var name in process.env) ENV[name] = process.env[name];
});
// This toolchain takes a global fetch for a browser's and would fetch the
// .wasm as a URL; under Node it reads the file instead.
delete globalThis.fetch;
// The toolchain hands Node's utimes milliseconds where it takes seconds, so
// a file's time set by hand (a save's leftover made old) would lie far ahead.
Module['preRun'].push(function() {
  var utime = FS.utime;
  FS.utime = function(path, atime, mtime) { utime(path, atime / 1000, mtime / 1000); };
});
