// <fexos-desktop> and createDesktop: FEX OS in a page, ours (index.html
// around one element) or anyone's. Each element is a module instance of its
// own (fexos.js's createFexosModule), with its own memory, shell and canvas,
// in a Shadow DOM of its own; fexos.js and fexos.wasm are found beside this
// file. The module is the page's (the session is read, played and recorded
// there, as by fexos-replay); this carries the element's attributes, input
// and controls to it.
//
// A classic script and a module at once, as input.js, desktop-load.js,
// desktop-look.js and desktop-bar.js, which it needs loaded first
// (fexos-embed.js, the module, imports the five):
// it sets globalThis.FexosEmbed and defines the element when asked,
// FexosEmbed.define() (fexos-embed.js does, with its own address).
'use strict';

(function () {
  if (globalThis.FexosEmbed) return;

  const { makeInput, attachPointer, attachKeyboard } = globalThis.FexosInput;
  const { moduleFactory, wasmModule, readCapped, sessionBytes, passOf } = globalThis.FexosLoad;
  const { STYLE, fitPicture, make } = globalThis.FexosLook;
  const WIDTH = 320;
  const HEIGHT = 200;
  // Loaded as a script, its own address, where fexos.js and fexos.wasm are.
  const SCRIPT = document.currentScript?.src ?? null;
  let base = null;

  // The module's player commands and what it reports (programs/fexos-web/PagePlayer.h).
  const PLAY = 1, PAUSE = 2, STEP = 3, SPEED = 4, SEEK = 5, TAKE_OVER = 6, OPEN = 7, SAVE = 8, KEY = 10, STEP_BACK = 11;
  const LIVE = 0, PLAYING = 1, PAUSED = 2, TAKEN_OVER = 3;
  const PLAYER = ['live', 'playing', 'paused', 'taken-over'];
  // A Map, so that a page's "constructor" or "__proto__" is no speed.
  const SPEEDS = new Map([['1', 1], ['2', 2], ['4', 4], ['max', 0]]);

  function speedOf(value) {
    return SPEEDS.get(String(value));
  }

  // The queue of commands the module takes between passes (Module.fexPlayer).
  function makeQueue() {
    return {
      commands: [],
      waiting: null,
      opened: null,
      push(code, value = 0, key = '') {
        // A seek still waiting goes to the newer pass instead of one more
        // seek: a slider dragged shows each picture as soon as it can.
        const seek = code === SEEK ? this.commands.find((command) => command.code === SEEK) : null;
        if (seek) seek.value = value;
        else this.commands.push({ code, value, key });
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
  }

  class FexosDesktop extends HTMLElement {
    static observedAttributes = ['scale', 'aspect', 'fit', 'controls', 'speed', 'touch', 'tab-to-desktop', 'session'];

    #module = null;
    #player = null; // the module's Module.fexPlayer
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
    #opening = null; // the session asked by open() or the attribute, until it plays or is refused
    #lastPassShown = -1;
    #lastState = null;
    #passFrame = false;
    #passAt = -Infinity;
    #barDrawn = '';
    #deliveries = [];
    #bar;
    #playerKeys = [];
    #nodes;

    constructor() {
      super();
      const root = this.attachShadow({ mode: 'open' });
      const style = make('style');
      style.textContent = STYLE;
      // The frame takes the room there is, which the scale fits; the box in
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
      this.#bar = globalThis.FexosBar.makeBar(this, bar, note, () => new URL('index.html', base ?? document.baseURI));
      this.#drawBar();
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

    attributeChangedCallback(name, before, now) {
      if (!this.#nodes) return;
      if (name === 'scale' || name === 'aspect' || name === 'fit') this.#fit();
      if (name === 'controls' || name === 'tab-to-desktop') this.#drawBar();
      if (name === 'speed' && this.#state === 'running') {
        const speed = this.#speedOption();
        if (speed !== undefined) this.#command(SPEED, speed);
      }
      // A new session for a running desktop: what it runs goes on if it cannot be read.
      if (name === 'session' && now !== null && now !== before && this.#state === 'running') {
        this.#fetchSession(now).then(
          (session) => this.open(session.bytes, session.name).catch(() => {}),
          (error) => this.#refused(error.message),
        );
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

    // Taken over, the desktop is live again: the passes run.
    get pass() {
      const played = this.#shown.shown === PLAYING || this.#shown.shown === PAUSED;
      return played ? this.#shown.played : (this.#module?.fexPasses ?? 0);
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

    // Whether a session plays (not paused, not live).
    get playing() {
      return this.#shown.shown === PLAYING;
    }

    // The player as it stands: live, playing, paused or taken-over, the pass
    // shown and the session's length, its speed, and whether a seek runs.
    get state() {
      const { shown, played, passes, speed, seeking } = this.#shown;
      return { player: PLAYER[shown], pass: this.pass, passes: shown === LIVE ? 0 : passes, played, speed: speed === 0 ? 'max' : speed, seeking };
    }

    // Bytes of memory the instance holds (its module's heap); 0 once destroyed.
    get memory() {
      return this.#module?.HEAPU8?.length ?? 0;
    }

    // Where the desktop reads the pointer, in screen pixels, and whether its button is held.
    get pointer() {
      const { x, y, held } = this.#input;
      return { x, y, held };
    }

    // The player's keys and what they do, as the module lists them: [{keys, does}].
    get playerKeys() {
      return this.#playerKeys.map((key) => ({ ...key }));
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

    // One pass either way is the module's step (a step back pauses); more, one seek.
    step(by = 1) {
      if (!Number.isInteger(by)) throw new TypeError(`a step is a whole number of passes, not ${by}`);
      if (!this.#isSession()) return;
      this.#started = true;
      if (by === 1) this.#command(STEP);
      else if (by === -1) this.#command(STEP_BACK);
      else if (by !== 0) this.#command(SEEK, this.#within(this.#shown.played + by));
    }

    takeOver() {
      if (this.#isSession()) {
        this.#command(TAKE_OVER);
        this.#nodes.canvas.focus();
      }
    }

    // Opens a session (bytes, a Blob or the script's text, or a promise of
    // one, which the first run waits for) in this desktop:
    // it plays (or stands paused, as the player was) on a fresh PC. Resolves
    // once it plays; rejects, with fexos-replay's words, when the module
    // refuses it, and what ran goes on. Asked before the desktop runs, the
    // first run plays it.
    open(source, name = 'session') {
      if (this.#state === 'destroyed' || this.#state === 'failed') return Promise.reject(new Error('the desktop is not running'));
      const label = String(name);
      const session = Promise.resolve(source).then((read) => sessionBytes(read, label)).then((bytes) => ({ name: label, bytes }));
      session.catch(() => {}); // said when the first run or the open takes it
      return new Promise((resolve, reject) => {
        this.#opening?.reject(new Error('another session was opened'));
        this.#opening = { resolve, reject, fatal: false, session };
        if (this.#module) session.then((read) => this.#openNow(read), (error) => this.#refused(error.message));
      });
    }

    // Whether a key (KeyboardEvent.key) is the player's now: a session plays
    // or stands paused, and the player has a use for it.
    isPlayerKey(key) {
      const playing = this.#shown.shown === PLAYING || this.#shown.shown === PAUSED;
      return this.#state === 'running' && playing && Boolean(this.#player?.takesKey?.(String(key)));
    }

    // A key pressed as on the focused desktop: the player's while a session
    // plays, else the shell's while it shows the desktop. Whether it was taken.
    pressKey(key) {
      const name = String(key);
      if (this.isPlayerKey(name)) {
        this.#command(KEY, 0, name);
        return true;
      }
      if (this.#state !== 'running' || !this.#takesUserInput() || this.dataset.mode !== 'graphics') return false;
      this.#input.keys.push(name);
      return true;
    }

    // The focus goes to the desktop itself.
    focus(options) {
      this.#nodes.canvas.focus(options);
    }

    // The session so far (played and taken over, or live), as the script text.
    recording() {
      return this.recordingBytes().then((bytes) => new TextDecoder('utf-8').decode(bytes));
    }

    // The same, as the recorder wrote it, byte for byte (what Save session keeps).
    recordingBytes() {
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
      this.#opening?.reject(new Error('the desktop was destroyed'));
      this.#opening = null;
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

    // Playing, paused or taken over: a session's, not a live desktop.
    #isSession() {
      return this.#shown.shown !== LIVE;
    }

    #takesUserInput() {
      return this.#shown.shown === LIVE || this.#shown.shown === TAKEN_OVER;
    }

    // start's or poster's pass (null when absent); a value that is no pass
    // is said inside the element.
    #option(name) {
      const text = this.getAttribute(name);
      const pass = passOf(text);
      if (text !== null && pass === null) {
        this.#fail(`the ${name} attribute "${text}" is no pass: a whole number of passes or m:ss.s`, { kind: 'attribute' });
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
      if (speed === undefined) this.#fail(`the speed attribute "${text}" is no speed: 1, 2, 4 or max`, { kind: 'attribute' });
      return speed;
    }

    // A pass within the session, once its length is known.
    #within(pass) {
      const at = Math.max(0, pass);
      return this.#isSession() ? Math.min(at, this.#shown.passes) : at;
    }

    #command(code, value = 0, key = '') {
      if (this.#queue) this.#queue.push(code, value, key);
    }

    async #start() {
      if (!base) base = new URL('./', SCRIPT ?? document.baseURI);
      this.#state = 'loading';
      this.dataset.mode = 'loading';
      void this.ready;
      this.#watchVisibility();
      this.#attachInput();
      this.#fit();
      const resize = new ResizeObserver(() => this.#fit());
      resize.observe(this.#nodes.frame);
      this.#cleanups.push(() => resize.disconnect());
      // The attribute's session is the first run's, unless open() asked for one;
      // one that cannot be read or is refused is this element's failure.
      const address = this.getAttribute('session');
      if (!this.#opening && address !== null) {
        this.#opening = { resolve() {}, reject() {}, fatal: true, session: this.#fetchSession(address) };
        this.#opening.session.catch(() => {});
      }
      try {
        const heard = (loaded, total) => this.#emit('progress', { loaded, total });
        const [create, wasm] = await Promise.all([moduleFactory(base), wasmModule(base, heard)]);
        if (this.#state === 'destroyed') return;
        this.#module = this.#makeModule(wasm);
        await create(this.#module);
      } catch (error) {
        this.#fail(error.message, { kind: error.kind ?? 'stopped', file: error.file ?? '', cause: error.cause ?? '' });
      }
    }

    // The session's bytes, or a plain reason.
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

    // The module's options as an address's query: the options attribute's
    // as it is (our page passes its own address's), else time and machine.
    #pageOptions() {
      const options = this.getAttribute('options');
      if (options !== null) return options === '' || options.startsWith('?') ? options : `?${options}`;
      const query = new URLSearchParams();
      if (!this.hasAttribute('session') && this.hasAttribute('time')) query.set('time', this.getAttribute('time'));
      if (this.hasAttribute('machine')) query.set('machine', this.getAttribute('machine'));
      const text = query.toString();
      return text ? `?${text}` : '';
    }

    #makeModule(wasm) {
      const element = this;
      const nodes = this.#nodes;
      const queue = makeQueue();
      this.#queue = queue;
      this.#player = {
        commands: queue.commands,
        get opened() {
          return queue.opened;
        },
        set opened(value) {
          queue.opened = value;
        },
        nextCommand: () => queue.nextCommand(),
        show: (state) => this.#report(state),
        refuse: (text) => this.#refused(text.replace(/\n$/, '')),
        // What the user is to know of the session played.
        note: (text) => {
          this.#emit('note', { text });
          nodes.note.textContent = text;
          nodes.note.hidden = this.getAttribute('controls') !== 'full';
        },
        keys: (list) => {
          this.#playerKeys = list.map(({ keys, does }) => ({ keys: String(keys), does: String(does) }));
        },
        showKeys: () => this.#emit('showkeys', {}),
        deliver: (bytes, what) => this.#deliver(bytes, what),
        takesKey: null,
        ready: this.#firstSession(queue),
      };
      const module = {
        arguments: [this.#pageOptions()],
        print: () => {},
        printErr: (text) => console.warn(`fexos-desktop: ${text}`),
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(wasm, imports).then(
            (instance) => receive(instance, wasm),
            (error) => element.#fail(`fexos.wasm cannot run here (${error.message})`, { kind: 'damaged', file: 'fexos.wasm', cause: error.message }),
          );
          return {};
        },
        onAbort(what) {
          const why = what === undefined || String(what).trim() === '' ? 'it gave no reason (most often, the browser had no more memory to give it)' : String(what);
          element.#fail(`FEX OS stopped: ${why.replace(/\.$/, '')}.`, { kind: 'stopped' });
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
            element.#emit('mode', { mode });
          },
          // A page option refused: nothing starts.
          refuse(text, exitCode) {
            element.#fail(text, { kind: 'refused', exitCode });
          },
          begun() {
            element.#ended = false;
            delete element.dataset.exitCode;
            element.#emit('begun', {});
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
        fexPlayer: this.#player,
      };
      this.#state = 'running';
      return module;
    }

    // The first run's session, opened before its first step: paused at its
    // poster, or playing from its start; the commands after the open apply
    // to it. The module waits for this to resolve.
    async #firstSession(queue) {
      const opening = this.#opening;
      if (!opening) return;
      let session;
      try {
        session = await opening.session;
      } catch (error) {
        this.#refused(error.message);
        // Nothing to run for a failed attribute: the module never takes its first step.
        if (opening.fatal) return new Promise(() => {});
        return;
      }
      if (this.#state !== 'running') return new Promise(() => {});
      const speed = this.#speedOption();
      const start = this.#option('start') ?? 0;
      const poster = this.#option('poster') ?? start;
      queue.opened = session;
      queue.push(OPEN);
      if (speed !== undefined) queue.push(SPEED, speed);
      const reduced = matchMedia('(prefers-reduced-motion: reduce)').matches;
      if (!opening.fatal || (this.hasAttribute('autoplay') && !reduced)) {
        // open()'s session plays as the page's own did, from its start.
        this.#started = true;
        if (opening.fatal && start > 0) queue.push(SEEK, start);
      } else {
        queue.push(PAUSE);
        this.#started = poster === start;
        queue.push(SEEK, poster);
      }
    }

    // open() in a running desktop: the last session asked is the one played,
    // one open waits at most.
    #openNow(session) {
      if (!this.#queue) return;
      const waiting = this.#queue.opened !== null;
      this.#queue.opened = session;
      this.#started = true;
      this.#ended = false;
      if (!waiting) this.#command(OPEN);
    }

    // A session or a request the module (or the reading) refused: the
    // attribute's first session is the element's failure; any other open,
    // or a recording asked, is refused and what runs goes on.
    #refused(text) {
      const opening = this.#opening;
      const line = text.match(/^[^:\n]*:(\d+):/);
      if (opening) {
        this.#opening = null;
        if (opening.fatal) {
          this.#fail(text, { kind: 'session' });
          return;
        }
        opening.reject(Object.assign(new Error(text), { line: line ? Number(line[1]) : null }));
      } else {
        this.#deliveries.shift()?.reject(new Error(text));
      }
      const { note } = this.#nodes;
      note.textContent = text;
      note.hidden = this.getAttribute('controls') === 'none';
      this.#emit('error', { message: text, line: line ? Number(line[1]) : null, fatal: false, kind: 'session', exitCode: null, file: '' });
    }

    #report(state) {
      const before = this.#shown;
      this.#shown = state;
      if (this.#state !== 'running') return;
      if (state.shown === TAKEN_OVER && before.shown !== TAKEN_OVER) this.#emit('takeover', { pass: state.played });
      if (state.shown !== LIVE && this.#opening && !state.seeking) {
        this.#opening.resolve(this);
        this.#opening = null;
      }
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

    // A live desktop's passes (70 a second, taken over too): a pass event at
    // most 60 times a second, sent as the pass is read, without asking the
    // browser for a frame, so that a desktop where nothing changes costs it
    // nothing. A session's passes come as reports (#passSeen).
    #livePass() {
      if (this.#state !== 'running' || !this.#takesUserInput()) return;
      const now = performance.now();
      if (now - this.#passAt < 1000 / 60) return;
      const pass = this.pass;
      if (pass === this.#lastPassShown) return;
      this.#passAt = now;
      this.#lastPassShown = pass;
      this.#emit('pass', { pass });
    }

    // At most one pass event, one state event and one redrawn bar a frame,
    // however often the module reports.
    #passSeen() {
      if (this.#passFrame) return;
      this.#passFrame = true;
      requestAnimationFrame(() => {
        this.#passFrame = false;
        if (this.#state !== 'running') return;
        this.#drawBar();
        const state = this.state;
        const last = this.#lastState;
        if (!last || Object.keys(state).some((name) => name !== 'pass' && state[name] !== last[name]) || ((state.player === 'playing' || state.player === 'paused') && state.pass !== last.pass)) {
          this.#lastState = state;
          this.#emit('state', state);
        }
        if (state.pass !== this.#lastPassShown) {
          this.#lastPassShown = state.pass;
          this.#emit('pass', { pass: state.pass });
        }
      });
    }

    // The recording asked by recordingBytes(); a copy, as the module's memory
    // is not the page's to keep.
    #deliver(bytes, what) {
      if (what === SAVE) this.#deliveries.shift()?.resolve(new Uint8Array(bytes));
    }

    // What stops the element for good, said inside it: `why` has the error
    // event's kind (attribute, session, refused, stopped, missing,
    // unreachable, damaged, unsupported), the file at fault and the exit code.
    #fail(text, why) {
      if (this.#state === 'destroyed' || this.#state === 'failed') return;
      this.#state = 'failed';
      const { message, canvas, console: rows } = this.#nodes;
      message.textContent = text;
      message.hidden = false;
      canvas.hidden = true;
      rows.hidden = true;
      this.dataset.mode = 'failed';
      const exitCode = why.exitCode ?? null;
      if (exitCode !== null) this.dataset.exitCode = exitCode;
      const line = text.match(/^[^:\n]*:(\d+):/);
      const detail = { message: text, line: line ? Number(line[1]) : null, fatal: true, kind: why.kind, exitCode, file: why.file ?? '', cause: why.cause ?? '' };
      this.#readyReject?.(Object.assign(new Error(text), detail));
      this.#readyResolve = null;
      this.#readyReject = null;
      this.#opening?.reject(new Error(text));
      this.#opening = null;
      for (const delivery of this.#deliveries.splice(0)) delivery.reject(new Error(text));
      this.#emit('mode', { mode: 'failed' });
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

    // The picture fitted into the element (desktop-look.js).
    #fit() {
      fitPicture(this.#nodes, {
        scale: Number.parseInt(this.getAttribute('scale'), 10),
        tall: this.getAttribute('aspect') === '4:3',
        contain: this.getAttribute('fit') === 'contain',
      });
    }

    // The bar (desktop-bar.js), drawn from the player's state.
    // Only when what it shows changed: a live desktop's pass is not among it.
    #drawBar() {
      const { player, passes, played, speed } = { ...this.state, passes: this.#shown.passes };
      const view = {
        controls: this.getAttribute('controls') ?? 'player',
        running: this.#state === 'running',
        session: this.#isSession() || (this.hasAttribute('session') && this.#shown.passes > 0),
        state: { player, passes, played, speed },
        keepTab: this.hasAttribute('tab-to-desktop'),
        focused: this.shadowRoot.activeElement === this.#nodes.canvas,
      };
      const drawn = JSON.stringify(view);
      if (drawn === this.#barDrawn) return;
      this.#barDrawn = drawn;
      this.#bar.draw(view);
      // (Not from the constructor, which may not set the element's attributes.)
      if (this.#state !== 'idle' && this.dataset.player !== player) this.dataset.player = player;
    }

    // Input. -----------------------------------------------------------------

    // Mouse, pen and touch on the canvas, and the keys while it has the focus,
    // as on the page; the touch mode is the touch attribute's, else as the
    // primary pointer suits. The user's input reaches the shell live or taken
    // over; while a session plays, a press only takes the focus, and the
    // player's keys go to the player from anywhere in the element.
    #attachInput() {
      const { canvas, stage } = this.#nodes;
      const input = this.#input;
      input.onPass = () => this.#livePass();
      const graphics = () => this.dataset.mode === 'graphics';
      const userInput = () => this.#takesUserInput();
      const touchMode = () => {
        const asked = this.getAttribute('touch');
        if (asked === 'direct' || asked === 'touchpad') return asked;
        return matchMedia('(pointer: coarse)').matches ? 'touchpad' : 'direct';
      };
      // A click does not scroll the page.
      this.#cleanups.push(attachPointer(input, { canvas, stage, touchMode, graphics, takes: userInput, focusOptions: { preventScroll: true } }));
      // Tab moves the focus on, unless the user asked (live) for Tab to go to
      // the desktop; then F6 leaves it: `leave` tells the page, and the focus
      // goes to the Tab button if the bar shows, else off the desktop.
      this.#cleanups.push(
        attachKeyboard(canvas, {
          keys: input.keys,
          tabToDesktop: () => this.hasAttribute('tab-to-desktop') && userInput(),
          leave: () => {
            this.#emit('leave', {});
            if (this.shadowRoot.activeElement !== canvas) return;
            if (!this.#bar.focusTab()) canvas.blur();
          },
          takes: () => userInput() && graphics(),
        }),
      );
      const playerKey = (e) => {
        if (e.ctrlKey || e.altKey || e.metaKey) return;
        const target = e.composedPath()[0];
        if (target instanceof Element && target.matches('input:not([type=range])')) return;
        // Space and Enter press a focused button.
        if ((e.key === ' ' || e.key === 'Enter') && target instanceof Element && target.closest('button')) return;
        if (!this.isPlayerKey(e.key)) return;
        e.preventDefault();
        e.stopPropagation();
        this.#command(KEY, 0, e.key);
      };
      this.shadowRoot.addEventListener('keydown', playerKey, true);
      // The note shows while the desktop has the focus and Tab is its own.
      const drawBar = () => this.#drawBar();
      canvas.addEventListener('focus', drawBar);
      canvas.addEventListener('blur', drawBar);
      this.#cleanups.push(() => {
        this.shadowRoot.removeEventListener('keydown', playerKey, true);
        canvas.removeEventListener('focus', drawBar);
        canvas.removeEventListener('blur', drawBar);
      });
    }
  }

  // Makes a desktop in `element` (a <fexos-desktop>, or any element to put a
  // new one into) with options named as the attributes, and resolves once it
  // runs.
  async function createDesktop(element, options = {}) {
    if (!(element instanceof Element)) throw new TypeError('createDesktop needs an element to put the desktop in');
    if (!customElements.get('fexos-desktop')) define();
    const desktop = element instanceof FexosDesktop ? element : document.createElement('fexos-desktop');
    for (const [name, value] of Object.entries(options)) {
      if (value === false || value === null || value === undefined) desktop.removeAttribute(name);
      else desktop.setAttribute(name, value === true ? '' : String(value));
    }
    if (desktop !== element) element.appendChild(desktop);
    return desktop.ready;
  }

  // Defines <fexos-desktop>, its files (fexos.js, fexos.wasm) found beside
  // `address` (by default this script's own).
  function define(address) {
    if (!base) base = new URL('./', address ?? SCRIPT ?? document.baseURI);
    if (!customElements.get('fexos-desktop')) customElements.define('fexos-desktop', FexosDesktop);
  }

  globalThis.FexosEmbed = { FexosDesktop, createDesktop, define, passOf };
})();
