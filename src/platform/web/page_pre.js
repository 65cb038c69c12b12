// The page around the game: the canvas, the keyboard, full screen, the
// audio graph, the media fetched into the game's folder, the save folder on
// the browser's persistent storage, export and import of characters, the
// service worker that keeps the page (sw.js), and recordings watched in the
// canvas. Runs on the page's thread only (the workers that run the game
// load this file too, but have no document).

if (typeof document == 'object') (function() {
  var WIDTH = 640, HEIGHT = 480;
  var ROOT = '/mirkholme';           // the game's folder, with MEDIA/
  var DATA = ROOT + '/data';         // the data folder, on IndexedDB
  var SAVE = DATA + '/SAVE';
  var CHANNELS = 32;
  // The version this page is (stamp_page.py writes it into index.html's
  // script address): its code and media are asked for with it, so the
  // service worker answers them from this version's files alone.
  var VERSION = (function() {
    var script = document.currentScript;
    var found = script && /[?&]v=([^&#]*)/.exec(script.src);
    return found ? found[1] : '';
  })();
  function versioned(path) { return VERSION ? path + '?v=' + VERSION : path; }
  Module['locateFile'] = function(path, prefix) { return versioned(prefix + path); };
  var query = new URLSearchParams(location.search);
  var body = document.body;

  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', {alpha: false});
  var image = context.createImageData(WIDTH, HEIGHT);  // the newest frame
  // Sharp filling: the frame, enlarged by the next whole number with nearest
  // pixels, then brought down to the canvas with linear filtering.
  var source = document.createElement('canvas');
  source.width = WIDTH;
  source.height = HEIGHT;
  var sourceContext = source.getContext('2d', {alpha: false});
  var enlarged = document.createElement('canvas');
  var enlargedContext = enlarged.getContext('2d', {alpha: false});
  var message = document.getElementById('message');

  var page = {
    version: VERSION,
    place: [0, 0, WIDTH, HEIGHT],  // the canvas on the page, CSS pixels
    frameWidth: WIDTH,             // the frame's: the picture's, or more with a pad's panel
    sharp: false,                  // the picture is filled sharply at the canvas's size
    frames: 0,                     // frames put on the canvas
    firstFrameAt: 0,               // when the first one was (ms since the page's start)
    marks: {},                     // when each part of the start was done, likewise
    ready: false,                  // the game's functions can be called
    audio: null,
    master: null,
    musicGain: null,               // the looping samples' loudness, and the others'
    soundGain: null,
    volume: [100, 100],            // the player's, in percent
    analyser: null,
    samples: [],
    channels: new Array(CHANNELS),
    started: 0,                    // sources started
    syncs: 0,                      // saves written through to IndexedDB
  };
  Module['mirkPage'] = page;

  // --- The canvas ---

  // The largest whole-number scale that fits (the desktop's own sums, in
  // the game), in device pixels so that every pixel is whole; with fill
  // scaling as large as fits, the canvas as many device pixels as it covers.
  // The bar of keys and tools goes under the picture, or beside it, where
  // the page has room for both at the picture's own size and the bar costs
  // the picture no whole step of its scale; else the picture has all of the
  // page and the tools wait in a corner.
  var bar = document.getElementById('bar');
  var BESIDE = 220;  // the width of the bar beside the picture, CSS pixels
  // With fill scaling there is no whole step: the bar goes where it costs
  // the picture nothing at all.
  function placeBar() {
    var ratio = window.devicePixelRatio || 1;
    var w = window.innerWidth, h = window.innerHeight;
    var fill = page.ready && Module['_mirk_web_fill']() == 1;
    var scale = function(width, height) {
      var s = Math.min(width * ratio / page.frameWidth, height * ratio / HEIGHT);
      return fill ? s : Math.floor(s);
    };
    var root = document.documentElement.style;
    body.classList.remove('tight', 'beside');
    root.setProperty('--beside', BESIDE + 'px');
    var below = scale(w, h - bar.offsetHeight), beside = scale(w - BESIDE, h), whole = scale(w, h);
    var mode = below >= 1 && below >= whole ? 'below' : beside >= 1 && beside >= whole ? 'beside' : 'tight';
    if (mode == 'below' && beside > below) mode = 'beside';
    if (mode != 'below') body.classList.add(mode);
    root.setProperty('--bar', mode == 'below' ? bar.offsetHeight + 'px' : '0px');
    root.setProperty('--right', mode == 'beside' ? BESIDE + 'px' : '0px');
  }
  // The touch layout (page_controls.js) places the picture and the
  // controls itself, the picture as large as it fits.
  page.layout = function() {
    var touch = !!(page.placeControls && page.placeControls());
    if (!touch) placeBar();
    if (!page.ready) return;
    var ratio = window.devicePixelRatio || 1;
    var w = Math.round(stage.clientWidth * ratio), h = Math.round(stage.clientHeight * ratio);
    var device = [0, 1, 2, 3, 4].map(function(part) {
      return Module['_mirk_web_letterbox'](w, h, touch ? 1 : 0, part);
    });
    var r = device.slice(0, 4).map(function(v) { return v / ratio; });
    page.place = r.map(Math.round);
    canvas.style.left = r[0] + 'px';
    canvas.style.top = r[1] + 'px';
    canvas.style.width = r[2] + 'px';
    canvas.style.height = r[3] + 'px';
    var sharp = device[4] == 1;
    var cw = sharp ? device[2] : page.frameWidth, ch = sharp ? device[3] : HEIGHT;
    if (sharp == page.sharp && canvas.width == cw && canvas.height == ch) return;
    page.sharp = sharp;
    canvas.width = cw;  // which clears it: the newest frame again
    canvas.height = ch;
    if (page.frames > 0) present();
  };
  window.addEventListener('resize', page.layout);

  function present() {
    if (!page.sharp) {
      context.putImageData(image, 0, 0);
      return;
    }
    sourceContext.putImageData(image, 0, 0);
    var kx = Math.ceil(canvas.width / page.frameWidth), ky = Math.ceil(canvas.height / HEIGHT);
    if (enlarged.width != page.frameWidth * kx || enlarged.height != HEIGHT * ky) {
      enlarged.width = page.frameWidth * kx;
      enlarged.height = HEIGHT * ky;
    }
    enlargedContext.imageSmoothingEnabled = false;
    enlargedContext.drawImage(source, 0, 0, enlarged.width, enlarged.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';  // linear, between two pixels at most
    context.drawImage(enlarged, 0, 0, canvas.width, canvas.height);
  }

  // The newest frame as the game drew it, 640x480 (wider with a pad's
  // panel), as a PNG data URL (the page's tests read the game's text off it).
  page.frameDataURL = function() {
    sourceContext.putImageData(image, 0, 0);
    return source.toDataURL('image/png');
  };

  // A frame wider than the picture has a pad's panel beside it: the frame
  // is kept at its width, and the page is laid out anew.
  page.drawFrame = function() {
    var frame = Module['_mirk_web_take_frame']();
    if (!frame) return;
    var width = Module['_mirk_web_frame_width']();
    var changed = width != page.frameWidth;
    if (changed) {
      page.frameWidth = width;
      image = context.createImageData(width, HEIGHT);
      source.width = width;
    }
    image.data.set(HEAPU8.subarray(frame, frame + width * HEIGHT * 4));
    if (changed) page.layout();
    present();
    if (!page.frames++) page.firstFrameAt = performance.now();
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

  // --- The screen's text, for a screen reader ---

  // The game hands over the text of each frame whose text changed; what is
  // new is written into the live region: the message window's lines as
  // they come, then the rest (the question, the status panel's changes,
  // the menus). Nothing is done while the text stays as it is.
  var reader = document.getElementById('reader');
  var MESSAGE_TOP = 320, MESSAGE_BOTTOM = 454, SHOWN_KEPT = 200, HEARD_KEPT = 2000;
  page.lines = [];  // the text on the screen now: {x, y, text}
  page.heard = [];  // what the live region said, the last HEARD_KEPT lines
  page.screenText = function() { return page.lines.map(function(l) { return l.text; }).join('\n'); };
  function inMessages(line) { return line.y >= MESSAGE_TOP && line.y < MESSAGE_BOTTOM; }
  page.screenTextChanged = function(text) {
    var lines = [], added = [];
    text.split('\n').forEach(function(row) {
      var found = /^([+ ])(-?\d+),(-?\d+),(.*)$/.exec(row);
      if (!found) return;
      var line = {y: Number(found[2]), x: Number(found[3]), text: found[4]};
      lines.push(line);
      // The window's empty arrow says nothing.
      if (found[1] == '+' && line.text != '->') added.push(line);
    });
    page.lines = lines;
    added.sort(function(a, b) {
      if (inMessages(a) != inMessages(b)) return inMessages(a) ? -1 : 1;
      return a.y != b.y ? a.y - b.y : a.x - b.x;
    });
    added.forEach(function(line) {
      // Upper case throughout: the lit letter of a question is its key.
      var said = line.text.toUpperCase();
      var item = document.createElement('p');
      item.textContent = said;
      reader.appendChild(item);
      page.heard.push(said);
    });
    while (reader.childNodes.length > SHOWN_KEPT) reader.removeChild(reader.firstChild);
    if (page.heard.length > HEARD_KEPT) page.heard.splice(0, page.heard.length - HEARD_KEPT);
  };

  // --- Full screen (Alt+Enter or F11, as on the desktop) ---

  // On a touch screen the whole page goes full screen: the controls with it.
  function toggleFullScreen() {
    page.fullScreen(!document.fullscreenElement);
  }
  page.toggleFullScreen = toggleFullScreen;
  // The settings page's choice too: the browser allows it while the key
  // that asked is fresh.
  page.fullScreen = function(on) {
    var whole = page.touch ? document.documentElement : stage;
    if (!on && document.fullscreenElement) {
      document.exitFullscreen();
    } else if (on && !document.fullscreenElement && whole.requestFullscreen) {
      whole.requestFullscreen().catch(function() {});
    }
  };
  document.addEventListener('fullscreenchange', function() {
    page.layout();
    if (page.ready) Module['_mirk_web_full_screen'](document.fullscreenElement ? 1 : 0);
  });

  // --- Keys ---

  // A key on one of the page's own controls is the control's; Esc there
  // hands the keyboard back to the game.
  function onControl(event) {
    var target = event.target;
    if (!target || !target.closest || !target.closest('button, a, input, select, textarea')) return false;
    if (event.type == 'keydown' && event.code == 'Escape') target.blur();
    return true;
  }
  // The full-screen keys are the key table's (mirk_web_full_screen_key);
  // the release of the key that switched goes with it.
  var swallowUpCode = null;
  function onKey(event, down) {
    if (onControl(event)) return;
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
  // (A touch counts as the player's only once the finger lifts.)
  document.addEventListener('pointerdown', function() { page.resumeAudio(); });
  document.addEventListener('pointerup', function() { page.resumeAudio(); });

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

  // Pictures and sounds are decoded while they arrive, all at once, and
  // kept by their bytes: when the game asks for one (one after another, as
  // it loads), the answer is ready.
  function bytesKey(bytes) {
    var hash = 0x811c9dc5;
    for (var i = 0; i < bytes.length; ++i) hash = Math.imul(hash ^ bytes[i], 0x01000193);
    return bytes.length + ':' + (hash >>> 0);
  }
  var decodedPictures = new Map();  // key: {width, height, rgba}
  var decodedSounds = new Map();    // key: AudioBuffer
  page.decodedSound = function(path) { return decodedSounds.get(soundKeys.get(path)); };
  var soundKeys = new Map();        // the game's path: key (for the page's tests)

  var scratch = null;  // the canvas pictures are read back through
  function pictureOf(bytes) {
    var blob = new Blob([bytes], {type: 'image/png'});
    return createImageBitmap(blob, {premultiplyAlpha: 'none', colorSpaceConversion: 'none'}).then(function(bitmap) {
      var w = bitmap.width, h = bitmap.height;
      if (!scratch) scratch = document.createElement('canvas');
      scratch.width = w;
      scratch.height = h;
      var c = scratch.getContext('2d', {willReadFrequently: true});
      c.clearRect(0, 0, w, h);
      c.drawImage(bitmap, 0, 0);
      bitmap.close();
      return {width: w, height: h, rgba: c.getImageData(0, 0, w, h).data};
    });
  }
  function answerPicture(picture, at) {
    var target = _malloc(picture.rgba.length);
    if (!target) return answer(at, -1, 0, 0, 0);
    HEAPU8.set(picture.rgba, target);
    answer(at, 1, picture.width, picture.height, target);
  }
  page.decodePicture = function(bytes, at) {
    page.marks.pictures = page.marks.pictures || performance.now();
    page.marks.lastPicture = performance.now();
    var kept = decodedPictures.get(bytesKey(bytes));
    if (kept) return answerPicture(kept, at);
    pictureOf(bytes).then(function(picture) { answerPicture(picture, at); }, function() { answer(at, -1, 0, 0, 0); });
  };

  // The game's sounds are 22050 Hz mono: decoded and played at that rate,
  // they keep their length to the sample and the music its loop.
  var RATE = 22050;
  var decoder = null;
  function soundOf(bytes, samples, skip, level) {
    if (!decoder) decoder = new OfflineAudioContext(1, 1, RATE);
    return decoder.decodeAudioData(bytes.slice().buffer).then(function(buffer) {
      if (!samples || buffer.length < skip + samples) return buffer;
      // A sound the page fetched compressed: the samples that are its own,
      // at the level of its WAV.
      var own = new AudioBuffer({length: samples, numberOfChannels: 1, sampleRate: buffer.sampleRate});
      var wave = buffer.getChannelData(0).slice(skip, skip + samples);
      var sum = 0;
      for (var i = 0; i < wave.length; ++i) sum += wave[i] * wave[i];
      var rms = Math.sqrt(sum / wave.length);
      if (level > 0 && rms > 0) {
        var gain = level / rms;
        for (var j = 0; j < wave.length; ++j) wave[j] *= gain;
      }
      own.copyToChannel(wave, 0);
      return own;
    });
  }

  page.openAudio = function() {
    if (page.audio) return true;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    try {
      page.audio = new Context({sampleRate: RATE, latencyHint: 'interactive'});
    } catch (e) {
      try {
        page.audio = new Context();
      } catch (e2) {
        return false;
      }
    }
    page.master = page.audio.createGain();
    page.musicGain = page.audio.createGain();
    page.soundGain = page.audio.createGain();
    page.musicGain.connect(page.master);
    page.soundGain.connect(page.master);
    page.setVolume(page.volume[0], page.volume[1]);
    page.analyser = page.audio.createAnalyser();
    page.master.connect(page.analyser);
    page.analyser.connect(page.audio.destination);
    return true;
  };

  // Loudness is heard roughly as the square of the amplitude: 50 sounds
  // about half as loud as 100 (as on the desktop).
  page.setVolume = function(music, sound) {
    page.volume = [music, sound];
    if (page.musicGain) page.musicGain.gain.value = Math.pow(music / 100, 2);
    if (page.soundGain) page.soundGain.gain.value = Math.pow(sound / 100, 2);
  };

  // The audio graph rests while nothing plays (a running graph costs the
  // browser its audio thread even in silence), and runs again the moment a
  // sound starts. Browsers start it only after the player's first key.
  var playerStarted = false, restTimer = null;
  var REST_AFTER_MS = 2000;
  function playing() {
    for (var channel = 0; channel < CHANNELS; ++channel) if (page.channels[channel]) return true;
    return false;
  }
  function restSoon() {
    if (restTimer !== null) clearTimeout(restTimer);
    restTimer = setTimeout(function() {
      restTimer = null;
      if (page.audio && !playing() && page.audio.state == 'running') page.audio.suspend();
    }, REST_AFTER_MS);
  }
  page.resumeAudio = function() {
    playerStarted = true;
    if (page.audio && page.audio.state == 'suspended' && playing()) page.audio.resume();
  };

  page.decodeSound = function(bytes, loop, at) {
    if (!page.audio) return answer(at, -1, 0, 0, 0);
    var kept = decodedSounds.get(bytesKey(bytes));
    (kept ? Promise.resolve(kept) : soundOf(bytes, 0, 0, 0)).then(function(buffer) {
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
      source.connect(s.loop ? page.musicGain : page.soundGain);
      source.onended = function(c, src) {
        return function() {
          if (page.channels[c] !== src) return;
          page.channels[c] = null;
          if (!playing()) restSoon();
        };
      }(channel, source);
      page.channels[channel] = source;
      if (restTimer !== null) {
        clearTimeout(restTimer);
        restTimer = null;
      }
      if (page.audio.state == 'suspended' && playerStarted) page.audio.resume();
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
    if (!playing()) restSoon();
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
  // recording (written a little every quarter second) every half minute
  // and when it is closed or the page is hidden. Each write-through stores
  // the whole growing file, so more often would cost the browser bursts of
  // work all through a long evening.
  var RECORDING_SYNC_MS = 30000;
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
  // The settings file as the game keeps it ('' when there is none).
  page.settingsText = function() {
    var path = DATA + '/mirkholme/settings.ini';
    return FS.analyzePath(path).exists ? FS.readFile(path, {encoding: 'utf8'}) : '';
  };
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
        changed(stream.path, RECORDING_SYNC_MS);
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
      if (inSave(gone)) changed(gone, RECORDING_SYNC_MS);
      return result;
    };
  }

  // --- Export and import ---

  function characterNames() {
    if (!FS.analyzePath(SAVE).exists) return [];
    return FS.readdir(SAVE).filter(function(name) { return /^[A-Z0-9]{1,19}\.svg$/.test(name); })
        .map(function(name) { return name.slice(0, -4); }).sort();
  }

  // The newest first; the one being written now is among them.
  function recordingNames() {
    var folder = SAVE + '/RECORDINGS';
    if (!FS.analyzePath(folder).exists) return [];
    return FS.readdir(folder).filter(function(name) { return /\.mrec$/.test(name); }).sort().reverse();
  }

  function download(bytes, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  }

  page.exportCharacter = function(name) { download(FS.readFile(SAVE + '/' + name + '.svg'), name + '.svg'); };
  page.exportRecording = function(name) { download(FS.readFile(SAVE + '/RECORDINGS/' + name), name); };

  // The name a character file holds, when the game would read it ('' when
  // it would not).
  function characterName(bytes) {
    return withStackSave(function() {
      var data = _malloc(bytes.length);
      if (!data) return '';
      var out = stackAlloc(20);
      HEAPU8.set(bytes, data);
      var length = Module['_mirk_web_character_name'](data, bytes.length, out);
      _free(data);
      return length > 0 ? UTF8ToString(out) : '';
    });
  }

  // Written new beside the old file and moved over it, as the game saves.
  function storeCharacter(name, bytes) {
    var target = SAVE + '/' + name + '.svg';
    var temp = target + '.import.tmp';
    FS.mkdirTree(SAVE);
    FS.writeFile(temp, bytes);
    FS.rename(temp, target);
  }

  var tools = document.getElementById('tools');
  var choices = document.getElementById('choices');
  var asked = document.getElementById('asked');
  function note(text) {
    document.getElementById('note').textContent = text;
  }
  // A question of the page's own, answered with its buttons (the page's
  // thread never waits on a dialog: the game goes on meanwhile).
  function ask(question, answers) {
    asked.textContent = '';
    var text = document.createElement('p');
    text.textContent = question;
    asked.appendChild(text);
    var first = null;
    answers.forEach(function(answer) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = answer.label;
      button.addEventListener('click', function(event) {
        asked.textContent = '';
        bar.classList.remove('asking');
        answer.then();
        doneWith(event);
      });
      asked.appendChild(button);
      if (!first) first = button;
    });
    bar.classList.add('asking');
    page.layout();
    first.focus();
  }
  // After a click of the mouse the keys go back to the game; a keyboard
  // user stays where they were.
  function doneWith(event) {
    if (event && event.detail > 0 && document.activeElement && document.activeElement.blur) document.activeElement.blur();
    page.layout();
  }
  function offer(names, take) {
    choices.textContent = '';
    names.forEach(function(name) {
      var choice = document.createElement('button');
      choice.type = 'button';
      choice.textContent = name;
      choice.addEventListener('click', function(event) {
        choices.textContent = '';
        take(name);
        doneWith(event);
      });
      choices.appendChild(choice);
    });
    page.layout();
    if (choices.firstChild) choices.firstChild.focus();
  }

  // A character file: never more of it than the game reads, and a hero of
  // the same name already here is replaced only when the player says so.
  page.importCharacter = function(file) {
    var limit = Module['_mirk_web_character_file_limit']();
    if (file.size > limit) {
      note(file.name + ' is not a character file: it has ' + file.size + ' bytes, and a character file has at most ' +
           limit + '.');
      return Promise.resolve('');
    }
    return file.slice(0, limit).arrayBuffer().then(function(buffer) {
      var bytes = new Uint8Array(buffer);
      var name = characterName(bytes);
      if (!name) {
        note(file.name + ' is not a character file.');
        return '';
      }
      function store() {
        storeCharacter(name, bytes);
        note(name + ' can now be read in with R.');
      }
      if (!FS.analyzePath(SAVE + '/' + name + '.svg').exists) {
        store();
        return name;
      }
      note('');
      ask('A hero named ' + name + ' is already saved here. Replace that hero with the one in ' + file.name + '?', [
        {label: 'Keep the saved ' + name, then: function() { note(name + ' was kept as it was.'); }},
        {label: 'Replace ' + name, then: store},
      ]);
      return name;
    });
  };

  var picker = document.getElementById('picker');
  var watchPicker = document.getElementById('watch-picker');
  document.getElementById('export').addEventListener('click', function(event) {
    asked.textContent = '';
    var names = page.ready ? characterNames() : [];
    if (!names.length) return note('No character is saved yet.');
    note('Which character?');
    offer(names, function(name) {
      page.exportCharacter(name);
      note(name + '.svg is in your downloads.');
    });
    if (event.detail > 0) event.target.blur();
  });
  document.getElementById('recordings').addEventListener('click', function(event) {
    asked.textContent = '';
    var names = page.ready ? recordingNames().slice(0, 12) : [];
    if (!names.length) return note('No recording is kept yet.');
    note('Which recording? (the newest first; every run on this page is recorded)');
    offer(names, function(name) {
      page.exportRecording(name);
      note(name + ' is in your downloads: drop it on the page, or play it with mirkholme-replay.');
    });
    if (event.detail > 0) event.target.blur();
  });
  document.getElementById('import').addEventListener('click', function(event) {
    choices.textContent = '';
    if (page.ready) picker.click();
    if (event.detail > 0) event.target.blur();
  });
  document.getElementById('watch').addEventListener('click', function(event) {
    choices.textContent = '';
    watchPicker.click();
    if (event.detail > 0) event.target.blur();
  });
  picker.addEventListener('change', function() {
    var file = picker.files[0];
    picker.value = '';
    if (file) page.importCharacter(file);
  });
  watchPicker.addEventListener('change', function() {
    var file = watchPicker.files[0];
    watchPicker.value = '';
    if (file) page.watchFile(file);
  });

  // A file dropped on the page: a recording is watched, a character imported.
  document.addEventListener('dragover', function(event) {
    event.preventDefault();
    body.classList.add('dropping');
  });
  document.addEventListener('dragleave', function(event) {
    if (!event.relatedTarget) body.classList.remove('dropping');
  });
  document.addEventListener('drop', function(event) {
    event.preventDefault();
    body.classList.remove('dropping');
    var file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    if (/\.svg$/i.test(file.name) && page.ready && !page.watching) return page.importCharacter(file);
    page.watchFile(file);
  });

  // --- Recordings watched in the canvas ---

  // A recording is watched by the page loaded again in watching mode (the
  // game's program plays it instead of the game), the file kept meanwhile
  // in IndexedDB of its own, never in the save folder.
  var WATCH_DB = 'mirkholme-watch';
  function watchStore(mode, use) {
    return new Promise(function(resolve, reject) {
      var open = indexedDB.open(WATCH_DB, 1);
      open.onupgradeneeded = function() { open.result.createObjectStore('files'); };
      open.onerror = function() { reject(open.error); };
      open.onsuccess = function() {
        var db = open.result;
        var transaction = db.transaction('files', mode);
        var request = use(transaction.objectStore('files'));
        transaction.oncomplete = function() {
          db.close();
          resolve(request.result);
        };
        transaction.onerror = function() {
          db.close();
          reject(transaction.error);
        };
      };
    });
  }
  var MAX_WATCHED_BYTES = 1 << 30;  // as mirkholme-replay: larger is refused
  page.watchFile = function(file) {
    if (!/\.mrec$/i.test(file.name)) return note(file.name + ' is not a recording (a .mrec file).');
    if (file.size > MAX_WATCHED_BYTES) return note(file.name + ' is larger than a recording can be (1 GiB).');
    function go() {
      file.arrayBuffer().then(function(buffer) {
        return watchStore('readwrite', function(files) { return files.put({name: file.name, bytes: buffer}, 'next'); });
      }).then(function() {
        page.syncNow();
        var to = new URL(location.href);
        to.search = '';
        to.searchParams.set('watch', document.getElementById('watch-speed').value || '1');
        location.assign(to.href);
      }, function(error) { note(file.name + ' could not be opened: ' + error); });
    }
    if (page.watching || !page.ready || page.onTitle()) return go();
    ask('Watching ' + file.name + ' ends the game on this page (a hero not saved with F1 is lost). Watch it?', [
      {label: 'Go on playing', then: function() { note(''); }},
      {label: 'Watch ' + file.name, then: go},
    ]);
  };
  // True while the title menu is on the screen.
  page.onTitle = function() { return page.screenText().indexOf('WOULD YOU LIKE TO:') >= 0; };

  var watchSpeed = document.getElementById('watch-speed');
  watchSpeed.addEventListener('change', function() {
    if (page.ready && page.watching) Module['_mirk_web_watch_speed'](Number(watchSpeed.value));
  });
  document.getElementById('watch-stop').addEventListener('click', function() {
    if (page.ready && page.watching) Module['_mirk_web_watch_stop']();
  });
  document.getElementById('watch-leave').addEventListener('click', function() {
    var to = new URL(location.href);
    to.search = '';
    location.assign(to.href);
  });
  // The state the watched run ended in, as mirkholme-replay prints it.
  page.watchEnded = function(text, verdict) {
    page.watchResult = {state: text, verdict: verdict};
    var end = document.getElementById('watch-end');
    end.textContent = verdict + '\n' + text;
    end.hidden = false;
    document.getElementById('watch-title').textContent = 'The recording has ended';
    document.getElementById('watch-stop').hidden = true;
    document.getElementById('watch-leave').hidden = false;
  };

  // --- The service worker: any static host, and no network needed ---

  // index.html's start has put the worker in place (or found none); here
  // the page only tells of a newer version that arrives while it plays.
  if (navigator.serviceWorker) {
    navigator.serviceWorker.getRegistration().then(function(registration) {
      if (!registration) return;
      // Asked at every start: browsers look for a new worker on their own
      // only now and then.
      registration.update().catch(function() {});
      registration.addEventListener('updatefound', function() {
        var coming = registration.installing;
        if (!coming) return;
        coming.addEventListener('statechange', function() {
          if (coming.state == 'installed' && navigator.serviceWorker.controller) {
            note('A new version of the game is ready: it starts the next time this page is loaded.');
          }
        });
      });
    });
  }

  // --- Start-up: the media and the save folder, then the game ---

  // Every file of media.txt, all at once, from the moment the page starts
  // (while the code compiles); a line "PATH FILE SAMPLES SKIP LEVEL" is a
  // sound the page fetches compressed as FILE. Pictures and sounds are
  // decoded as they come; the files go into the game's MEDIA folder once
  // its file system is there (storeMedia).
  var fetchedMedia = [];  // [path, bytes]
  function loadMedia() {
    return fetch(versioned('media.txt')).then(function(response) {
      if (!response.ok) throw new Error('media.txt: ' + response.status);
      return response.text();
    }).then(function(list) {
      var lines = list.split('\n').filter(function(line) { return line.length > 0; });
      return Promise.all(lines.map(function(line) {
        var parts = line.split(' ');
        var name = parts[0], from = parts[1] || name;
        return fetch(versioned('MEDIA/' + from)).then(function(response) {
          if (!response.ok) throw new Error(from + ': ' + response.status);
          return response.arrayBuffer();
        }).then(function(buffer) {
          var bytes = new Uint8Array(buffer);
          fetchedMedia.push([ROOT + '/MEDIA/' + name, bytes]);
          var key = bytesKey(bytes);
          // A file the browser cannot decode is the game's to report.
          if (/\.png$/.test(name)) {
            return pictureOf(bytes).then(function(picture) { decodedPictures.set(key, picture); }, function() {});
          }
          if (/\.(wav|mp3)$/.test(name)) {
            soundKeys.set('MEDIA/' + name, key);
            return soundOf(bytes, Number(parts[2] || 0), Number(parts[3] || 0), Number(parts[4] || 0))
                .then(function(sound) { decodedSounds.set(key, sound); }, function() {});
          }
        });
      }));
    });
  }
  function storeMedia() {
    fetchedMedia.forEach(function(file) {
      FS.mkdirTree(PATH.dirname(file[0]));
      FS.writeFile(file[0], file[1]);
    });
    fetchedMedia = [];
  }
  var mediaLoaded = loadMedia();

  page.watching = query.has('watch');
  // The runtime takes this very list when main() starts: filled in below
  // once the recording is read.
  var mainArguments = Module['arguments'] = [];
  if (page.watching) {
    document.getElementById('watching').hidden = false;
    var speed = query.get('watch');
    if (Array.from(watchSpeed.options).some(function(o) { return o.value == speed; })) watchSpeed.value = speed;
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    page.marks.preRun = performance.now();
    // The game finds MEDIA in its working folder (a page has no program
    // file to look beside) and keeps its data where it is told.
    FS.mkdirTree(DATA);
    FS.chdir(ROOT);
    addRunDependency('mirk-media');
    mediaLoaded.then(function() {
      page.marks.media = performance.now();
      storeMedia();
      removeRunDependency('mirk-media');
    }, function(error) {
      page.showMessage('Error', 'The game\'s media could not be loaded: ' + error.message);
    });
    if (page.watching) {
      // The recording, and nothing of the player's save folder.
      addRunDependency('mirk-watch');
      watchStore('readonly', function(files) { return files.get('next'); }).then(function(kept) {
        if (!kept) throw new Error('no recording was given');
        var path = ROOT + '/watch/' + kept.name.replace(/[^A-Za-z0-9_.-]/g, '_');
        FS.mkdirTree(ROOT + '/watch');
        FS.writeFile(path, new Uint8Array(kept.bytes));
        document.getElementById('watch-title').textContent = 'Watching ' + kept.name;
        mainArguments.push('--watch', path, '--speed', watchSpeed.value);
        removeRunDependency('mirk-watch');
      }).catch(function(error) {
        page.showMessage('MIRKHOLME', 'The recording could not be read: ' + (error.message || error));
      });
      return;
    }
    FS.mount(IDBFS, {}, DATA);
    ENV['MIRKHOLME_DATA_DIR'] = DATA;
    // settings.ini with the characters, on IndexedDB: the settings page's
    // changes are there at the next visit.
    ENV['XDG_CONFIG_HOME'] = DATA;
    // A seed in the address (?seed=N) fixes the dice, as --seed does.
    var seed = new URLSearchParams(location.search).get('seed');
    if (seed !== null) ENV['MIRKHOLME_SEED'] = seed;
    addRunDependency('mirk-save');
    FS.syncfs(true, function(error) {
      page.marks.saves = performance.now();
      if (error) console.warn('mirkholme: the saved characters could not be read', error);
      watchSaveFolder();
      removeRunDependency('mirk-save');
    });
  });
  Module['onRuntimeInitialized'] = function() {
    page.marks.runtime = performance.now();
    // The pictures decoded so far go to the game's memory, where its thread
    // takes them without a word to this one.
    decodedPictures.forEach(function(picture, key) {
      var target = _malloc(picture.rgba.length);
      if (!target) return;
      HEAPU8.set(picture.rgba, target);
      var parts = key.split(':');
      Module['_mirk_web_keep_picture'](Number(parts[0]), Number(parts[1]), picture.width, picture.height, target);
    });
    decodedPictures.clear();
    page.ready = true;
    page.layout();
  };
  Module['onExit'] = function() {
    page.ready = false;
    if (page.watching) return;
    page.syncNow();
    page.showMessage('MIRKHOLME', 'The adventure is over. Reload the page to play again.');
  };
  Module['print'] = function(text) { console.log(text); };
  Module['printErr'] = function(text) { console.warn(text); };
  placeBar();
  // For the page's own tests: what the player would hear, and the save.
  window.mirkholme = page;
})();
