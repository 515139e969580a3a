// The page around the shell, one <fexos-desktop> (#desktop) with the page's
// controls around it: the address's options passed to it, the fullscreen,
// 4:3 and restart buttons, the Touch button, the choice of where Tab goes,
// and the Tab and Esc buttons, which on a touch screen stand beside the
// desktop (in full screen too), elsewhere in the row of controls. The
// element fits the picture into the room it is given; this keeps the room.
// What the desktop does (its mode, its end) shows on the body, as
// data-mode, data-exit-code and data-player.
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const desktop = document.getElementById('desktop');

  // The module reads the address's options itself and refuses what it does
  // not know, as it would on any page.
  desktop.setAttribute('options', window.location.search);

  // The desktop's mode and end on the body, which the page's style and the
  // player's bar follow.
  desktop.addEventListener('mode', (e) => {
    document.body.dataset.mode = e.detail.mode;
    // The desktop takes the keyboard when it first shows, and when a run
    // begins again only if it had it: the focus stays where the user put it.
    const focus = document.activeElement;
    if (e.detail.mode === 'graphics' && (focus === null || focus === document.body || focus === desktop)) desktop.focus();
  });
  desktop.addEventListener('begun', () => {
    delete document.body.dataset.exitCode;
    document.getElementById('restart').hidden = true;
  });
  desktop.addEventListener('end', (e) => {
    if (e.detail.exitCode === undefined) return;
    document.body.dataset.exitCode = e.detail.exitCode;
    document.getElementById('restart').hidden = false;
  });

  const aspect = document.getElementById('aspect');
  const controls = document.getElementById('controls');
  const keys = document.getElementById('keys');
  const touch = matchMedia('(any-pointer: coarse)');

  // Beside the desktop, the keys take a strip on its right or below it,
  // whichever leaves the larger scale (below when both do as well). The
  // element fits the picture, at a whole scale on whole device pixels, into
  // what is left (fit="contain").
  function fit() {
    const beside = keys.parentElement === stage;
    let right = false;
    let strip = 0;
    if (beside) {
      const box = stage.getBoundingClientRect();
      const tall = aspect.getAttribute('aria-pressed') === 'true';
      const scaleIn = (w, h) => globalThis.FexosLook.fittingScale(w, h, tall);
      strip = document.getElementById('key-tab').offsetHeight + 12;
      right = scaleIn(box.width - strip, box.height) > scaleIn(box.width, box.height - strip);
    }
    desktop.style.right = right ? `${strip}px` : '0';
    desktop.style.bottom = beside && !right ? `${strip}px` : '0';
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
    const tall = aspect.getAttribute('aria-pressed') !== 'true';
    aspect.setAttribute('aria-pressed', tall);
    if (tall) desktop.setAttribute('aspect', '4:3');
    else desktop.removeAttribute('aspect');
    fit();
    desktop.focus();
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
        desktop.focus();
        if (touch.matches) window.screen.orientation?.lock?.('landscape').catch(() => {});
      }, () => {});
    }
  });
  // The first of the controls that shows.
  document.getElementById('to-controls').addEventListener('click', () => {
    [...document.querySelectorAll('#controls button, #controls input')].find((control) => control.checkVisibility?.() ?? control.offsetParent !== null)?.focus();
  });
  // A fresh page is a fresh PC, with the same options.
  document.getElementById('restart').addEventListener('click', () => {
    window.location.reload();
  });
})();

// The page's input controls: the Touch button, the choice of Tab, the Tab
// and Esc buttons. The pointer and keys on the desktop are the element's own
// (input.js).
(function () {
  const desktop = document.getElementById('desktop');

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
    desktop.setAttribute('touch', touchMode);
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

  // Where Tab goes is the header's choice: a fresh page lets Tab leave the
  // desktop. While Tab is the desktop's, the hint says (as long as the
  // desktop has the focus) that F6 leaves it, for the checkbox.
  const tabChoice = document.getElementById('tab-to-desktop');
  const hint = document.getElementById('tab-hint');
  const showHint = () => {
    desktop.toggleAttribute('tab-to-desktop', tabChoice.checked);
    hint.dataset.shown = document.activeElement === desktop && tabChoice.checked;
  };
  desktop.addEventListener('leave', () => tabChoice.focus());
  desktop.addEventListener('focusin', showHint);
  desktop.addEventListener('focusout', showHint);
  tabChoice.addEventListener('change', showHint);
  showHint();

  // Tab and Esc on the page give the shell the keys' own names, as a press
  // of the key on the desktop would; like the keys, only while it shows.
  for (const [id, key] of [['key-tab', 'Tab'], ['key-esc', 'Escape']]) {
    document.getElementById(id).addEventListener('click', () => {
      if (document.body.dataset.mode !== 'graphics') return;
      desktop.pressKey(key);
      desktop.focus();
    });
  }
})();
