// The player's bar of a <fexos-desktop> (controls="player" or "full"): Play,
// One pass, the speeds, the slider and where it stands, Take over; live, the
// Tab button and its note; with full controls, Save session, Copy link and
// Screenshot. It drives the element through its API only, as any page's own
// controls would. Like input.js, a classic script and a module at once,
// setting only globalThis.FexosBar.
'use strict';

(function () {
  if (globalThis.FexosBar) return;
  const { clock, linkFragment } = globalThis.FexosLoad;
  const { make } = globalThis.FexosLook;

  // A file for the user, from inside the element's shadow root.
  function download(root, blob, name) {
    const address = URL.createObjectURL(blob);
    const anchor = make('a', { href: address, download: name });
    root.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(address), 10000);
  }

  // A link to `page` that plays the session, on the clipboard or in the note.
  async function copyLink(bytes, page, note) {
    const link = `${page}#session=${await linkFragment(bytes)}`;
    try {
      await navigator.clipboard.writeText(link);
      note.textContent = 'The link to this session is on the clipboard.';
    } catch {
      note.textContent = `The link to this session: ${link}`;
    }
    note.hidden = false;
  }

  // The bar for `desktop` in its node `bar`, the note beside it in `note`;
  // a link plays the session in `linkPage()`. Returns draw(view), and
  // focusTab(), which gives the Tab button the focus if it shows.
  function makeBar(desktop, bar, note, linkPage) {
    let dragging = false;
    const root = bar.getRootNode();
    const button = (label, title, click) => {
      const made = make('button', { type: 'button', title }, label);
      made.addEventListener('click', click);
      return made;
    };
    const parts = {
      play: button('Play', 'Play or pause', () => (desktop.playing ? desktop.pause() : desktop.play())),
      step: button('One pass', 'One pass forward', () => desktop.step(1)),
      speeds: make('span', { role: 'group', 'aria-label': 'Speed' }),
      slider: make('input', { type: 'range', min: 0, max: 0, step: 1, value: 0, 'aria-label': 'Position' }),
      where: make('span', { class: 'where' }),
      takeOver: button('Take over', 'Go on live from this pass', () => desktop.takeOver()),
      tab: button('Tab to desktop', 'Tab and Shift+Tab go to the desktop instead of moving to the next control', () => {
        desktop.toggleAttribute('tab-to-desktop');
        desktop.focus();
      }),
      tabNote: make('span', { class: 'tab-note', hidden: '' }, 'Tab goes to the desktop: F6 leaves it'),
      // What the desktop cannot keep it says itself (its error event and note).
      save: button('Save session', 'Save the session so far as a replay script', () =>
        desktop.recordingBytes().then((bytes) => download(root, new Blob([bytes], { type: 'text/plain' }), 'fexos-session.replay'), () => {}),
      ),
      link: button('Copy link', 'Copy a link that plays the session so far', () =>
        desktop.recordingBytes().then((bytes) => copyLink(bytes, linkPage(), note), () => {}),
      ),
      shot: button('Screenshot', 'Save the picture as a PNG file', () =>
        desktop.screenshot().then((blob) => download(root, blob, 'fexos-screenshot.png'), () => {}),
      ),
    };
    for (const [value, label] of [['1', '1×'], ['2', '2×'], ['4', '4×'], ['max', 'Max']]) {
      parts.speeds.appendChild(button(label, `Speed ${label}`, () => (desktop.speed = value)));
      parts.speeds.lastChild.dataset.speed = value;
    }
    parts.slider.addEventListener('input', () => {
      dragging = true;
    });
    parts.slider.addEventListener('change', () => {
      dragging = false;
      desktop.seek(Number(parts.slider.value));
    });
    bar.append(parts.play, parts.step, parts.speeds, parts.slider, parts.where, parts.takeOver, parts.tab, parts.tabNote, parts.save, parts.link, parts.shot);

    // view: { controls, running, session (a session's parts show), state
    // (the element's), keepTab, focused (the desktop has the focus) }.
    function draw({ controls, running, session, state, keepTab, focused }) {
      const playing = state.player === 'playing' || state.player === 'paused';
      const live = state.player === 'live' || state.player === 'taken-over';
      bar.hidden = controls === 'none' || !running;
      for (const part of [parts.play, parts.step, parts.speeds, parts.slider, parts.where, parts.takeOver]) part.hidden = !session;
      for (const part of [parts.play, parts.step, parts.slider, parts.takeOver, ...parts.speeds.children]) part.disabled = !playing;
      parts.play.textContent = state.player === 'playing' ? 'Pause' : 'Play';
      for (const speed of parts.speeds.children) speed.setAttribute('aria-pressed', String(speed.dataset.speed === String(state.speed)));
      parts.slider.max = state.passes;
      if (!dragging) parts.slider.value = state.played;
      const at = `pass ${state.played} of ${state.passes} (${clock(state.played)} of ${clock(state.passes)})`;
      parts.where.textContent = state.player === 'taken-over' ? `taken over at ${at}` : at;
      parts.tab.hidden = !live;
      parts.tab.setAttribute('aria-pressed', String(keepTab && live));
      parts.tabNote.hidden = !(keepTab && live && focused);
      for (const part of [parts.save, parts.link, parts.shot]) part.hidden = controls !== 'full';
    }

    function focusTab() {
      if (bar.hidden || parts.tab.hidden) return false;
      parts.tab.focus();
      return true;
    }

    return { draw, focusTab };
  }

  globalThis.FexosBar = { makeBar };
})();
