// The page's session player and its recording, on the controls' side: where a
// session comes from (a file chosen or dropped, ?session=PATH, a link's
// #session=), the player's controls, and what becomes of the page's own
// recording (Save session, Copy link) and of the picture (Screenshot). The
// script is read, played, sought in and recorded by the desktop
// (<fexos-desktop>, by the same engine as fexos-replay and fexos --record);
// this drives it through its API. The address's session is for the first
// run, which waits for it: window.fexosPage.firstSession (loading.js opens it).
'use strict';

(function () {
  const { clock, joined, linkFragment } = globalThis.FexosLoad;
  // Longer links are unwieldy to send and some programs cut them.
  const LINK_LIMIT = 32 * 1024;
  // A link's session is inflated no further than a script may be long (the
  // module refuses longer ones with fexos-replay's words).
  const INFLATE_LIMIT = 64 * 1024 * 1024 + 1;

  const desktop = document.getElementById('desktop');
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

  let shown = { player: 'live', pass: 0, passes: 0, played: 0, speed: 1, seeking: false };
  let dragging = false;
  const beingPlayed = () => shown.player === 'playing' || shown.player === 'paused';

  // Once a frame at most, however often the desktop reports.
  let drawing = false;
  function draw() {
    drawing = false;
    const { played, passes, speed, seeking } = shown;
    const live = shown.player === 'live';
    if (bar.hidden !== live) {
      bar.hidden = live;
      // The desktop's room changed: page.js keeps it again.
      window.dispatchEvent(new Event('resize'));
    }
    document.body.dataset.player = shown.player;
    const playing = beingPlayed();
    for (const control of [playButton, stepBackButton, stepButton, slider, takeOverButton, ...speeds.children]) control.disabled = !playing;
    // At the end nothing is left to play: the slider and Take over still go.
    const atEnd = playing && played >= passes && !seeking;
    playButton.disabled = stepButton.disabled = !playing || atEnd;
    if (!playing) showKeys(false);
    playButton.textContent = shown.player === 'playing' ? 'Pause' : 'Play';
    for (const button of speeds.children) button.setAttribute('aria-pressed', speedOf(button) === speed);
    slider.max = passes;
    if (!dragging) slider.value = played;
    const at = `pass ${played} of ${passes} (${clock(played)} of ${clock(passes)})`;
    // Until the desktop shows, the shell is starting: what is pressed meanwhile waits for it.
    const starting = document.body.dataset.mode === 'loading' || document.body.dataset.mode === 'text';
    where.textContent =
      shown.player === 'taken-over' ? `taken over at ${at}` : seeking ? `${at}, seeking` : starting ? `${at}, starting` : at;
    // The longest this session's text gets keeps its room, so the slider never moves.
    where.dataset.room = `pass ${passes} of ${passes} (${clock(passes)} of ${clock(passes)}), starting`;
    bar.dataset.played = played;
    bar.dataset.passes = passes;
  }

  function redraw() {
    if (!drawing) {
      drawing = true;
      requestAnimationFrame(draw);
    }
  }

  // A speed button's speed as the desktop says it: 1, 2, 4 or 'max'.
  const speedOf = (button) => (button.dataset.speed === '0' ? 'max' : Number(button.dataset.speed));

  desktop.addEventListener('state', (e) => {
    shown = e.detail;
    redraw();
  });

  // The bar says "starting" until the desktop shows.
  new MutationObserver(redraw).observe(document.body, { attributes: true, attributeFilter: ['data-mode'] });

  // A session or a request the desktop refused (in fexos-replay's words for a
  // script): what ran goes on. What stops the desktop, loading.js says.
  desktop.addEventListener('error', (e) => {
    if (e.detail.fatal) return;
    message.textContent = e.detail.message.replace(/\n$/, '');
    message.hidden = false;
  });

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
    return joined(parts, length);
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error('it is not base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  async function showLink(bytes) {
    const packed = await linkFragment(bytes);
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

  // A session for the desktop; one it refuses is said by its error event
  // (loading.js), and what ran goes on.
  function open(name, bytes) {
    message.hidden = true;
    note.hidden = true;
    return desktop.open(bytes, name);
  }

  // A link's session, or an Error in the page's words.
  async function linkSession(fragment) {
    try {
      const packed = fromBase64url(fragment);
      try {
        return await streamed(packed, new DecompressionStream('deflate-raw'), INFLATE_LIMIT);
      } catch {
        throw new Error('it is not a session compressed as a link holds one');
      }
    } catch (error) {
      throw new Error(`The link's session cannot be read: ${error.message}.`);
    }
  }

  // The session at an address of this site, or an Error in the page's words.
  async function addressSession(path) {
    let address;
    try {
      address = new URL(path, location.href);
    } catch {
      throw new Error(`cannot read ${path}: it is not an address`);
    }
    if (address.origin !== location.origin) throw new Error(`cannot read ${path}: a session's address is one on this site`);
    try {
      const response = await fetch(address);
      if (!response.ok) throw new Error(`the site answered ${response.status}`);
      return new Uint8Array(await response.arrayBuffer());
    } catch (error) {
      throw new Error(`cannot read ${path}: ${error.message}`);
    }
  }

  function sessionFragment() {
    return location.hash.startsWith('#session=') ? location.hash.slice('#session='.length) : null;
  }

  function openFile(file) {
    open(file.name, file).catch(() => {});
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
    if (fragment !== null) open('link', linkSession(fragment)).catch(() => {});
  });

  // What the desktop cannot keep it says by its error event.
  saveButton.addEventListener('click', () => desktop.recordingBytes().then(saveSession, () => {}));
  linkButton.addEventListener('click', () => desktop.recordingBytes().then(showLink, () => {}));
  shotButton.addEventListener('click', () => desktop.screenshot().then((blob) => download(blob, `fexos-${stamp()}.png`), () => {}));

  playButton.addEventListener('click', () => (shown.player === 'playing' ? desktop.pause() : desktop.play()));
  stepBackButton.addEventListener('click', () => desktop.step(-1));
  stepButton.addEventListener('click', () => desktop.step(1));
  for (const button of speeds.children) button.addEventListener('click', () => (desktop.speed = speedOf(button)));

  // The slider seeks as it moves, each picture shown as soon as the desktop
  // has it (it seeks to the newest pass asked). The focus stays on the slider.
  slider.addEventListener('input', () => {
    dragging = true;
    desktop.seek(Number(slider.value));
  });
  slider.addEventListener('change', () => {
    dragging = false;
    desktop.seek(Number(slider.value));
  });

  // The player's keys while a session plays (live, every key is the shell's:
  // input.js). The desktop says which keys are the player's and does what
  // each asks; taken here, before the desktop's own listener, from wherever
  // the focus is but a text field, and Space and Enter from a button, which
  // they press.
  const keysPanelKey = 'Escape';
  function showKeys(show) {
    // The player's keys and what they do, as the desktop lists them: [{ keys, does }].
    if (show && keysList.children.length === 0) {
      keysList.replaceChildren(...desktop.playerKeys.flatMap(({ keys, does }) => [element('dt', {}, keys), element('dd', {}, does)]));
    }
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
    if (!desktop.isPlayerKey(e.key)) return;
    e.preventDefault();
    e.stopPropagation();
    desktop.pressKey(e.key);
  }, true);
  keysButton.addEventListener('click', () => showKeys(keysPanel.hidden));
  byId('player-keys-close').addEventListener('click', () => showKeys(false));
  takeOverButton.addEventListener('click', () => desktop.takeOver());
  // A player key asked to show the keys: shown, or hidden again.
  desktop.addEventListener('showkeys', () => showKeys(keysPanel.hidden));
  desktop.addEventListener('note', (e) => say(e.detail.text));

  // The session the address names (a link's #session=, ?session=PATH), for
  // the first run, which waits until it is read (loading.js): its name and
  // a promise of its bytes.
  const fragment = sessionFragment();
  const path = new URLSearchParams(location.search).get('session');
  const first = fragment !== null ? { name: 'link', bytes: linkSession(fragment) } : path ? { name: path, bytes: addressSession(path) } : null;
  window.fexosPage = {
    firstSession: first,
    // Once the desktop runs the first session: what of the address it does not use.
    firstOpened() {
      const query = new URLSearchParams(location.search);
      const unused = ['time', 'machine'].filter((name) => query.has(name)).map((name) => `${name}=`);
      if (unused.length > 0) say(`${unused.join(' and ')} of the address ${unused.length > 1 ? 'are' : 'is'} not used: the session sets its own time and machine.`);
    },
  };
})();
