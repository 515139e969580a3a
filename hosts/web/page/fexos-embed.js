// <fexos-desktop> and createDesktop: FEX OS in anyone's page. Each element
// is a module instance of its own (fexos.js's createFexosModule), with its own
// memory, shell and canvas, in a Shadow DOM of its own; fexos.js and
// fexos.wasm are found beside this file. The module is the page's (the
// session is read, played and recorded there, as by fexos-replay); this
// carries the element's attributes, input and controls to it.
// The pointer and keys are the page's own code (input.js, beside this file),
// which sets globalThis.FexosInput.
import './input.js';

const { makeInput, attachPointer, attachKeyboard } = globalThis.FexosInput;
const BASE = new URL('./', import.meta.url);
const WIDTH = 320;
const HEIGHT = 200;
const PASSES_PER_SECOND = 70;

// The module's player commands and what it reports (programs/fexos-web/PagePlayer.h).
const PLAY = 1, PAUSE = 2, STEP = 3, SPEED = 4, SEEK = 5, TAKE_OVER = 6, OPEN = 7, SAVE = 8, LINK = 9;
const LIVE = 0, PLAYING = 1, PAUSED = 2, TAKEN_OVER = 3;
// A Map, so that a page's "constructor" or "__proto__" is no speed.
const SPEEDS = new Map([['1', 1], ['2', 2], ['4', 4], ['max', 0]]);
const MAX_SCALE = 16;
// The module refuses a longer script; the element reads no more of one
// (script/ReplayScript.h, kMaxScriptBytes).
const MAX_SESSION_BYTES = 64 * 1024 * 1024;

// fexos.js once a document: it defines createFexosModule. A failure is not
// kept, so that a later element tries again.
let factory = null;
function moduleFactory() {
  if (factory) return factory;
  factory = new Promise((resolve, reject) => {
    if (typeof globalThis.createFexosModule === 'function') {
      resolve(globalThis.createFexosModule);
      return;
    }
    const script = document.createElement('script');
    script.src = new URL('fexos.js', BASE).href;
    script.onload = () => {
      if (typeof globalThis.createFexosModule === 'function') resolve(globalThis.createFexosModule);
      else reject(new Error(`${script.src} is not FEX OS's fexos.js`));
    };
    script.onerror = () => reject(new Error(`${script.src} cannot be loaded: fexos.js belongs beside fexos-embed.js`));
    document.head.appendChild(script);
  });
  factory.catch(() => {
    factory = null;
  });
  return factory;
}

// fexos.wasm compiled once a document; each element instantiates it anew.
// Compiled from its bytes, so that a server that does not say
// application/wasm still works, and a broken file says why.
let compiled = null;
function wasmModule() {
  if (compiled) return compiled;
  compiled = (async () => {
    const address = new URL('fexos.wasm', BASE);
    let response;
    try {
      response = await fetch(address, { credentials: 'same-origin' });
    } catch (error) {
      throw new Error(`${address} could not be fetched (${error.message})`);
    }
    if (!response.ok) throw new Error(`${address} could not be fetched: the server answered ${response.status}`);
    const bytes = await response.arrayBuffer();
    try {
      return await WebAssembly.compile(bytes);
    } catch (error) {
      throw new Error(`${address} is damaged and cannot run (${error.message})`);
    }
  })();
  compiled.catch(() => {
    compiled = null;
  });
  return compiled;
}

// "PASS" or "m:ss.s" (or "s.s") as a pass; null when it is neither, or a
// pass no number holds exactly (a page's "99999999999999999999").
export function passOf(text) {
  if (text === null || text === undefined || text === '') return null;
  const value = String(text).trim();
  if (/^\d+$/.test(value)) {
    const pass = Number(value);
    return Number.isSafeInteger(pass) ? pass : null;
  }
  const clock = value.match(/^(?:(\d+):)?(\d+(?:\.\d+)?)$/);
  if (!clock) return null;
  if (clock[1] !== undefined && Number(clock[2]) >= 60) return null;
  const pass = Math.round((Number(clock[1] ?? 0) * 60 + Number(clock[2])) * PASSES_PER_SECOND);
  return Number.isSafeInteger(pass) ? pass : null;
}

