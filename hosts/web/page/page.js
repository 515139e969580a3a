// The page around the shell: passes the query string to it, keeps the canvas
// at the largest whole scale that fits, and the fullscreen, 4:3 and restart
// buttons. On a touch screen the Tab and Esc buttons stand beside the canvas
// (in full screen too), elsewhere in the row of controls. Last, the page's
// input: input.js's pointer and keys on the page's own nodes.
'use strict';

// The page's module instance (loading.js makes it). The module reaches the
// page only through fexHost: the canvas and the console it draws into, and
// what it tells the page.
var Module = {
  arguments: [window.location.search],
  fexHost: {
    canvas: document.getElementById('screen'),
    console: document.getElementById('console'),
    // Graphics shows the canvas, with the keyboard; text the console.
    showMode(mode) {
      const graphics = mode === 'graphics';
      this.console.hidden = graphics;
      this.canvas.hidden = !graphics;
      document.body.dataset.mode = mode;
      // The desktop takes the keyboard when it first shows, and when a run
      // begins again only if it had it: the focus stays where the user put it.
      const focus = document.activeElement;
      if (graphics && (focus === null || focus === document.body || focus === this.canvas)) this.canvas.focus();
    },
    // A page option refused: nothing starts.
    refuse(text, exitCode) {
      const message = document.getElementById('message');
      message.textContent = text;
      message.hidden = false;
      document.body.dataset.mode = 'refused';
      document.body.dataset.exitCode = exitCode;
    },
    begun() {
      delete document.body.dataset.exitCode;
      document.getElementById('restart').hidden = true;
    },
    ended(exitCode) {
      document.body.dataset.exitCode = exitCode;
      document.getElementById('restart').hidden = false;
    },
    // A page in a tab not shown runs no passes.
    hidden: () => document.hidden,
    whenShown(callback) {
      document.addEventListener('visibilitychange', callback, { once: true });
    },
  },
};

(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');

  const aspect = document.getElementById('aspect');
  const controls = document.getElementById('controls');
  const keys = document.getElementById('keys');
  const touch = matchMedia('(any-pointer: coarse)');

  // Whole device pixels per screen pixel, and the canvas's corner on a whole
  // device pixel, so that no pixel is blurred or uneven and a pointer
  // position maps to one screen pixel. With 4:3, as the monitors of the time
  // showed the screen, the picture is 320 x 240 times the scale: each row
  // 1.2 times as tall as wide, rows of whole device pixels, nearest neighbour.
  // Beside the canvas, the keys take a strip on its right or below it,
  // whichever leaves the larger scale (below when both do as well). Around
  // it, room for the focus ring.
  const ring = 3; // CSS px: fexos.css's outline and its offset
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const stageBox = stage.getBoundingClientRect();
    const tall = aspect.getAttribute('aria-pressed') === 'true';
    const pictureHeight = tall ? (canvas.width * 3) / 4 : canvas.height;
    const scaleIn = (w, h) =>
      Math.max(1, Math.min(Math.floor(((w - 2 * ring) * ratio) / canvas.width), Math.floor(((h - 2 * ring) * ratio) / pictureHeight)));
    const beside = keys.parentElement === stage;
    const strip = beside ? document.getElementById('key-tab').offsetHeight + 12 : 0;
    const right = beside && scaleIn(stageBox.width - strip, stageBox.height) > scaleIn(stageBox.width, stageBox.height - strip);
    const room = {
      left: stageBox.left,
      top: stageBox.top,
      width: stageBox.width - (right ? strip : 0),
      height: stageBox.height - (beside && !right ? strip : 0),
    };
    const scale = scaleIn(room.width, room.height);
    const width = canvas.width * scale;
    const height = pictureHeight * scale;
    // The browser lays out in 64ths of a CSS pixel: a corner on a device
    // pixel that is no whole 64th (every third one at a ratio of 1.5) would be
    // moved off it, and its first row and column blended with the next.
    let step = 1;
    while (step < 64 && Math.abs((64 * step) / ratio - Math.round((64 * step) / ratio)) > 1e-6) step++;
    const onStep = (device) => step * Math.round(device / step);
    const left = onStep(room.left * ratio + (room.width * ratio - width) / 2);
    const top = onStep(room.top * ratio + Math.max(0, room.height * ratio - height) / 2);
    // Its size rounded up to a 64th likewise, or its last column and row fall short.
    const layoutSize = (device) => Math.ceil((device / ratio) * 64) / 64 + 'px';
    canvas.style.width = layoutSize(width);
    canvas.style.height = layoutSize(height);
    canvas.style.left = left / ratio - room.left + 'px';
    canvas.style.top = top / ratio - room.top + 'px';
    canvas.dataset.scale = scale;
    keys.dataset.side = right ? 'right' : 'below';
  }

  function placeKeys() {
    const parent = touch.matches ? stage : controls;
    if (keys.parentElement !== parent) parent.insertBefore(keys, parent === stage ? null : document.getElementById('restart'));
    document.body.dataset.touch = touch.matches;
    fit();
  }
  window.addEventListener('resize', fit);
  // The stage's room changes with whatever shows above or beside it (the
  // player's bar, a note, the link, a refusal), not only with the window.
  new ResizeObserver(fit).observe(stage);
  document.addEventListener('fullscreenchange', fit);
  touch.addEventListener('change', placeKeys);
  placeKeys();

  aspect.addEventListener('click', () => {
    aspect.setAttribute('aria-pressed', aspect.getAttribute('aria-pressed') !== 'true');
    fit();
    canvas.focus();
  });

  const fullscreen = document.getElementById('fullscreen');
  // Some browsers (a phone's Safari) show only videos full screen.
  fullscreen.hidden = !document.fullscreenEnabled;
  fullscreen.addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      // A phone is best turned sideways for the screen; where the browser
      // lets the page ask, it does.
      stage.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        canvas.focus();
        if (touch.matches) window.screen.orientation?.lock?.('landscape').catch(() => {});
      }, () => {});
    }
  });
  // A fresh page is a fresh PC, with the same options.
  document.getElementById('restart').addEventListener('click', () => {
    window.location.reload();
  });
})();

