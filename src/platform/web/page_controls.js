// The page's controls besides the keyboard. On a touch screen: the picture
// as large as it fits, and around it (below it upright, at its sides held
// sideways) a direction pad, the commands, and the open question's answers
// as buttons; a name is typed on the device's own keyboard. A gamepad plays
// through the browser's Gamepad API and picks the answers from the same
// buttons. Every control presses the key the game reads; a mouse click on
// them does the same. Runs on the page's thread, after page_pre.js.

if (typeof document == 'object') (function() {
  var page = Module['mirkPage'];
  var body = document.body;
  var root = document.documentElement.style;
  var panel = document.getElementById('touch');
  var answersBox = document.getElementById('answers');
  var bar = document.getElementById('bar');
  var KEY_BACKSPACE = 8, KEY_RETURN = 13;
  // The gamepad: polled or not, the buttons held, whether it is in use (its
  // strip of answers shows), the answer it points at.
  var pad = {polling: false, held: {}, inUse: false, lit: 0};
  page.pad = pad;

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
    // Upright the stage is the picture's own shape; sideways it is the
    // page's height, the picture centred in it.
    var width = Math.floor(portrait ? Math.min(w, Math.max(0, h - PORTRAIT_CONTROLS) * 4 / 3)
                                    : Math.min(h * 4 / 3, Math.max(0, w - 2 * SIDE)));
    var height = portrait ? width * 3 / 4 : h;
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
    pad.lit = 0;
    showAnswers();
  };
  function answerKey(label) {
    for (var i = 0; i < offered.answers.length; ++i) if (offered.answers[i].label == label) return offered.answers[i].key;
    return 0;
  }

  // The answers live in the touch controls, or under the picture while a
  // gamepad is in use; with neither they are not shown at all.
  function placeAnswers(touch) {
    var home = touch ? panel : bar;
    if (answersBox.parentNode != home) home.insertBefore(answersBox, home.firstChild);
    answersBox.hidden = !(touch || pad.inUse);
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
    var list = offered.answers;
    if (offered.form == 'name' && !pad.inUse) {
      showNameField();
    } else {
      if (offered.form == 'number' || offered.form == 'name') {
        answersBox.classList.add(offered.form == 'number' ? 'number' : 'name-grid');
        answersBox.style.setProperty('--columns', offered.form == 'number' ? '3' : '8');
      }
      list.forEach(answerButton);
    }
    showLit();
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

  // Polled each frame while a pad is there; a button counts once, when it
  // goes down. The layout is the standard one the browser gives.
  var BUTTONS = ['a', 'b', 'x', 'y', 'lb', 'rb', 'lt', 'rt', 'back', 'start', 'ls', 'rs', 'up', 'down', 'left', 'right'];
  var STICK_ON = 0.6, STICK_OFF = 0.3;
  // In play, each button presses a command's key (the key table's row).
  var PLAY = {up: 'north', down: 'south', left: 'west', right: 'east', a: 'stay', x: 'cast', y: 'help',
              start: 'save', lb: 'scroll', rb: 'healing_potion', lt: 'strength_potion', rt: 'strength_potion'};

  function padState(gamepad) {
    var down = {};
    BUTTONS.forEach(function(name, index) {
      var button = gamepad.buttons[index];
      if (button && (button.pressed || button.value > 0.5)) down[name] = true;
    });
    // The left stick is the d-pad too, with a dead zone that holds.
    var x = gamepad.axes[0] || 0, y = gamepad.axes[1] || 0;
    var was = pad.held;
    function stick(name, value) {
      if (value > STICK_ON || (was[name] && value > STICK_OFF)) down[name] = true;
    }
    stick('left', -x);
    stick('right', x);
    stick('up', -y);
    stick('down', y);
    return down;
  }

  function poll() {
    var gamepads = navigator.getGamepads ? navigator.getGamepads() : [];
    var down = {}, any = false;
    for (var i = 0; i < gamepads.length; ++i) {
      var gamepad = gamepads[i];
      if (!gamepad || gamepad.connected === false) continue;
      any = true;
      var state = padState(gamepad);
      for (var name in state) down[name] = true;
    }
    var went = [];
    for (var button in down) if (!pad.held[button]) went.push(button);
    pad.held = down;
    went.forEach(padButton);
    pad.polling = any;
    if (any) requestAnimationFrame(poll);
  }
  function startPolling() {
    if (pad.polling) return;
    pad.polling = true;
    requestAnimationFrame(poll);
  }
  window.addEventListener('gamepadconnected', startPolling);
  startPolling();

  // The pad's button: with a question open, the d-pad points at an answer
  // and A takes it (a spell's direction is the d-pad's own); else the
  // command of its row in PLAY.
  function padButton(name) {
    page.resumeAudio();
    if (!pad.inUse) {
      pad.inUse = true;
      showAnswers();
    }
    var list = offered.answers;
    if (list.length && offered.form != 'directions') {
      var columns = offered.form == 'number' ? 3 : offered.form == 'name' ? 8 : 1;
      var step = {left: -1, right: 1, up: -columns, down: columns}[name];
      if (columns == 1 && step) step = step > 0 ? 1 : -1;
      if (step) {
        pad.lit = (pad.lit + step + list.length) % list.length;
        showLit();
      } else if (name == 'a') {
        choose(list[pad.lit]);
      }
      return;
    }
    if (offered.menu) return;
    if (PLAY[name]) press(commandKey(PLAY[name]));
  }
  function showLit() {
    var buttons = answersBox.querySelectorAll('button');
    Array.prototype.forEach.call(buttons, function(button, index) {
      button.classList.toggle('lit', pad.inUse && index == pad.lit);
    });
  }
  // A key of the keyboard: the pad is put down, its strip goes.
  document.addEventListener('keydown', function() {
    if (!pad.inUse) return;
    pad.inUse = false;
    showAnswers();
  }, true);

  page.layout();
})();
