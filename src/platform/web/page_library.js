// What the game's threads ask of the page (page_host.cpp, page_media.cpp).
// Each function runs on the page's thread: a browser lets only that thread
// touch the document, the canvas and the audio graph. 'sync' calls wait for
// the page's answer; 'async' ones are queued in order and return at once.
// The work itself is done by Module.mirkPage (page_pre.js).

mergeInto(LibraryManager.library, {
  // Also brings in what page_pre.js uses: the IndexedDB file system.
  mirk_js_set_title__deps: ['$IDBFS', '$PATH_FS'],
  mirk_js_set_title__proxy: 'sync',
  mirk_js_set_title: function(title) {
    var marks = Module['mirkPage'].marks;
    if (marks) marks.window = performance.now();
    document.title = UTF8ToString(title);
  },

  mirk_js_frame_ready__proxy: 'async',
  mirk_js_frame_ready: function() {
    Module['mirkPage'].drawFrame();
  },

  // The screen's text (CWebHost::PresentText), malloc'ed: freed here.
  mirk_js_screen_text__proxy: 'async',
  mirk_js_screen_text: function(lines) {
    var text = UTF8ToString(lines);
    _free(lines);
    Module['mirkPage'].screenTextChanged(text);
  },

  // The open question's answers (CWebHost::OfferAnswers), malloc'ed: freed here.
  mirk_js_offer_answers__proxy: 'async',
  mirk_js_offer_answers: function(lines) {
    var text = UTF8ToString(lines);
    _free(lines);
    Module['mirkPage'].offerAnswers(text);
  },

  mirk_js_show_cursor__proxy: 'async',
  mirk_js_show_cursor: function(visible) {
    Module['mirkPage'].showCursor(visible != 0);
  },

  mirk_js_show_error__proxy: 'sync',
  mirk_js_show_error: function(caption, text) {
    Module['mirkPage'].showMessage(UTF8ToString(caption), UTF8ToString(text));
  },

  mirk_js_layout__proxy: 'async',
  mirk_js_layout: function() {
    Module['mirkPage'].layout();
  },

  mirk_js_full_screen__proxy: 'async',
  mirk_js_full_screen: function(on) {
    Module['mirkPage'].fullScreen(on != 0);
  },

  // The canvas's place on the page in CSS pixels: x, y, w, h into `rect`.
  mirk_js_letterbox__proxy: 'sync',
  mirk_js_letterbox: function(rect) {
    var place = Module['mirkPage'].place;
    for (var i = 0; i < 4; ++i) HEAP32[(rect >> 2) + i] = place[i];
  },

  // The answer's four words: state, width (or sample), height, RGBA bytes.
  mirk_js_decode_picture__proxy: 'async',
  mirk_js_decode_picture: function(data, size, answer) {
    Module['mirkPage'].decodePicture(HEAPU8.slice(data, data + size), answer);
  },

  mirk_js_decode_sound__proxy: 'async',
  mirk_js_decode_sound: function(data, size, loop, answer) {
    Module['mirkPage'].decodeSound(HEAPU8.slice(data, data + size), loop != 0, answer);
  },

  mirk_js_audio_open__proxy: 'sync',
  mirk_js_audio_open: function() {
    return Module['mirkPage'].openAudio() ? 1 : 0;
  },

  mirk_js_audio_play__proxy: 'sync',
  mirk_js_audio_play: function(sample) {
    return Module['mirkPage'].play(sample);
  },

  mirk_js_audio_stop__proxy: 'async',
  mirk_js_audio_stop: function(channel) {
    Module['mirkPage'].stop(channel);
  },

  mirk_js_audio_volume__proxy: 'async',
  mirk_js_audio_volume: function(music, sound) {
    Module['mirkPage'].setVolume(music, sound);
  },

  // A watched recording has ended: its final state and what it means.
  mirk_js_watch_end__proxy: 'sync',
  mirk_js_watch_end: function(state, verdict) {
    Module['mirkPage'].watchEnded(UTF8ToString(state), UTF8ToString(verdict));
  },

  mirk_js_audio_close__proxy: 'sync',
  mirk_js_audio_close: function() {
    Module['mirkPage'].closeAudio();
  },
});
