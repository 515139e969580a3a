// The desktop's input, one piece for the page (index.html loads this file as
// a script; page.js wires it to the page's nodes) and for <fexos-desktop>
// (fexos-embed.js imports it and wires it to each element's own). A page
// opened from the disk loads no modules, hence a file that is both a classic
// script and a module: strict, with nothing of its own at the top level but
// globalThis.FexosInput, set once however often it is loaded.
//
// Mouse and pen: the pointer is where they are; the left button or the pen's
// contact is the shell's button. Touch works one of two ways, the caller's
// choice (the page's Touch button, the element's touch attribute):
//   direct    the pointer goes where the finger is; it stands there for a
//             pass before the press, so the shell picks the hit region and
//             the pointer shape as it does for a mouse. A tap is a click, a
//             drag a press, moves and a release.
//   touchpad  the finger moves the pointer from where it is, slowly for slow
//             moves so a 4-pixel edge is easy to reach, faster for quick
//             ones. A tap is a click; a tap then a touch held drags.
'use strict';

(function () {
  if (globalThis.FexosInput) return;

  // What the module takes once a pass (Module.fexInput; WebHost.cpp:
  // TakePointer, TakeKey), as a PC's driver would be read: the pointer in
  // screen pixels, whether it has been over the screen, the button held, a
  // press not yet read, the keys' names (KeyboardEvent.key) in order.
  // `onPass`, when set, is called at each read.
  function makeInput() {
    return {
      x: 0,
      y: 0,
      seen: false,
      held: false,
      pressed: false,
      keys: [],
      // A direct touch's press waits until one read has seen the pointer there.
      armed: false,
      releasedWhileArmed: false,
      // A lifted finger's release waits until a read has seen its last move with
      // the button still down: the shell takes no move on the pass that reads a release.
      releasing: false,
      // Reads that still see the pointer where a touch pressed, however the
      // finger moves meanwhile: the press is read where it was made, not one
      // move on (a 4-pixel edge is easily left by the first move). The moves
      // wait in `later`.
      frozen: 0,
      later: null,
      onPass: null,
      moveTo(x, y) {
        if (this.frozen > 0) {
          this.later = { x, y };
        } else {
          this.x = x;
          this.y = y;
        }
      },
      // The pointer position, the button as bits (1 seen, 2 down); a press and
      // release between two reads count as one read with the button down.
      take() {
        const read = { x: this.x, y: this.y, state: (this.seen ? 1 : 0) | (this.held || this.pressed ? 2 : 0) };
        this.pressed = false;
        if (this.armed) {
          this.armed = false;
          if (this.releasedWhileArmed) this.pressed = true;
          else this.held = true;
          this.releasedWhileArmed = false;
        } else if (this.releasing && this.frozen === 0) {
          this.releasing = false;
          this.held = false;
        }
        if (this.frozen > 0 && --this.frozen === 0 && this.later !== null) {
          this.x = this.later.x;
          this.y = this.later.y;
          this.later = null;
        }
        if (this.onPass) this.onPass();
        return read;
      },
      // A touch pressed: the next `reads` reads see the pointer where it is now.
      freeze(reads) {
        this.frozen = reads;
        this.later = null;
      },
    };
  }

  // Listens on `target` until the returned function is called.
  function listener() {
    const removers = [];
    const listen = (target, type, handler) => {
      target.addEventListener(type, handler);
      removers.push(() => target.removeEventListener(type, handler));
    };
    const stop = () => {
      for (const remove of removers.splice(0)) remove();
    };
    return { listen, stop };
  }

  // Mouse, pen and touch into `input`. `canvas` shows the screen (its width
  // and height are the screen's); `stage`, around it, is the touchpad, the
  // black around the canvas too, but for buttons in it; the mouse, a pen and
  // a direct touch press only on the canvas. `touchMode()` says 'direct' or
  // 'touchpad'; `graphics()` whether the desktop shows; `takes()` whether
  // the user's input goes to the shell (a press still takes the focus).
  // `focusOptions` go to canvas.focus on a press. Returns the function that
  // detaches it all.
  function attachPointer(input, { canvas, stage, touchMode, graphics, takes = () => true, focusOptions }) {
    const { listen, stop } = listener();
    const width = canvas.width;
    const height = canvas.height;

    // The screen pixel the browser shows at the device pixel under a point:
    // nearest neighbour takes the one under the device pixel's middle, which
    // matters where rows are not all the same height (4:3).
    const pixel = (client, start, shown, count) => {
      const ratio = window.devicePixelRatio || 1;
      const device = Math.floor((client - start) * ratio);
      return Math.floor(((device + 0.5) * count) / (shown * ratio));
    };
    // Moves the pointer to the screen pixel under the event; outside the screen
    // only while the button is held, clamped to its edge.
    const place = (e) => {
      const r = canvas.getBoundingClientRect();
      if (r.width === 0 || r.height === 0) return;
      const x = pixel(e.clientX, r.left, r.width, width);
      const y = pixel(e.clientY, r.top, r.height, height);
      const inside = x >= 0 && y >= 0 && x < width && y < height;
      if (!inside && !input.held && !input.armed) return;
      input.moveTo(Math.min(Math.max(x, 0), width - 1), Math.min(Math.max(y, 0), height - 1));
      input.seen = true;
    };

    // Touchpad: screen pixels per CSS pixel the finger moves, a third for slow
    // moves, up to four thirds for quick ones (CSS pixels a millisecond).
    const slowGain = 1 / 3;
    const gain = (speed) => slowGain * Math.min(Math.max(speed / 0.25, 1), 4);
    const tapMs = 250;
    const tapTravel = 8; // CSS px
    const pad = { id: null, lastX: 0, lastY: 0, lastT: 0, startT: 0, travel: 0, dragging: false, x: 0, y: 0, clickTimer: null };

    const padDown = (e) => {
      if (!input.seen) {
        // The pointer shows from the screen's middle on the first touch.
        pad.x = width / 2;
        pad.y = height / 2;
        input.x = Math.floor(pad.x);
        input.y = Math.floor(pad.y);
        input.seen = true;
      }
      pad.id = e.pointerId;
      pad.lastX = e.clientX;
      pad.lastY = e.clientY;
      pad.lastT = pad.startT = e.timeStamp;
      pad.travel = 0;
      pad.dragging = pad.clickTimer !== null;
      if (pad.dragging) {
        // A tap then a touch held: the press begins a drag.
        clearTimeout(pad.clickTimer);
        pad.clickTimer = null;
        input.releasing = false;
        input.held = true;
        input.pressed = true;
        input.freeze(1);
      }
    };
    const padMove = (e) => {
      const dx = e.clientX - pad.lastX;
      const dy = e.clientY - pad.lastY;
      const distance = Math.hypot(dx, dy);
      const g = gain(distance / Math.max(e.timeStamp - pad.lastT, 1));
      pad.travel += distance;
      pad.lastX = e.clientX;
      pad.lastY = e.clientY;
      pad.lastT = e.timeStamp;
      pad.x = Math.min(Math.max(pad.x + dx * g, 0), width - 0.001);
      pad.y = Math.min(Math.max(pad.y + dy * g, 0), height - 0.001);
      input.moveTo(Math.floor(pad.x), Math.floor(pad.y));
    };
    const padUp = (e) => {
      pad.id = null;
      if (pad.dragging) {
        pad.dragging = false;
        input.releasing = true;
      } else if (e.type === 'pointerup' && e.timeStamp - pad.startT < tapMs && pad.travel < tapTravel) {
        // A tap clicks once it is plain that no touch follows to drag.
        pad.clickTimer = setTimeout(() => {
          pad.clickTimer = null;
          input.pressed = true;
        }, tapMs);
      }
    };

    // The one pointer the shell follows: the first finger, or the mouse or pen.
    let touchId = null;
    const isTouch = (e) => e.pointerType === 'touch';
    // Where the event happened, inside a shadow root too.
    const origin = (e) => e.composedPath()[0];

    listen(stage, 'pointerdown', (e) => {
      if (!e.isPrimary || e.button !== 0 || !graphics()) return;
      const at = origin(e);
      const onPad = isTouch(e) && touchMode() === 'touchpad' && !(at instanceof Element && at.closest('button') !== null);
      if (at !== canvas && !onPad) return;
      e.preventDefault();
      canvas.focus(focusOptions);
      if (!takes()) return;
      e.target.setPointerCapture(e.pointerId);
      if (!isTouch(e)) {
        input.freeze(0);
        input.releasing = false;
        input.held = true;
        input.pressed = true;
        place(e);
        return;
      }
      touchId = e.pointerId;
      if (touchMode() === 'touchpad') {
        padDown(e);
        return;
      }
      // Direct: the pointer moves under the finger first, the press comes with
      // the next read, and both reads see it there.
      if (input.releasing) {
        input.releasing = false;
        input.held = false;
      }
      input.armed = false;
      input.freeze(0);
      place(e);
      input.armed = true;
      input.releasedWhileArmed = false;
      input.freeze(2);
    });
    listen(window, 'pointermove', (e) => {
      if (!takes()) return;
      if (!isTouch(e)) {
        // A left press or release while another button is held comes as a move.
        if (e.button === 0 && (e.buttons & 1) !== 0 && origin(e) === canvas) input.pressed = true;
        input.held = (e.buttons & 1) !== 0 && (input.held || input.pressed);
        place(e);
      } else if (e.pointerId === touchId) {
        if (pad.id === e.pointerId) padMove(e);
        else place(e);
      }
    });
    const release = (e) => {
      if (!isTouch(e)) {
        if (e.button !== 0) return;
        place(e);
        input.held = false;
        return;
      }
      if (e.pointerId !== touchId) return;
      touchId = null;
      if (pad.id === e.pointerId) {
        padUp(e);
      } else if (input.armed) {
        input.releasedWhileArmed = true;
      } else {
        place(e);
        input.releasing = true;
      }
    };
    listen(window, 'pointerup', release);
    listen(window, 'pointercancel', release);

    // No menu of the browser's over the desktop, from a right click or a long press.
    listen(stage, 'contextmenu', (e) => e.preventDefault());

    return () => {
      stop();
      clearTimeout(pad.clickTimer);
    };
  }

  // The keyboard of `element` (a canvas that shows the desktop): while it has
  // the focus, the keys' names go into `keys` when `takes()`, but for those
  // with Ctrl, Alt or Meta, which are the browser's; the function keys keep
  // their browser meaning as well. Tab and Shift+Tab leave it, as they leave
  // anything on a page, unless `tabToDesktop()` says the user asked for Tab
  // to go to the desktop; then F6 (a key the shell has no use for) calls
  // `leave()`, which moves the focus out. Returns the function that detaches it.
  function attachKeyboard(element, { keys, tabToDesktop, leave, takes = () => true }) {
    const { listen, stop } = listener();
    listen(element, 'keydown', (e) => {
      if (e.ctrlKey || e.altKey || e.metaKey) return;
      const tabIn = tabToDesktop();
      if (tabIn && e.key === 'F6') {
        e.preventDefault();
        leave();
        return;
      }
      if (e.key === 'Tab' && !tabIn) return;
      const number = e.key.slice(1);
      const functionKey = e.key[0] === 'F' && number.length > 0 && String(Number(number)) === number;
      if (!functionKey) e.preventDefault();
      if (takes()) keys.push(e.key);
    });
    return stop;
  }

  globalThis.FexosInput = Object.freeze({ makeInput, attachPointer, attachKeyboard });
})();
