// The page around the game: the canvas, the keyboard, full screen, the
// audio graph, the media fetched into the game's folder, the save folder on
// the browser's persistent storage, and export and import of characters.
// Runs on the page's thread only (the workers that run the game load this
// file too, but have no document).

if (typeof document == 'object') (function() {
  var WIDTH = 640, HEIGHT = 480;
  var ROOT = '/mirkholme';           // the game's folder, with MEDIA/
  var DATA = ROOT + '/data';         // the data folder, on IndexedDB
  var SAVE = DATA + '/SAVE';
  var CHANNELS = 32;

  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', {alpha: false});
  var image = context.createImageData(WIDTH, HEIGHT);
  var message = document.getElementById('message');

  var page = {
    place: [0, 0, WIDTH, HEIGHT],  // the canvas on the page, CSS pixels
    frames: 0,                     // frames put on the canvas
    ready: false,                  // the game's functions can be called
    audio: null,
    master: null,
    analyser: null,
    samples: [],
    channels: new Array(CHANNELS),
    started: 0,                    // sources started
    syncs: 0,                      // saves written through to IndexedDB
  };
  Module['mirkPage'] = page;

  // --- The canvas ---

  // The largest whole-number scale that fits (the desktop's own sums, in
  // the game), in device pixels so that every pixel is whole.
  page.layout = function() {
    if (!page.ready) return;
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(stage.clientWidth * ratio), h = Math.round(stage.clientHeight * ratio);
    var r = [0, 1, 2, 3].map(function(part) { return Module['_mirk_web_letterbox'](w, h, part) / ratio; });
    page.place = r.map(Math.round);
    canvas.style.left = r[0] + 'px';
    canvas.style.top = r[1] + 'px';
    canvas.style.width = r[2] + 'px';
    canvas.style.height = r[3] + 'px';
  };
  window.addEventListener('resize', page.layout);

  page.drawFrame = function() {
    var frame = Module['_mirk_web_take_frame']();
    if (!frame) return;
    image.data.set(HEAPU8.subarray(frame, frame + WIDTH * HEIGHT * 4));
    context.putImageData(image, 0, 0);
    page.frames++;
  };

  page.showCursor = function(visible) {
    canvas.style.cursor = visible ? 'default' : 'none';
  };

  page.showMessage = function(caption, text) {
    message.textContent = '';
    var title = document.createElement('strong');
    title.textContent = caption;
    message.appendChild(title);
    message.appendChild(document.createTextNode(text));
    message.hidden = false;
  };

  // --- Full screen (Alt+Enter or F11, as on the desktop) ---

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(function() {});
    }
  }
  document.addEventListener('fullscreenchange', function() {
    page.layout();
    if (page.ready) Module['_mirk_web_full_screen'](document.fullscreenElement ? 1 : 0);
  });

  // --- Keys ---

  // The full-screen keys are the key table's (mirk_web_full_screen_key);
  // the release of the key that switched goes with it.
  var swallowUpCode = null;
  function onKey(event, down) {
    if (down && page.ready &&
        ccall('mirk_web_full_screen_key', 'number', ['string', 'string', 'number'],
              [event.code, event.key, event.altKey ? 1 : 0])) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      swallowUpCode = event.code;
      return;
    }
    if (!down && swallowUpCode !== null && event.code == swallowUpCode) {
      swallowUpCode = null;
      return;
    }
    if (event.ctrlKey || event.metaKey) return;  // the browser's own shortcuts
    // Browsers start sound only after the player's first key.
    if (down) page.resumeAudio();
    if (!page.ready) return;
    var key = ccall('mirk_web_key', 'number', ['string', 'string', 'number', 'number'],
                    [event.code, event.key, down ? 1 : 0, event.repeat ? 1 : 0]);
    // Reload and the developer tools stay the browser's.
    if (key && event.code != 'F5' && event.code != 'F12') event.preventDefault();
  }
  document.addEventListener('keydown', function(event) { onKey(event, true); });
  document.addEventListener('keyup', function(event) { onKey(event, false); });
  document.addEventListener('pointerdown', function() { page.resumeAudio(); });

  // A hidden page is a minimised window: the game suspends; focus is
  // activation, as on the desktop.
  var MSG_SIZE = 0x0005, MSG_ACTIVATE = 0x0006, SIZE_MINIMIZED = 1;
  document.addEventListener('visibilitychange', function() {
    if (!page.ready) return;
    if (document.hidden) {
      Module['_mirk_web_post'](MSG_SIZE, SIZE_MINIMIZED);
      page.syncNow();
    } else {
      Module['_mirk_web_post'](MSG_ACTIVATE, 1);
    }
  });
  window.addEventListener('focus', function() { if (page.ready) Module['_mirk_web_post'](MSG_ACTIVATE, 1); });
  window.addEventListener('blur', function() { if (page.ready) Module['_mirk_web_post'](MSG_ACTIVATE, 0); });
  window.addEventListener('pagehide', function() { page.syncNow(); });

  // --- The browser's codecs ---

  function answer(at, state, a, b, c) {
    var word = at >> 2;
    HEAP32[word + 1] = a;
    HEAP32[word + 2] = b;
    HEAP32[word + 3] = c;
    Atomics.store(HEAP32, word, state);
    Atomics.notify(HEAP32, word);
  }

  var scratch = null;  // the canvas pictures are read back through
  page.decodePicture = function(bytes, at) {
    var blob = new Blob([bytes], {type: 'image/png'});
    createImageBitmap(blob, {premultiplyAlpha: 'none', colorSpaceConversion: 'none'}).then(function(bitmap) {
      var w = bitmap.width, h = bitmap.height;
      if (!scratch) scratch = document.createElement('canvas');
      scratch.width = w;
      scratch.height = h;
      var c = scratch.getContext('2d', {willReadFrequently: true});
      c.clearRect(0, 0, w, h);
      c.drawImage(bitmap, 0, 0);
      bitmap.close();
      var rgba = c.getImageData(0, 0, w, h).data;
      var target = _malloc(rgba.length);
      if (!target) return answer(at, -1, 0, 0, 0);
      HEAPU8.set(rgba, target);
      answer(at, 1, w, h, target);
    }, function() { answer(at, -1, 0, 0, 0); });
  };

  page.openAudio = function() {
    if (page.audio) return true;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    try {
      page.audio = new Context();
    } catch (e) {
      return false;
    }
    page.master = page.audio.createGain();
    page.analyser = page.audio.createAnalyser();
    page.master.connect(page.analyser);
    page.analyser.connect(page.audio.destination);
    return true;
  };

  page.resumeAudio = function() {
    if (page.audio && page.audio.state == 'suspended') page.audio.resume();
  };

  page.decodeSound = function(bytes, loop, at) {
    if (!page.audio) return answer(at, -1, 0, 0, 0);
    page.audio.decodeAudioData(bytes.buffer).then(function(buffer) {
      page.samples.push({buffer: buffer, loop: loop});
      answer(at, 1, page.samples.length - 1, 0, 0);
    }, function() { answer(at, -1, 0, 0, 0); });
  };

  // On a free channel of the 32, or -1 when all are busy.
  page.play = function(sample) {
    var s = page.samples[sample];
    if (!s || !page.audio) return -1;
    for (var channel = 0; channel < CHANNELS; ++channel) {
      if (page.channels[channel]) continue;
      var source = page.audio.createBufferSource();
      source.buffer = s.buffer;
      source.loop = s.loop;
      source.connect(page.master);
      source.onended = function(c, src) {
        return function() { if (page.channels[c] === src) page.channels[c] = null; };
      }(channel, source);
      page.channels[channel] = source;
      source.start();
      page.started++;
      return channel;
    }
    return -1;
  };

  page.stop = function(channel) {
    var source = page.channels[channel];
    if (!source) return;
    page.channels[channel] = null;
    source.stop();
  };

  page.closeAudio = function() {
    for (var channel = 0; channel < CHANNELS; ++channel) page.stop(channel);
    page.samples = [];
  };

  // The loudness of what the graph plays now (0 = silence).
  page.audioLevel = function() {
    if (!page.analyser) return 0;
    var wave = new Float32Array(page.analyser.fftSize);
    page.analyser.getFloatTimeDomainData(wave);
    var sum = 0;
    for (var i = 0; i < wave.length; ++i) sum += wave[i] * wave[i];
    return Math.sqrt(sum / wave.length);
  };

  // --- The data folder on IndexedDB ---

  // Every change in the data folder is written through soon: a save at once, a
  // recording (written a little every quarter second) every few seconds
  // and when it is closed.
  var syncing = false, syncAgain = false, syncTimer = null, syncDue = 0;
  var changes = 0, storedChanges = 0;  // changes other than a recording's
  function inSave(path) { return typeof path == 'string' && path.indexOf(DATA + '/') == 0; }
  function isRecording(path) { return path.indexOf(SAVE + '/RECORDINGS/') == 0; }
  function syncSoon(delay) {
    var due = Date.now() + delay;
    if (syncTimer !== null) {
      if (due >= syncDue) return;
      clearTimeout(syncTimer);
    }
    syncDue = due;
    syncTimer = setTimeout(page.syncNow, delay);
  }
  page.syncNow = function() {
    if (syncTimer !== null) clearTimeout(syncTimer);
    syncTimer = null;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    var taken = changes;
    FS.syncfs(false, function(error) {
      syncing = false;
      if (!error) storedChanges = taken;
      if (error) console.warn('mirkholme: the save folder could not be stored', error);
      page.syncs++;
      if (syncAgain) {
        syncAgain = false;
        page.syncNow();
      }
    });
  };
  // True once every save (every change but a growing recording's) is on
  // IndexedDB.
  page.savesStored = function() { return storedChanges == changes; };
  function changed(path, recordingDelay) {
    if (isRecording(path)) return syncSoon(recordingDelay);
    ++changes;
    syncSoon(50);
  }

  function watchSaveFolder() {
    var write = FS.write, rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.write = function(stream) {
      var written = write.apply(FS, arguments);
      if (inSave(stream.path)) {
        stream.mirkWritten = true;
        changed(stream.path, 3000);
      }
      return written;
    };
    FS.close = function(stream) {
      var result = close.apply(FS, arguments);
      if (stream.mirkWritten) changed(stream.path, 50);
      return result;
    };
    FS.rename = function(from, to) {
      var result = rename.apply(FS, arguments);
      var path = PATH_FS.resolve(to);
      if (inSave(path)) changed(path, 50);
      return result;
    };
    FS.unlink = function(path) {
      var result = unlink.apply(FS, arguments);
      var gone = PATH_FS.resolve(path);
      if (inSave(gone)) changed(gone, 3000);
      return result;
    };
  }

  // --- Export and import of characters ---

  function characterNames() {
    if (!FS.analyzePath(SAVE).exists) return [];
    return FS.readdir(SAVE).filter(function(name) { return /^[A-Z0-9]{1,19}\.svg$/.test(name); })
        .map(function(name) { return name.slice(0, -4); }).sort();
  }

  page.exportCharacter = function(name) {
    var bytes = FS.readFile(SAVE + '/' + name + '.svg');
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name + '.svg';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  };

  // Under the name the file holds, when the game would read it; written
  // new beside the old file and moved over it, as the game saves.
  page.importCharacter = function(bytes) {
    var name = withStackSave(function() {
      var data = _malloc(bytes.length);
      var out = stackAlloc(20);
      HEAPU8.set(bytes, data);
      var length = Module['_mirk_web_character_name'](data, bytes.length, out);
      _free(data);
      return length > 0 ? UTF8ToString(out) : '';
    });
    if (!name) return '';
    var target = SAVE + '/' + name + '.svg';
    var temp = target + '.import.tmp';
    FS.writeFile(temp, bytes);
    FS.rename(temp, target);
    return name;
  };

  var tools = document.getElementById('tools');
  var exportButton = document.getElementById('export');
  var importButton = document.getElementById('import');
  var picker = document.getElementById('picker');
  var choices = document.getElementById('choices');
  function note(text) {
    document.getElementById('note').textContent = text;
  }
  exportButton.addEventListener('click', function() {
    exportButton.blur();
    choices.textContent = '';
    var names = page.ready ? characterNames() : [];
    if (!names.length) return note('No character is saved yet.');
    note('');
    names.forEach(function(name) {
      var choice = document.createElement('button');
      choice.textContent = name;
      choice.addEventListener('click', function() {
        page.exportCharacter(name);
        choices.textContent = '';
      });
      choices.appendChild(choice);
    });
  });
  importButton.addEventListener('click', function() {
    importButton.blur();
    choices.textContent = '';
    if (page.ready) picker.click();
  });
  picker.addEventListener('change', function() {
    var file = picker.files[0];
    picker.value = '';
    if (!file) return;
    file.arrayBuffer().then(function(buffer) {
      var name = page.importCharacter(new Uint8Array(buffer));
      note(name ? name + ' can now be read in with R.' : file.name + ' is not a character file.');
    });
  });
  tools.hidden = false;

  // --- Start-up: the media and the save folder, then the game ---

  function loadMedia() {
    return fetch('media.txt').then(function(response) {
      if (!response.ok) throw new Error('media.txt: ' + response.status);
      return response.text();
    }).then(function(list) {
      var names = list.split('\n').filter(function(line) { return line.length > 0; });
      return Promise.all(names.map(function(name) {
        return fetch('MEDIA/' + name).then(function(response) {
          if (!response.ok) throw new Error(name + ': ' + response.status);
          return response.arrayBuffer();
        }).then(function(buffer) {
          var path = ROOT + '/MEDIA/' + name;
          FS.mkdirTree(PATH.dirname(path));
          FS.writeFile(path, new Uint8Array(buffer));
        });
      }));
    });
  }

  // The game's threads need a page isolated from other sites (the two
  // headers that serve.py sends).
  if (!self.crossOriginIsolated) {
    page.showMessage('MIRKHOLME', 'This page must be served with cross-origin isolation ' +
                     '(Cross-Origin-Opener-Policy: same-origin, Cross-Origin-Embedder-Policy: require-corp). ' +
                     'Run "python3 serve.py" in the game\'s folder and open the address it prints.');
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    // The game finds MEDIA in its working folder (a page has no program
    // file to look beside) and keeps its data where it is told.
    FS.mkdirTree(DATA);
    FS.mount(IDBFS, {}, DATA);
    FS.chdir(ROOT);
    ENV['MIRKHOLME_DATA_DIR'] = DATA;
    // A seed in the address (?seed=N) fixes the dice, as --seed does.
    var seed = new URLSearchParams(location.search).get('seed');
    if (seed !== null) ENV['MIRKHOLME_SEED'] = seed;
    addRunDependency('mirk-save');
    FS.syncfs(true, function(error) {
      if (error) console.warn('mirkholme: the saved characters could not be read', error);
      watchSaveFolder();
      removeRunDependency('mirk-save');
    });
    addRunDependency('mirk-media');
    loadMedia().then(function() { removeRunDependency('mirk-media'); }, function(error) {
      page.showMessage('Error', 'The game\'s media could not be loaded: ' + error.message);
    });
  });
  Module['onRuntimeInitialized'] = function() {
    page.ready = true;
    page.layout();
  };
  Module['onExit'] = function() {
    page.ready = false;
    page.syncNow();
    page.showMessage('MIRKHOLME', 'The adventure is over. Reload the page to play again.');
  };
  Module['print'] = function(text) { console.log(text); };
  Module['printErr'] = function(text) { console.warn(text); };
  // For the page's own test: what the player would hear, and the save.
  window.mirkholme = page;
})();
