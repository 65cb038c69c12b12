// The page's side for the host test under Node: it counts the frame notices
// and takes each frame as the page's thread would, and keeps the screen's
// text it is handed.
Module['mirkPage'] = {
  place: [0, 0, 640, 480],
  notices: 0,
  taken: 0,
  drawFrame: function() {
    this.notices++;
    if (Module['_mirk_web_take_frame']()) this.taken++;
  },
  showCursor: function() {},
  showMessage: function() {},
  marks: {},
  texts: [],
  screenTextChanged: function(text) { this.texts.push(text); },
};
globalThis.document = globalThis.document || { title: '' };