// The page's input (input.js, loaded before this file): the pointer on the
// canvas and the stage, the canvas's keys, the Touch button and the Tab and
// Esc buttons, into Module.fexInput.
(function () {
  const { makeInput, attachPointer, attachKeyboard } = globalThis.FexosInput;
  const canvas = document.getElementById('screen');
  const input = makeInput();
  Module.fexInput = input;

  // The touch mode: the user's choice, else touchpad where the primary
  // pointer is a finger (the edges are a few CSS pixels wide there, and the
  // finger would hide the pointer), direct where touch is a second pointer.
  const modeKey = 'fexos.touchMode';
  const stored = () => {
    try {
      return window.localStorage.getItem(modeKey);
    } catch {
      return null; // storage refused (a private window, a file:// page)
    }
  };
  let touchMode = ['direct', 'touchpad'].includes(stored()) ? stored() : matchMedia('(pointer: coarse)').matches ? 'touchpad' : 'direct';
  const modeButton = document.getElementById('touch-mode');
  const showMode = () => {
    modeButton.textContent = `Touch: ${touchMode}`;
    modeButton.dataset.mode = touchMode;
  };
  modeButton.addEventListener('click', () => {
    touchMode = touchMode === 'direct' ? 'touchpad' : 'direct';
    try {
      window.localStorage.setItem(modeKey, touchMode);
    } catch {
      // kept for this page only
    }
    showMode();
  });
  showMode();

  attachPointer(input, {
    canvas,
    stage: document.getElementById('stage'),
    touchMode: () => touchMode,
    graphics: () => document.body.dataset.mode === 'graphics',
  });

  // The keys, with the header's choice of Tab, which is the page's alone: a
  // fresh page lets Tab leave the desktop. While Tab is the desktop's, the
  // hint says (as long as the canvas has the focus) that F6 leaves it, for
  // the checkbox.
  const tabChoice = document.getElementById('tab-to-desktop');
  const hint = document.getElementById('tab-hint');
  attachKeyboard(canvas, { keys: input.keys, tabToDesktop: () => tabChoice.checked, leave: () => tabChoice.focus() });
  const showHint = () => {
    hint.dataset.shown = document.activeElement === canvas && tabChoice.checked;
  };
  canvas.addEventListener('focus', showHint);
  canvas.addEventListener('blur', showHint);
  tabChoice.addEventListener('change', showHint);
  showHint();

  // Tab and Esc on the page give the shell the keys' own names, as a press
  // of the key on the desktop would; like the keys, only while it shows.
  for (const [id, key] of [['key-tab', 'Tab'], ['key-esc', 'Escape']]) {
    document.getElementById(id).addEventListener('click', () => {
      if (document.body.dataset.mode !== 'graphics') return;
      input.keys.push(key);
      canvas.focus();
    });
  }
})();