// A session's bytes, read as they come, no more of them than the module
// takes: a huge or endless answer fails at the limit, not the tab.
async function readCapped(response, address) {
  const tooLong = () => new Error(`cannot read the session ${address}: it is longer than ${MAX_SESSION_BYTES / 1024 / 1024} MiB`);
  const length = Number(response.headers.get('Content-Length'));
  if (length > MAX_SESSION_BYTES) {
    void response.body?.cancel();
    throw tooLong();
  }
  if (!response.body) return new Uint8Array(0);
  const chunks = [];
  let size = 0;
  const reader = response.body.getReader();
  for (;;) {
    let read;
    try {
      read = await reader.read();
    } catch (error) {
      throw new Error(`cannot read the session ${address}: ${error.message}`);
    }
    const { done, value } = read;
    if (done) break;
    size += value.byteLength;
    if (size > MAX_SESSION_BYTES) {
      void reader.cancel();
      throw tooLong();
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.byteLength;
  }
  return bytes;
}

function speedOf(value) {
  return SPEEDS.get(String(value));
}

function clock(passes) {
  const tenths = Math.floor((passes * 10) / PASSES_PER_SECOND);
  const seconds = ((tenths % 600) / 10).toFixed(1).padStart(4, '0');
  return `${Math.floor(tenths / 600)}:${seconds}`;
}

// The element's own layout and looks; nothing of the page's reaches inside,
// and none of it reaches the page.
const STYLE = `
:host { display: block; contain: content; }
:host([hidden]) { display: none; }
.frame { all: initial; display: block; width: 100%; }
.box {
  all: initial;
  display: block;
  font: 13px/1.4 system-ui, sans-serif;
  color: #ccc;
  background: #000;
  user-select: none;
  -webkit-user-select: none;
}
.stage { all: initial; display: block; position: relative; overflow: hidden; background: #000; touch-action: none; }
canvas {
  all: initial;
  display: block;
  image-rendering: pixelated;
  image-rendering: crisp-edges;
  cursor: none;
  outline: none;
}
canvas[hidden], .console[hidden], .message[hidden], .bar[hidden], .note[hidden], [hidden] { display: none !important; }
.stage:focus-within { box-shadow: inset 0 0 0 2px #5af; }
.stage:focus-within canvas { outline: 2px solid #5af; outline-offset: -2px; }
.console {
  all: initial;
  display: block;
  white-space: pre;
  font: 12px/1.15 monospace;
  color: #aaa;
  background: #000;
  overflow: hidden;
  padding: 4px;
}
.console > div { all: initial; display: block; font: inherit; color: inherit; white-space: pre; min-height: 1.15em; }
.message {
  all: initial;
  display: block;
  box-sizing: border-box;
  padding: 12px;
  font: 14px/1.4 system-ui, sans-serif;
  color: #fdd;
  background: #400;
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}
.note { all: initial; display: block; padding: 4px 8px; font: 12px/1.4 system-ui, sans-serif; color: #ccc; background: #222; }
.bar {
  all: initial;
  display: flex;
  flex-wrap: wrap;
  align-items: center;
  gap: 4px 8px;
  padding: 4px 6px;
  font: 13px/1.4 system-ui, sans-serif;
  color: #ccc;
  background: #1a1a1a;
}
button {
  all: initial;
  font: 13px/1.4 system-ui, sans-serif;
  color: #eee;
  background: #333;
  border: 1px solid #555;
  border-radius: 3px;
  padding: 1px 8px;
  cursor: pointer;
}
button:focus-visible, input:focus-visible { outline: 2px solid #5af; }
button[aria-pressed="true"] { background: #246; border-color: #5af; }
button:disabled { color: #777; cursor: default; }
input[type="range"] { flex: 1 1 120px; min-width: 80px; margin: 0; }
.where { all: initial; font: 12px/1.4 system-ui, sans-serif; color: #aaa; white-space: nowrap; }
.tab-note { all: initial; font: 12px/1.4 system-ui, sans-serif; color: #fc6; }
`;

function make(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  if (text) made.textContent = text;
  return made;
}

export class FexosDesktop extends HTMLElement {
  static observedAttributes = ['scale', 'aspect', 'controls', 'speed', 'touch'];

  #module = null;
  #input = makeInput();
  #queue = null;
  #shown = { shown: LIVE, played: 0, passes: 0, speed: 1, seeking: false };
  #state = 'idle'; // idle, loading, running, failed, destroyed
  #visible = false;
  #wakers = [];
  #cleanups = [];
  #ready = null;
  #readyResolve = null;
  #readyReject = null;
  #started = false; // a session's play has begun from its start
  #ended = false;
  #keepTab = false;
  #lastPassShown = -1;
  #passFrame = false;
  #deliveries = [];
  #dragging = false;
  #nodes;

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    const style = make('style');
    style.textContent = STYLE;
    // The frame takes the width there is, which the scale fits; the box in
    // it is as wide as the picture.
    const frame = make('div', { class: 'frame' });
    const box = make('div', { class: 'box', part: 'frame' });
    frame.appendChild(box);
    const stage = make('div', { class: 'stage', part: 'stage' });
    const canvas = make('canvas', { width: WIDTH, height: HEIGHT, tabindex: '0', 'aria-label': 'FEX OS desktop', part: 'screen', hidden: '' });
    const consoleRows = make('div', { class: 'console', 'aria-label': 'DOS console', part: 'console' });
    const message = make('div', { class: 'message', role: 'alert', part: 'message', hidden: '' });
    stage.append(canvas, consoleRows, message);
    const note = make('div', { class: 'note', part: 'note', hidden: '' });
    const bar = make('div', { class: 'bar', part: 'bar', role: 'group', 'aria-label': 'Session player', hidden: '' });
    box.append(stage, note, bar);
    root.append(style, frame);
    this.#nodes = { frame, box, stage, canvas, console: consoleRows, message, note, bar };
    this.#makeBar();
  }

  connectedCallback() {
    if (this.#state === 'idle') this.#start();
    else this.#fit();
  }

  disconnectedCallback() {
    // Moved within the page, it goes on; taken out, it frees its instance.
    queueMicrotask(() => {
      if (!this.isConnected && this.#state !== 'destroyed') this.destroy();
    });
  }

  attributeChangedCallback(name) {
    if (!this.#nodes) return;
    if (name === 'scale' || name === 'aspect') this.#fit();
    if (name === 'controls') this.#drawBar();
    if (name === 'speed' && this.#state === 'running') {
      const speed = this.#speedOption();
      if (speed !== undefined) this.#command(SPEED, speed);
    }
  }

  // The API. ---------------------------------------------------------------

  // Resolves once the instance runs (a session opened, its length known), or
  // rejects with what stopped it.
  get ready() {
    if (!this.#ready) {
      this.#ready = new Promise((resolve, reject) => {
        this.#readyResolve = resolve;
        this.#readyReject = reject;
      });
      this.#ready.catch(() => {});
    }
    return this.#ready;
  }

  get pass() {
    return this.#isSession() ? this.#shown.played : (this.#module?.fexPasses ?? 0);
  }

  get passes() {
    return this.#isSession() ? this.#shown.passes : 0;
  }

  get speed() {
    return this.#shown.speed === 0 ? 'max' : this.#shown.speed;
  }

  set speed(value) {
    const speed = speedOf(value);
    if (speed === undefined) throw new RangeError(`speed is 1, 2, 4 or "max", not ${value}`);
    this.#command(SPEED, speed);
  }

  // Whether a session plays (paused, playing) rather than a live desktop.
  get playing() {
    return this.#shown.shown === PLAYING;
  }

  play() {
    if (!this.#isSession()) return;
    if (!this.#started) {
      this.#started = true;
      const start = this.#option('start') ?? 0;
      if (start !== this.#shown.played) this.#command(SEEK, start);
    } else if (this.#shown.played >= this.#shown.passes) {
      // Played to its end: again from the start.
      this.#command(SEEK, this.#option('start') ?? 0);
    }
    if (this.#state !== 'running') return;
    this.#ended = false;
    this.#command(PLAY);
  }

  pause() {
    if (this.#isSession()) this.#command(PAUSE);
  }

  seek(pass) {
    if (!this.#isSession()) return;
    const at = typeof pass === 'number' ? pass : passOf(pass);
    if (at === null || !Number.isFinite(at)) throw new RangeError(`a pass is a number or m:ss.s, not ${pass}`);
    this.#started = true;
    this.#ended = false;
    this.#command(SEEK, this.#within(Math.round(at)));
  }

  // One pass is the module's step; more, either way, one seek.
  step(by = 1) {
    if (!Number.isInteger(by)) throw new TypeError(`a step is a whole number of passes, not ${by}`);
    if (!this.#isSession()) return;
    this.#started = true;
    if (by === 1) this.#command(STEP);
    else if (by !== 0) this.#command(SEEK, this.#within(this.#shown.played + by));
  }

  takeOver() {
    if (this.#isSession()) {
      this.#command(TAKE_OVER);
      this.#nodes.canvas.focus();
    }
  }

  // The session so far (played and taken over, or live), as the script text.
  recording() {
    return new Promise((resolve, reject) => {
      if (this.#state !== 'running') {
        reject(new Error('the desktop is not running'));
        return;
      }
      this.#deliveries.push({ resolve, reject });
      this.#command(SAVE);
    });
  }

  // The picture as shown: the screen's 320 x 200 pixels, as a PNG.
  screenshot() {
    return new Promise((resolve, reject) => {
      this.#nodes.canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture to take'))), 'image/png');
    });
  }

  // Frees the module instance (its memory, its shell) and leaves the page.
  destroy() {
    if (this.#state === 'destroyed') return;
    const wasLoading = this.#state === 'loading' || this.#state === 'idle';
    this.#state = 'destroyed';
    for (const cleanup of this.#cleanups.splice(0)) cleanup();
    this.#wakers.length = 0;
    for (const delivery of this.#deliveries.splice(0)) delivery.reject(new Error('the desktop was destroyed'));
    this.#queue = null;
    if (this.#module) {
      const module = this.#module;
      // Its steps stop at the next (Module.fexHost.hidden), its input is gone.
      module.fexInput = makeInput();
      module.fexContext = null;
      module.fexImage = null;
      this.#module = null;
    }
    this.#input.onPass = null;
    if (wasLoading) this.#readyReject?.(new Error('the desktop was destroyed'));
    this.#nodes.canvas.hidden = true;
    this.#nodes.console.replaceChildren();
    this.remove();
  }

  // Start-up. --------------------------------------------------------------

  #isSession() {
    return this.hasAttribute('session') && this.#shown.shown !== LIVE;
  }

  // start's or poster's pass (null when absent); a value that is no pass
  // is said inside the element.
  #option(name) {
    const text = this.getAttribute(name);
    const pass = passOf(text);
    if (text !== null && pass === null) {
      this.#fail(`the ${name} attribute "${text}" is no pass: a whole number of passes or m:ss.s`, null);
      return null;
    }
    return pass === null ? null : this.#within(pass);
  }

  // speed's value for the module (undefined when absent); a value that is
  // no speed is said inside the element.
  #speedOption() {
    const text = this.getAttribute('speed');
    if (text === null) return undefined;
    const speed = speedOf(text);
    if (speed === undefined) this.#fail(`the speed attribute "${text}" is no speed: 1, 2, 4 or max`, null);
    return speed;
  }

  // A pass within the session, once its length is known.
  #within(pass) {
    const at = Math.max(0, pass);
    return this.#isSession() ? Math.min(at, this.#shown.passes) : at;
  }

  #command(code, value = 0) {
    if (this.#queue) this.#queue.push(code, value);
  }

  async #start() {
    this.#state = 'loading';
    void this.ready;
    this.#watchVisibility();
    this.#attachInput();
    this.#fit();
    const resize = new ResizeObserver(() => this.#fit());
    resize.observe(this.#nodes.frame);
    this.#cleanups.push(() => resize.disconnect());
    try {
      const [create, wasm] = await Promise.all([moduleFactory(), wasmModule()]);
      if (this.#state === 'destroyed') return;
      const session = this.getAttribute('session');
      const sessionBytes = session !== null ? this.#fetchSession(session) : null;
      this.#module = this.#makeModule(wasm, sessionBytes);
      await create(this.#module);
    } catch (error) {
      this.#fail(error.message, null);
    }
  }

  // The session's bytes, or a plain reason inside the element.
  async #fetchSession(path) {
    let address;
    try {
      address = new URL(path, document.baseURI);
    } catch {
      throw new Error(`cannot read the session ${path}: it is not an address`);
    }
    let response;
    try {
      response = await fetch(address);
    } catch (error) {
      const foreign = address.origin !== location.origin;
      throw new Error(
        foreign
          ? `cannot read the session ${address}: its server does not let this page read it (it must send Access-Control-Allow-Origin, CORS), or it cannot be reached`
          : `cannot read the session ${address}: ${error.message}`,
      );
    }
    if (!response.ok) throw new Error(`cannot read the session ${address}: the server answered ${response.status}`);
    return { name: address.pathname.split('/').pop() || 'session', bytes: await readCapped(response, address) };
  }

  #pageOptions() {
    const query = new URLSearchParams();
    if (!this.hasAttribute('session') && this.hasAttribute('time')) query.set('time', this.getAttribute('time'));
    if (this.hasAttribute('machine')) query.set('machine', this.getAttribute('machine'));
    const text = query.toString();
    return text ? `?${text}` : '';
  }

  #makeModule(wasm, sessionBytes) {
    const element = this;
    const nodes = this.#nodes;
    const queue = {
      commands: [],
      waiting: null,
      opened: null,
      push(code, value = 0) {
        this.commands.push({ code, value });
        const wake = this.waiting;
        this.waiting = null;
        if (wake) wake();
      },
      nextCommand() {
        if (this.commands.length > 0) return Promise.resolve();
        return new Promise((resolve) => {
          this.waiting = resolve;
        });
      },
    };
    this.#queue = queue;
    const module = {
      arguments: [this.#pageOptions()],
      print: () => {},
      printErr: (text) => console.warn(`fexos-desktop: ${text}`),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasm, imports).then(
          (instance) => receive(instance, wasm),
          (error) => element.#fail(`fexos.wasm cannot run here (${error.message})`, null),
        );
        return {};
      },
      onAbort(what) {
        element.#fail(`FEX OS stopped: ${what}`, null);
      },
      fexInput: this.#input,
      fexHost: {
        canvas: nodes.canvas,
        console: nodes.console,
        showMode(mode) {
          if (element.#state !== 'running') return;
          const graphics = mode === 'graphics';
          nodes.console.hidden = graphics;
          nodes.canvas.hidden = !graphics;
          element.dataset.mode = mode;
          element.#fit();
        },
        refuse(text, exitCode) {
          element.#fail(text, exitCode);
        },
        begun() {
          element.#ended = false;
        },
        ended(exitCode) {
          element.dataset.exitCode = exitCode;
          element.#emit('end', { exitCode });
        },
        // Out of view, in a hidden tab, failed or destroyed: no passes.
        hidden: () => element.#state !== 'running' || !element.#visible || document.hidden,
        // Parked: it runs no pass until it is seen (data-parked says so).
        whenShown(callback) {
          if (element.#state === 'destroyed') return;
          element.#wakers.push(callback);
          element.dataset.parked = '';
        },
      },
      fexPlayer: {
        commands: queue.commands,
        get opened() {
          return queue.opened;
        },
        set opened(value) {
          queue.opened = value;
        },
        nextCommand: () => queue.nextCommand(),
        show: (state) => this.#report(state),
        refuse: (text) => this.#fail(text.replace(/\n$/, ''), null),
        // What the page would note (lines a page does not write) is for
        // the full controls only.
        note: (text) => {
          nodes.note.textContent = text;
          nodes.note.hidden = this.getAttribute('controls') !== 'full';
        },
        deliver: (bytes, what) => this.#deliver(bytes, what),
        ready: this.#openSession(queue, sessionBytes),
      },
    };
    this.#state = 'running';
    return module;
  }

  // Opens the session before the first step: paused at its poster, or
  // playing from its start; the commands after the open apply to it.
  async #openSession(queue, sessionBytes) {
    if (!sessionBytes) {
      return;
    }
    let session;
    try {
      session = await sessionBytes;
    } catch (error) {
      this.#fail(error.message, null);
      // Nothing to run: the module never takes its first step.
      return new Promise(() => {});
    }
    const speed = this.#speedOption();
    const start = this.#option('start') ?? 0;
    const poster = this.#option('poster') ?? start;
    if (this.#state !== 'running') return new Promise(() => {});
    queue.opened = session;
    queue.push(OPEN);
    if (speed !== undefined) queue.push(SPEED, speed);
    const reduced = matchMedia('(prefers-reduced-motion: reduce)').matches;
    if (this.hasAttribute('autoplay') && !reduced) {
      this.#started = true;
      if (start > 0) queue.push(SEEK, start);
    } else {
      queue.push(PAUSE);
      this.#started = poster === start;
      queue.push(SEEK, poster);
    }
  }

  #report(state) {
    const before = this.#shown;
    this.#shown = state;
    if (this.#state !== 'running') return;
    if (state.shown === TAKEN_OVER && before.shown !== TAKEN_OVER) this.#emit('takeover', { pass: state.played });
    const atEnd = state.shown === PAUSED && !state.seeking && state.passes > 0 && state.played >= state.passes;
    if (atEnd && !this.#ended && this.#started) {
      this.#ended = true;
      this.#emit('end', { pass: state.played });
      if (this.hasAttribute('loop')) {
        this.#command(SEEK, this.#option('start') ?? 0);
        this.#command(PLAY);
        this.#ended = false;
      }
    }
    const settled = !state.seeking && (this.hasAttribute('session') ? state.shown !== LIVE : true);
    if (settled && this.#readyResolve) {
      const resolve = this.#readyResolve;
      this.#readyResolve = null;
      this.#readyReject = null;
      // Once the picture of this state is on the canvas.
      requestAnimationFrame(() => {
        resolve(this);
        this.#emit('ready', { pass: this.pass, passes: this.passes });
      });
    }
    this.#passSeen();
  }

  // At most one pass event and one redrawn bar a frame, however often the
  // module reports or runs a pass.
  #passSeen() {
    if (this.#passFrame) return;
    this.#passFrame = true;
    requestAnimationFrame(() => {
      this.#passFrame = false;
      if (this.#state !== 'running') return;
      this.#drawBar();
      const pass = this.pass;
      if (pass !== this.#lastPassShown) {
        this.#lastPassShown = pass;
        this.#emit('pass', { pass });
      }
    });
  }

  #deliver(bytes, what) {
    if (what === SAVE) {
      const delivery = this.#deliveries.shift();
      // The recorder writes UTF-8 (ASCII but for the session's comments).
      const text = new TextDecoder('utf-8').decode(bytes);
      if (delivery) {
        delivery.resolve(text);
      } else {
        this.#download(new Blob([bytes], { type: 'text/plain' }), 'fexos-session.replay');
      }
    } else if (what === LINK) {
      this.#copyLink(bytes);
    }
  }

  #fail(text, exitCode) {
    if (this.#state === 'destroyed' || this.#state === 'failed') return;
    this.#state = 'failed';
    const { message, canvas, console: rows } = this.#nodes;
    message.textContent = text;
    message.hidden = false;
    canvas.hidden = true;
    rows.hidden = true;
    this.dataset.mode = 'failed';
    if (exitCode !== null) this.dataset.exitCode = exitCode;
    const line = text.match(/^[^:\n]*:(\d+):/);
    const detail = { message: text, line: line ? Number(line[1]) : null };
    this.#readyReject?.(Object.assign(new Error(text), detail));
    this.#readyResolve = null;
    this.#readyReject = null;
    this.#emit('error', detail);
    this.#drawBar();
  }

  #emit(name, detail) {
    this.dispatchEvent(new CustomEvent(name, { detail }));
  }

  // Seen or not: scrolled away, display: none or a hidden tab run no passes.
  #watchVisibility() {
    const wake = () => {
      if (this.#module?.fexHost.hidden()) return;
      delete this.dataset.parked;
      for (const callback of this.#wakers.splice(0)) callback();
    };
    const observer = new IntersectionObserver((entries) => {
      this.#visible = entries[entries.length - 1].isIntersecting;
      wake();
    });
    observer.observe(this);
    document.addEventListener('visibilitychange', wake);
    this.#cleanups.push(() => {
      observer.disconnect();
      document.removeEventListener('visibilitychange', wake);
    });
  }

  // Layout. ----------------------------------------------------------------

  // The largest whole scale of device pixels that fits the element's width
  // (or the scale asked), with 4:3 rows 1.2 times as tall.
  #fit() {
    const { frame, box: picture, stage, canvas, console: rows } = this.#nodes;
    const ratio = window.devicePixelRatio || 1;
    const room = frame.clientWidth || WIDTH;
    const asked = Number.parseInt(this.getAttribute('scale'), 10);
    const scale = Math.min(MAX_SCALE, asked > 0 ? asked : Math.max(1, Math.floor((room * ratio) / WIDTH)));
    const tall = this.getAttribute('aspect') === '4:3';
    const width = (WIDTH * scale) / ratio;
    const height = ((tall ? (WIDTH * 3) / 4 : HEIGHT) * scale) / ratio;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    // The bar and the messages wrap at the picture's width.
    picture.style.width = `${width}px`;
    // The canvas's corner on a whole device pixel, so that no pixel blurs.
    const box = stage.getBoundingClientRect();
    const shift = (Math.ceil(box.left * ratio) - box.left * ratio) / ratio;
    canvas.style.marginLeft = `${shift}px`;
    stage.style.minHeight = `${height}px`;
    rows.style.fontSize = `${Math.max(6, Math.min(16, (width / 80) * 1.6))}px`;
    canvas.dataset.scale = scale;
  }

  // The bar. ---------------------------------------------------------------

  #makeBar() {
    const bar = this.#nodes.bar;
    const button = (label, title, click) => {
      const made = make('button', { type: 'button', title }, label);
      made.addEventListener('click', click);
      return made;
    };
    const parts = {
      play: button('Play', 'Play or pause', () => (this.playing ? this.pause() : this.play())),
      step: button('One pass', 'One pass forward', () => this.step(1)),
      speeds: make('span', { role: 'group', 'aria-label': 'Speed' }),
      slider: make('input', { type: 'range', min: 0, max: 0, step: 1, value: 0, 'aria-label': 'Position' }),
      where: make('span', { class: 'where' }),
      takeOver: button('Take over', 'Go on live from this pass', () => this.takeOver()),
      tab: button('Tab to desktop', 'Tab and Shift+Tab go to the desktop instead of moving to the next control', () => {
        this.#keepTab = !this.#keepTab;
        this.#drawBar();
        this.#nodes.canvas.focus();
      }),
      tabNote: make('span', { class: 'tab-note', hidden: '' }, 'Tab goes to the desktop: F6 leaves it'),
      save: button('Save session', 'Save the session so far as a replay script', () => this.#command(SAVE)),
      link: button('Copy link', 'Copy a link that plays the session so far', () => this.#command(LINK)),
      shot: button('Screenshot', 'Save the picture as a PNG file', () => this.screenshot().then((blob) => this.#download(blob, 'fexos-screenshot.png'))),
    };
    for (const [value, label] of [['1', '1×'], ['2', '2×'], ['4', '4×'], ['max', 'Max']]) {
      parts.speeds.appendChild(button(label, `Speed ${label}`, () => (this.speed = value)));
      parts.speeds.lastChild.dataset.speed = value;
    }
    parts.slider.addEventListener('input', () => {
      this.#dragging = true;
    });
    parts.slider.addEventListener('change', () => {
      this.#dragging = false;
      this.seek(Number(parts.slider.value));
    });
    bar.append(parts.play, parts.step, parts.speeds, parts.slider, parts.where, parts.takeOver, parts.tab, parts.tabNote, parts.save, parts.link, parts.shot);
    this.#nodes.parts = parts;
    this.#drawBar();
  }

  #drawBar() {
    const { bar, parts } = this.#nodes;
    const controls = this.getAttribute('controls') ?? 'player';
    const running = this.#state === 'running';
    const session = this.#isSession() || (this.hasAttribute('session') && this.#shown.passes > 0);
    const playing = this.#shown.shown === PLAYING || this.#shown.shown === PAUSED;
    const live = this.#shown.shown === LIVE || this.#shown.shown === TAKEN_OVER;
    bar.hidden = controls === 'none' || !running;
    for (const part of [parts.play, parts.step, parts.speeds, parts.slider, parts.where, parts.takeOver]) part.hidden = !session;
    for (const part of [parts.play, parts.step, parts.slider, parts.takeOver, ...parts.speeds.children]) part.disabled = !playing;
    parts.play.textContent = this.#shown.shown === PLAYING ? 'Pause' : 'Play';
    for (const speed of parts.speeds.children) speed.setAttribute('aria-pressed', String(speedOf(speed.dataset.speed) === this.#shown.speed));
    parts.slider.max = this.#shown.passes;
    if (!this.#dragging) parts.slider.value = this.#shown.played;
    const { played, passes } = this.#shown;
    const at = `pass ${played} of ${passes} (${clock(played)} of ${clock(passes)})`;
    parts.where.textContent = this.#shown.shown === TAKEN_OVER ? `taken over at ${at}` : at;
    parts.tab.hidden = !live;
    parts.tab.setAttribute('aria-pressed', String(this.#keepTab && live));
    parts.tabNote.hidden = !(this.#keepTab && live && this.shadowRoot.activeElement === this.#nodes.canvas);
    for (const part of [parts.save, parts.link, parts.shot]) part.hidden = controls !== 'full';
    // (Not from the constructor, which may not set the element's attributes.)
    if (this.#state !== 'idle') this.dataset.player = ['live', 'playing', 'paused', 'taken-over'][this.#shown.shown];
  }

  #download(blob, name) {
    const address = URL.createObjectURL(blob);
    const anchor = make('a', { href: address, download: name });
    this.shadowRoot.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(address), 10000);
  }

  async #copyLink(bytes) {
    const packed = await new Response(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer();
    let binary = '';
    const view = new Uint8Array(packed);
    for (let i = 0; i < view.length; i += 0x8000) binary += String.fromCharCode(...view.subarray(i, i + 0x8000));
    const link = `${new URL('index.html', BASE)}#session=${btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}`;
    const { note } = this.#nodes;
    try {
      await navigator.clipboard.writeText(link);
      note.textContent = 'The link to this session is on the clipboard.';
    } catch {
      note.textContent = `The link to this session: ${link}`;
    }
    note.hidden = false;
  }

  // Input. -----------------------------------------------------------------

  // Mouse, pen and touch on the canvas, and the keys while it has the focus,
  // as on the page; the touch mode is the touch attribute's, else as the
  // primary pointer suits. The user's input reaches the shell live or taken
  // over; while a session plays, a press only takes the focus.
  #attachInput() {
    const { canvas, stage } = this.#nodes;
    const input = this.#input;
    input.onPass = () => this.#passSeen();
    const graphics = () => this.dataset.mode === 'graphics';
    const userInput = () => !this.#isSession() || this.#shown.shown === TAKEN_OVER;
    const live = () => this.#shown.shown === LIVE || this.#shown.shown === TAKEN_OVER;
    const touchMode = () => {
      const asked = this.getAttribute('touch');
      if (asked === 'direct' || asked === 'touchpad') return asked;
      return matchMedia('(pointer: coarse)').matches ? 'touchpad' : 'direct';
    };
    // A click does not scroll the page.
    this.#cleanups.push(attachPointer(input, { canvas, stage, touchMode, graphics, takes: userInput, focusOptions: { preventScroll: true } }));
    // Tab moves the focus on, unless the user asked (live) for Tab to go to
    // the desktop, when F6 leaves it for the button, as on the page.
    this.#cleanups.push(
      attachKeyboard(canvas, {
        keys: input.keys,
        tabToDesktop: () => this.#keepTab && live(),
        leave: () => this.#nodes.parts.tab.focus(),
        takes: () => userInput() && graphics(),
      }),
    );
    // The note shows while the desktop has the focus and Tab is its own.
    const drawBar = () => this.#drawBar();
    canvas.addEventListener('focus', drawBar);
    canvas.addEventListener('blur', drawBar);
    this.#cleanups.push(() => {
      canvas.removeEventListener('focus', drawBar);
      canvas.removeEventListener('blur', drawBar);
    });
  }
}

// Makes a desktop in `element` (a <fexos-desktop>, or any element to put a
// new one into) with options named as the attributes, and resolves once it
// runs.
export async function createDesktop(element, options = {}) {
  if (!(element instanceof Element)) throw new TypeError('createDesktop needs an element to put the desktop in');
  const desktop = element instanceof FexosDesktop ? element : document.createElement('fexos-desktop');
  for (const [name, value] of Object.entries(options)) {
    if (value === false || value === null || value === undefined) desktop.removeAttribute(name);
    else desktop.setAttribute(name, value === true ? '' : String(value));
  }
  if (desktop !== element) element.appendChild(desktop);
  return desktop.ready;
}

if (!customElements.get('fexos-desktop')) customElements.define('fexos-desktop', FexosDesktop);
