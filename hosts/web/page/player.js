// The page's session player and its recording, on the controls' side: where a
// session comes from (a file chosen or dropped, ?session=PATH, a link's
// #session=), the player's controls, and what becomes of the page's own
// recording (Save session, Copy link) and of the picture (Screenshot). The
// script is read, played, sought in and recorded by the module itself, by the
// same engine as fexos-replay and fexos --record (programs/fexos-web/
// PagePlayer.h says what passes between them); this only carries it.
'use strict';

(function () {
  // The module's commands (PagePlayer.h). KEY carries a key's name
  // (KeyboardEvent.key): which keys are the player's, and what each does, the
  // module says; the page only passes them on.
  const PLAY = 1, PAUSE = 2, STEP = 3, SPEED = 4, SEEK = 5, TAKE_OVER = 6, OPEN = 7, SAVE = 8, LINK = 9, KEY = 10, STEP_BACK = 11;
  // What the module reports.
  const LIVE = 0, PLAYING = 1, PAUSED = 2, TAKEN_OVER = 3;
  const PASSES_PER_SECOND = 70;
  // Longer links are unwieldy to send and some programs cut them.
  const LINK_LIMIT = 32 * 1024;
  // A link's session is inflated no further than a script may be long (the
  // module refuses longer ones with fexos-replay's words).
  const INFLATE_LIMIT = 64 * 1024 * 1024 + 1;

  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');

  function element(tag, attributes = {}, text = '') {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    made.textContent = text;
    return made;
  }

  // The controls are laid out in index.html, so that nothing moves as this runs.
  const byId = (id) => document.getElementById(id);
  const chooser = byId('session-file');
  const openButton = byId('open-session');
  const saveButton = byId('save-session');
  const linkButton = byId('copy-link');
  const shotButton = byId('screenshot');
  const sessionControls = byId('session-controls');
  // Where the controls are a narrow column (a phone sideways), one button
  // shows the session's four.
  const menuButton = byId('session-menu');
  menuButton.addEventListener('click', () => {
    menuButton.setAttribute('aria-expanded', menuButton.getAttribute('aria-expanded') !== 'true');
  });
  sessionControls.addEventListener('click', (e) => {
    if (e.target !== menuButton && e.target.tagName === 'BUTTON') menuButton.setAttribute('aria-expanded', 'false');
  });

  // The player's bar, under the header, shown while a session plays.
  const bar = byId('player');
  const playButton = byId('play');
  const stepBackButton = byId('step-back');
  const stepButton = byId('step');
  const speeds = byId('speeds');
  const slider = byId('position');
  const where = byId('where');
  const takeOverButton = byId('take-over');
  const keysButton = byId('keys-shown');
  const note = byId('note');
  const linkBox = byId('link');
  // The player's keys, as the module lists them, in a small panel over the screen.
  const keysPanel = byId('player-keys');
  const keysList = keysPanel.querySelector('dl');

  const queue = {
    commands: [],
    waiting: null,
    opened: null,
    push(code, value = 0, key = '') {
      this.commands.push({ code, value, key });
      const wake = this.waiting;
      this.waiting = null;
      if (wake) wake();
    },
    nextCommand() {
      if (this.commands.length > 0) return Promise.resolve();
      return new Promise((resolve) => { this.waiting = resolve; });
    },
  };

  let shown = { shown: LIVE, played: 0, passes: 0, speed: 1, seeking: false };
  let dragging = false;
  const beingPlayed = () => shown.shown === PLAYING || shown.shown === PAUSED;

  function clock(passes) {
    const tenths = Math.floor((passes * 10) / PASSES_PER_SECOND);
    const minutes = Math.floor(tenths / 600);
    const seconds = ((tenths % 600) / 10).toFixed(1).padStart(4, '0');
    return `${minutes}:${seconds}`;
  }

  // Once a frame at most, however often the module reports.
  let drawing = false;
  function draw() {
    drawing = false;
    const { played, passes, speed, seeking } = shown;
    if (bar.hidden !== (shown.shown === LIVE)) {
      bar.hidden = shown.shown === LIVE;
      // The screen's room changed: page.js fits the canvas to it again.
      window.dispatchEvent(new Event('resize'));
    }
    document.body.dataset.player = ['live', 'playing', 'paused', 'taken-over'][shown.shown];
    const playing = beingPlayed();
    for (const control of [playButton, stepBackButton, stepButton, slider, takeOverButton, ...speeds.children]) control.disabled = !playing;
    // At the end nothing is left to play: the slider and Take over still go.
    const atEnd = playing && played >= passes && !seeking;
    playButton.disabled = stepButton.disabled = !playing || atEnd;
    if (!playing) showKeys(false);
    playButton.textContent = shown.shown === PLAYING ? 'Pause' : 'Play';
    for (const button of speeds.children) button.setAttribute('aria-pressed', Number(button.dataset.speed) === speed);
    slider.max = passes;
    if (!dragging) slider.value = played;
    const at = `pass ${played} of ${passes} (${clock(played)} of ${clock(passes)})`;
    // Until the desktop shows, the shell is starting: what is pressed meanwhile waits for it.
    const starting = document.body.dataset.mode === 'loading' || document.body.dataset.mode === 'text';
    where.textContent =
      shown.shown === TAKEN_OVER ? `taken over at ${at}` : seeking ? `${at}, seeking` : starting ? `${at}, starting` : at;
    // The longest this session's text gets keeps its room, so the slider never moves.
    where.dataset.room = `pass ${passes} of ${passes} (${clock(passes)} of ${clock(passes)}), starting`;
    bar.dataset.played = played;
    bar.dataset.passes = passes;
  }

  // The bar says "starting" until the desktop shows.
  new MutationObserver(() => {
    if (!drawing) {
      drawing = true;
      requestAnimationFrame(draw);
    }
  }).observe(document.body, { attributes: true, attributeFilter: ['data-mode'] });

  function refuse(text) {
    message.textContent = text.replace(/\n$/, '');
    message.hidden = false;
  }

  // Notes add up until the next session is opened.
  function say(text) {
    if (note.hidden) note.replaceChildren();
    note.appendChild(element('span', {}, text));
    note.hidden = false;
  }

  function stamp() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
  }

  function download(blob, name) {
    const address = URL.createObjectURL(blob);
    const anchor = element('a', { href: address, download: name });
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(address), 10000);
  }

  function saveSession(bytes) {
    download(new Blob([bytes], { type: 'text/plain' }), `fexos-${stamp()}.replay`);
  }

  async function streamed(bytes, transform, limit = Infinity) {
    const stream = new Blob([bytes]).stream().pipeThrough(transform);
    const parts = [];
    let length = 0;
    for (const reader = stream.getReader(); ;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      length += value.length;
      if (length > limit) {
        reader.cancel();
        break;
      }
    }
    const whole = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  function base64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error('it is not base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  async function showLink(bytes) {
    const packed = base64url(await streamed(bytes, new CompressionStream('deflate-raw')));
    const address = `${location.origin}${location.pathname}#session=${packed}`;
    linkBox.replaceChildren();
    linkBox.hidden = false;
    if (address.length > LINK_LIMIT) {
      const kilobytes = Math.ceil(address.length / 1024);
      linkBox.appendChild(element('span', { id: 'link-too-long' }, `The link would be ${kilobytes} KB long, more than a link should hold (32 KB): save the session as a file instead.`));
      const save = element('button', { type: 'button' }, 'Save session');
      save.addEventListener('click', () => saveSession(bytes));
      linkBox.appendChild(save);
      return;
    }
    const text = element('input', { id: 'link-text', type: 'text', readonly: '', 'aria-label': 'The link' });
    text.value = address;
    const said = element('span', { id: 'link-said' }, 'Copied to the clipboard:');
    linkBox.append(said, text);
    try {
      await navigator.clipboard.writeText(address);
    } catch {
      said.textContent = 'Copy the link from here:';
    }
    text.select();
  }

  function open(name, bytes) {
    message.hidden = true;
    note.hidden = true;
    // The last session opened is the one played: one open waits at most.
    const waiting = queue.opened !== null;
    queue.opened = { name, bytes };
    if (!waiting) queue.push(OPEN);
  }

  async function openLink(fragment) {
    try {
      const packed = fromBase64url(fragment);
      let bytes;
      try {
        bytes = await streamed(packed, new DecompressionStream('deflate-raw'), INFLATE_LIMIT);
      } catch {
        throw new Error('it is not a session compressed as a link holds one');
      }
      open('link', bytes);
    } catch (error) {
      refuse(`The link's session cannot be read: ${error.message}.`);
    }
  }

  async function openAddress(path) {
    let address;
    try {
      address = new URL(path, location.href);
    } catch {
      refuse(`cannot read ${path}: it is not an address`);
      return;
    }
    if (address.origin !== location.origin) {
      refuse(`cannot read ${path}: a session's address is one on this site`);
      return;
    }
    try {
      const response = await fetch(address);
      if (!response.ok) throw new Error(`the site answered ${response.status}`);
      open(path, new Uint8Array(await response.arrayBuffer()));
    } catch (error) {
      refuse(`cannot read ${path}: ${error.message}`);
    }
  }

  function sessionFragment() {
    return location.hash.startsWith('#session=') ? location.hash.slice('#session='.length) : null;
  }

  async function openFile(file) {
    open(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  openButton.addEventListener('click', () => chooser.click());
  chooser.addEventListener('change', () => {
    if (chooser.files.length > 0) openFile(chooser.files[0]);
    chooser.value = '';
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length > 0) openFile(e.dataTransfer.files[0]);
  });
  window.addEventListener('hashchange', () => {
    const fragment = sessionFragment();
    if (fragment !== null) openLink(fragment);
  });

  saveButton.addEventListener('click', () => queue.push(SAVE));
  linkButton.addEventListener('click', () => queue.push(LINK));
  shotButton.addEventListener('click', () => canvas.toBlob((blob) => download(blob, `fexos-${stamp()}.png`), 'image/png'));

  playButton.addEventListener('click', () => queue.push(shown.shown === PLAYING ? PAUSE : PLAY));
  stepBackButton.addEventListener('click', () => queue.push(STEP_BACK));
  stepButton.addEventListener('click', () => queue.push(STEP));
  for (const button of speeds.children) button.addEventListener('click', () => queue.push(SPEED, Number(button.dataset.speed)));

  // The slider seeks as it moves, each picture shown as soon as the module
  // has it: a seek still waiting in the queue goes to the newer pass instead
  // of one more seek. The focus stays on the slider.
  function seekTo(pass) {
    const waiting = queue.commands.find((command) => command.code === SEEK);
    if (waiting) waiting.value = pass;
    else queue.push(SEEK, pass);
  }
  slider.addEventListener('input', () => {
    dragging = true;
    seekTo(Number(slider.value));
  });
  slider.addEventListener('change', () => {
    dragging = false;
    seekTo(Number(slider.value));
  });

  // The player's keys while a session plays (live, every key is the shell's:
  // input.js). The module says which keys are the player's and does what
  // each asks; taken here, before the canvas's own listener, from wherever
  // the focus is but a text field, and Space and Enter from a button, which
  // they press.
  const keysPanelKey = 'Escape';
  function showKeys(show) {
    keysPanel.hidden = !show;
    keysButton.setAttribute('aria-expanded', show);
  }
  document.addEventListener('keydown', (e) => {
    if (!beingPlayed() || e.ctrlKey || e.altKey || e.metaKey) return;
    const target = e.target instanceof Element ? e.target : null;
    const textField = target?.matches('textarea, [contenteditable], input:not([type=range]):not([type=button]):not([type=file])');
    if (textField) return;
    if (e.key === keysPanelKey && !keysPanel.hidden) {
      showKeys(false);
      e.preventDefault();
      e.stopPropagation();
      return;
    }
    if ((e.key === ' ' || e.key === 'Enter') && target?.closest('button')) return;
    if (!Module.fexPlayer.takesKey?.(e.key)) return;
    e.preventDefault();
    e.stopPropagation();
    queue.push(KEY, 0, e.key);
  }, true);
  keysButton.addEventListener('click', () => showKeys(keysPanel.hidden));
  byId('player-keys-close').addEventListener('click', () => showKeys(false));
  takeOverButton.addEventListener('click', () => {
    queue.push(TAKE_OVER);
    canvas.focus();
  });

  Module.fexPlayer = {
    commands: queue.commands,
    get opened() { return queue.opened; },
    set opened(value) { queue.opened = value; },
    nextCommand: () => queue.nextCommand(),
    // The module reports only what changed (PagePlayer::Report), so a live
    // run's passes do not restyle the hidden bar.
    show(state) {
      shown = state;
      if (!drawing) {
        drawing = true;
        requestAnimationFrame(draw);
      }
    },
    refuse,
    note: say,
    // The player's keys and what they do, once, from the module: [{ keys, does }].
    keys(list) {
      keysList.replaceChildren(...list.flatMap(({ keys, does }) => [element('dt', {}, keys), element('dd', {}, does)]));
    },
    // A player key asked to show the keys: shown, or hidden again.
    showKeys() {
      showKeys(keysPanel.hidden);
    },
    // Set by the module: whether a key (KeyboardEvent.key) is the player's.
    takesKey: null,
    deliver(bytes, what) {
      if (what === SAVE) saveSession(bytes);
      else showLink(bytes);
    },
    // The first run starts once the address's session is read (or found not to be).
    ready: (async () => {
      const fragment = sessionFragment();
      const path = new URLSearchParams(location.search).get('session');
      if (fragment !== null) await openLink(fragment);
      else if (path) await openAddress(path);
      if ((fragment !== null || path) && queue.opened !== null) {
        const query = new URLSearchParams(location.search);
        const unused = ['time', 'machine'].filter((name) => query.has(name)).map((name) => `${name}=`);
        if (unused.length > 0) say(`${unused.join(' and ')} of the address ${unused.length > 1 ? 'are' : 'is'} not used: the session sets its own time and machine.`);
      }
    })(),
  };
})();
