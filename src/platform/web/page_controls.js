// The page's controls besides the keyboard. On a touch screen: the picture
// as large as it fits, and around it (below it upright, at its sides held
// sideways) a direction pad, the commands, and the open question's answers
// as buttons; a name is typed on the device's own keyboard. Every control
// presses the key the game reads; a mouse click on them does the same. A
// gamepad plays through the browser's Gamepad API as the desktop's pads do.
// Runs on the page's thread, after page_pre.js.

if (typeof document == 'object') (function() {
  var page = Module['mirkPage'];
  var body = document.body;
  var root = document.documentElement.style;
  var panel = document.getElementById('touch');
  var answersBox = document.getElementById('answers');
  var KEY_BACKSPACE = 8, KEY_RETURN = 13;

  // --- Keys ---

  // The game's key of each command the controls give, from the key table
  // (asked once the game's code runs).
  var commandKeys = {};
  function commandKey(name) {
    if (!(name in commandKeys)) commandKeys[name] = ccall('mirk_web_command_key', 'number', ['string'], [name]);
    return commandKeys[name];
  }
  function press(key) {
    page.resumeAudio();
    if (page.ready && key) Module['_mirk_web_press'](key);
  }
  page.press = press;

  // A button that keeps the focus where it was (the name's field keeps the
  // device's keyboard open, the game keeps the keyboard's keys).
  function holdFocus(button) {
    button.addEventListener('pointerdown', function(event) { event.preventDefault(); });
  }
  Array.prototype.forEach.call(panel.querySelectorAll('button[data-command]'), function(button) {
    holdFocus(button);
    button.addEventListener('click', function() { press(commandKey(button.dataset.command)); });
  });
  var commands = panel.querySelectorAll('button[data-command]');

  var showTools = document.getElementById('show-tools');
  holdFocus(showTools);
  showTools.addEventListener('click', function() {
    var open = !body.classList.contains('tools');
    body.classList.toggle('tools', open);
    showTools.setAttribute('aria-expanded', open ? 'true' : 'false');
  });
  var fullScreen = document.getElementById('full-screen');
  holdFocus(fullScreen);
  fullScreen.addEventListener('click', function() { page.toggleFullScreen(); });

  // --- Where the picture and the controls go ---

  // A touch screen is a phone's or a tablet's (a coarse pointer); a touch
  // on a screen that also has a mouse brings the controls as well.
  var coarse = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  page.touch = !!(coarse && coarse.matches);
  document.addEventListener('pointerdown', function(event) {
    if (event.pointerType != 'touch' || page.touch) return;
    page.touch = true;
    page.layout();
  }, true);

  var PORTRAIT_CONTROLS = 300;  // CSS pixels under the picture held upright, at least
  var SIDE = 150;               // each column beside the picture held sideways, at least
  // True when the touch layout is in force: the stage and the controls are
  // placed (page_pre.js then puts the canvas in the stage, filling it).
  page.placeControls = function() {
    var on = page.touch && !page.watching;
    body.classList.toggle('touch', on);
    panel.hidden = !on;
    placeAnswers(on);
    if (!on) {
      body.classList.remove('portrait', 'landscape', 'tools');
      return false;
    }
    body.classList.remove('tight', 'beside');
    body.classList.toggle('asking', !!(document.getElementById('asked').firstChild ||
                                       document.getElementById('choices').firstChild));
    var w = window.innerWidth, h = window.innerHeight;
    var portrait = h >= w;
    body.classList.toggle('portrait', portrait);
    body.classList.toggle('landscape', !portrait);
    // Upright the stage is the picture's own shape (with a pad's panel
    // beside it, when there is one); sideways it is the page's height, the
    // picture centred in it.
    var shape = page.frameWidth / 480;
    var width = Math.floor(portrait ? Math.min(w, Math.max(0, h - PORTRAIT_CONTROLS) * shape)
                                    : Math.min(h * shape, Math.max(0, w - 2 * SIDE)));
    var height = portrait ? width / shape : h;
    var left = Math.floor((w - width) / 2);
    root.setProperty('--stage-left', left + 'px');
    root.setProperty('--stage-width', width + 'px');
    root.setProperty('--stage-height', height + 'px');
    root.setProperty('--controls-top', portrait ? height + 'px' : '0px');
    // The columns beside the picture, less the panel's padding and gaps.
    var side = Math.max(SIDE, left) - 12;
    root.setProperty('--side', portrait ? '0px' : side + 'px');
    // The pad's keys as large as the room allows, a thumb's width at least.
    var cell = portrait ? (w - 36) / 6.8 : (side - 16) / 3;
    root.setProperty('--cell', Math.floor(Math.max(36, Math.min(72, cell))) + 'px');
    return true;
  };
  // Turned or resized: the same controls, the same answers, the name's
  // field with what was typed, placed anew.
  window.addEventListener('orientationchange', function() { page.layout(); });

  // --- The open question's answers ---

  // What the game offers (CWebHost::OfferAnswers): its form (choices,
  // directions, number, name), whether a menu asks (the commands then have
  // no meaning), and each answer's key and label.
  var offered = {form: '', menu: false, answers: []};
  var nameField = null, typed = '';
  page.offered = function() { return offered; };
  page.offerAnswers = function(text) {
    var lines = text.split('\n').filter(function(line) { return line.length > 0; });
    var head = (lines.shift() || '').split(' ');
    offered = {form: head[0] || '', menu: head[1] == 'menu', answers: lines.map(function(line) {
      var space = line.indexOf(' ');
      return {key: Number(line.slice(0, space)), label: line.slice(space + 1)};
    })};
    showAnswers();
  };
  function answerKey(label) {
    for (var i = 0; i < offered.answers.length; ++i) if (offered.answers[i].label == label) return offered.answers[i].key;
    return 0;
  }

  // The answers live in the touch controls; without touch they are not
  // shown at all.
  function placeAnswers(touch) {
    answersBox.hidden = !touch;
  }

  function answerButton(answer) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = answer.label;
    holdFocus(button);
    button.addEventListener('click', function() { choose(answer); });
    answersBox.appendChild(button);
    return button;
  }
  function choose(answer) {
    press(answer.key);
    if (nameField) {
      if (answer.key == KEY_BACKSPACE) typed = typed.slice(0, -1);
      else if (answer.key != KEY_RETURN) typed = (typed + answer.label).slice(0, 8);
      nameField.value = typed;
    }
  }

  function showAnswers() {
    answersBox.textContent = '';
    answersBox.className = '';
    nameField = null;
    typed = '';
    Array.prototype.forEach.call(commands, function(button) { button.disabled = offered.menu; });
    if (offered.form == 'name') {
      showNameField();
    } else {
      // A number's keypad: 1 2 3 / 4 5 6 / 7 8 9 / DEL 0 OK.
      answersBox.classList.toggle('number', offered.form == 'number');
      offered.answers.forEach(answerButton);
    }
    page.layout();
  }

  // A name on the device's own keyboard: what is typed goes to the game a
  // key at a time (a letter or digit, or DEL for one taken back), whatever
  // way the keyboard gives it (keys, or text put in at once).
  function showNameField() {
    var field = document.createElement('input');
    field.type = 'text';
    field.id = 'name-field';
    field.maxLength = 8;
    field.autocomplete = 'off';
    field.spellcheck = false;
    field.setAttribute('autocapitalize', 'characters');
    field.setAttribute('autocorrect', 'off');
    field.setAttribute('enterkeyhint', 'done');
    field.setAttribute('aria-label', 'The hero\'s name: letters and digits, up to 8');
    field.placeholder = 'NAME';
    field.addEventListener('input', function() {
      var now = field.value.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 8);
      var same = 0;
      while (same < typed.length && same < now.length && typed[same] == now[same]) ++same;
      for (var gone = typed.length; gone > same; --gone) press(answerKey('DEL') || KEY_BACKSPACE);
      for (var at = same; at < now.length; ++at) press(answerKey(now[at]) || now.charCodeAt(at));
      typed = now;
      if (field.value != now) field.value = now;
    });
    field.addEventListener('keydown', function(event) {
      if (event.key != 'Enter') return;
      event.preventDefault();
      press(answerKey('OK') || KEY_RETURN);
    });
    var tip = document.createElement('p');
    tip.textContent = 'Tap the field to type the name.';
    answersBox.appendChild(tip);
    answersBox.appendChild(field);
    nameField = field;
    offered.answers.forEach(function(answer) {
      if (answer.label == 'DEL' || answer.label == 'OK') answerButton(answer);
    });
    // Browsers open their keyboard only for a tap, yet some do for this.
    if (page.touch) field.focus({preventScroll: true});
  }

  // --- The gamepad ---

  // The browser's Gamepad API, polled each frame while a pad is there. Its
  // presses go to the game as the pad's buttons (shell/pad.h), and the game
  // does with them what the desktop's pad does: in play each button is its
  // command, and with a question open the d-pad moves through the answers
  // beside the picture and A takes one (flow/pad_choices.h). The layout is
  // the standard one the browser gives: its buttons by place.
  var PAD_BUTTONS = {12: 0, 13: 1, 14: 2, 15: 3, 0: 4, 1: 5, 2: 6, 3: 7, 4: 8, 5: 9, 9: 12, 8: 13};
  var LEFT_TRIGGER = 6, RIGHT_TRIGGER = 7;
  var pad = {polling: false, count: 0, held: {}, axes: '0,0'};
  page.pad = pad;
  function axis(value) { return Math.max(-32768, Math.min(32767, Math.round((value || 0) * 32767))); }
  function pull(button) { return button ? axis(button.value !== undefined ? button.value : button.pressed ? 1 : 0) : 0; }
  function poll() {
    var gamepads = navigator.getGamepads ? navigator.getGamepads() : [];
    var count = 0, held = {}, first = null;
    for (var i = 0; i < gamepads.length; ++i) {
      var gamepad = gamepads[i];
      if (!gamepad || gamepad.connected === false) continue;
      ++count;
      if (!first) first = gamepad;
      for (var index in PAD_BUTTONS) {
        var button = gamepad.buttons[index];
        if (button && button.pressed) held[index] = true;
      }
    }
    if (page.ready) {
      if (count != pad.count && Module['_mirk_web_pad_count'](count)) pad.count = count;
      for (var index in held) if (!pad.held[index]) Module['_mirk_web_pad_button'](PAD_BUTTONS[index]);
      if (first) {
        pad.axes = (first.axes[0] || 0) + ',' + (first.axes[1] || 0);
        Module['_mirk_web_pad_axes'](axis(first.axes[0]), axis(first.axes[1]),
                                     pull(first.buttons[LEFT_TRIGGER]), pull(first.buttons[RIGHT_TRIGGER]));
      }
      pad.held = held;
    }
    // Until the game has heard how many pads there are, it is told again.
    pad.polling = count > 0 || count != pad.count;
    if (pad.polling) requestAnimationFrame(poll);
  }
  function startPolling() {
    if (pad.polling) return;
    pad.polling = true;
    requestAnimationFrame(poll);
  }
  window.addEventListener('gamepadconnected', startPolling);
  window.addEventListener('gamepaddisconnected', startPolling);
  startPolling();

  page.layout();
})();
