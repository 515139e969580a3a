// What <fexos-desktop> loads, once a document for all its elements: fexos.js
// (which defines createFexosModule), fexos.wasm compiled, with its bytes
// counted as they arrive, and a session's bytes read no further than the
// module takes. Opened from the disk (file://), where a browser fetches
// nothing, the wasm comes from fexos-wasm.js: the same bytes in a script.
// Like input.js, a classic script and a module at once (a page from the disk
// loads no modules), with nothing at the top level but globalThis.FexosLoad.
//
// A failure is an Error with `file` (the file at fault), `kind` (missing,
// unreachable, damaged, unsupported) and `cause` (the browser's own words),
// so that a page can say it in its own words; its message says it plainly.
'use strict';

(function () {
  if (globalThis.FexosLoad) return;

  const PASSES_PER_SECOND = 70;
  // The module refuses a longer script (script/ReplayScript.h, kMaxScriptBytes).
  const MAX_SESSION_BYTES = 64 * 1024 * 1024;

  function failure(message, file, kind, cause = '') {
    return Object.assign(new Error(message), { file, kind, cause });
  }

  // A classic script of the site's; rejects when the browser cannot load it.
  function loadScript(address) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = address;
      script.onload = resolve;
      script.onerror = () => reject(new Error('not loaded'));
      document.head.appendChild(script);
    });
  }

  // fexos.js beside `base`. A failure is not kept, so that a later element tries again.
  let factory = null;
  function moduleFactory(base) {
    if (factory) return factory;
    factory = (async () => {
      if (typeof globalThis.createFexosModule === 'function') return globalThis.createFexosModule;
      const address = new URL('fexos.js', base).href;
      try {
        await loadScript(address);
      } catch {
        throw failure(`${address} cannot be loaded: fexos.js belongs beside fexos-embed.js`, 'fexos.js', 'missing');
      }
      if (typeof globalThis.createFexosModule !== 'function') throw failure(`${address} is not FEX OS's fexos.js`, 'fexos.js', 'damaged');
      return globalThis.createFexosModule;
    })();
    factory.catch(() => {
      factory = null;
    });
    return factory;
  }

  // Whoever waits for the wasm hears of its bytes as they arrive: (loaded, total).
  const progressHeard = new Set();
  function progress(loaded, total) {
    for (const heard of progressHeard) heard(loaded, total);
  }

  async function compile(bytes, file) {
    try {
      return await WebAssembly.compile(bytes);
    } catch (error) {
      throw failure(`${file} is damaged and cannot run (${error.message})`, file, 'damaged', error.message);
    }
  }

  // Compiled from its bytes, so that a server that does not say
  // application/wasm still works, and a file cut short says what is wrong.
  async function wasmFromServer(base) {
    const address = new URL('fexos.wasm', base);
    let response;
    try {
      response = await fetch(address, { credentials: 'same-origin' });
    } catch (error) {
      throw failure(`${address} could not be fetched (${error.message})`, 'fexos.wasm', 'unreachable', error.message);
    }
    if (!response.ok) {
      throw failure(`${address} could not be fetched: the server answered ${response.status}`, 'fexos.wasm', 'missing', `HTTP ${response.status}`);
    }
    const total = Number(response.headers.get('Content-Length')) || 0;
    const chunks = [];
    let loaded = 0;
    try {
      for (const reader = response.body.getReader(); ;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        loaded += value.byteLength;
        progress(loaded, total);
      }
    } catch (error) {
      throw failure(`${address} could not be fetched whole (${error.message})`, 'fexos.wasm', 'unreachable', error.message);
    }
    return compile(joined(chunks, loaded), 'fexos.wasm');
  }

  async function wasmFromDisk(base) {
    const address = new URL('fexos-wasm.js', base).href;
    try {
      await loadScript(address);
    } catch {
      throw failure(`${address} cannot be loaded: opened from the disk, fexos-wasm.js belongs beside fexos-embed.js`, 'fexos-wasm.js', 'missing');
    }
    let text;
    try {
      text = atob(globalThis.fexosWasm);
    } catch {
      throw failure(`${address} is damaged (its wasm is cut short or changed)`, 'fexos-wasm.js', 'damaged', 'its wasm is cut short or changed');
    }
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    progress(bytes.length, bytes.length);
    return compile(bytes, 'fexos-wasm.js');
  }

  // fexos.wasm compiled once a document; each element instantiates it anew.
  let compiled = null;
  function wasmModule(base, onProgress) {
    if (onProgress) progressHeard.add(onProgress);
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
      return Promise.reject(failure('This browser cannot run WebAssembly, which FEX OS needs: open it in a current Firefox, Chrome, Edge or Safari.', '', 'unsupported'));
    }
    if (!compiled) {
      compiled = new URL(base).protocol === 'file:' ? wasmFromDisk(base) : wasmFromServer(base);
      compiled.catch(() => {
        compiled = null;
      });
    }
    return compiled.finally(() => progressHeard.delete(onProgress));
  }

  function joined(chunks, size) {
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.byteLength;
    }
    return bytes;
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
    return joined(chunks, size);
  }

  // Bytes, a Blob or text as a session's bytes, no longer than the module
  // takes; one longer is refused in fexos-replay's words.
  const tooLong = (name) => new Error(`cannot read ${name}: it is longer than ${MAX_SESSION_BYTES / 1024 / 1024} MiB`);
  async function sessionBytes(source, name) {
    let bytes;
    if (source instanceof Uint8Array) bytes = source;
    else if (source instanceof ArrayBuffer) bytes = new Uint8Array(source);
    else if (ArrayBuffer.isView(source)) bytes = new Uint8Array(source.buffer, source.byteOffset, source.byteLength);
    else if (typeof source === 'string') bytes = new TextEncoder().encode(source);
    else if (source instanceof Blob) {
      if (source.size > MAX_SESSION_BYTES) throw tooLong(name);
      bytes = new Uint8Array(await source.arrayBuffer());
    } else throw new TypeError('a session is bytes, a Blob or text');
    if (bytes.byteLength > MAX_SESSION_BYTES) throw tooLong(name);
    return bytes;
  }

  // A session as a link's #session= holds it: deflated, in base64url.
  async function linkFragment(bytes) {
    const packed = new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'))).arrayBuffer());
    let binary = '';
    for (let i = 0; i < packed.length; i += 0x8000) binary += String.fromCharCode(...packed.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // "PASS" or "m:ss.s" (or "s.s") as a pass; null when it is neither, or a
  // pass no number holds exactly (a page's "99999999999999999999").
  function passOf(text) {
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

  // A pass count as m:ss.s.
  function clock(passes) {
    const tenths = Math.floor((passes * 10) / PASSES_PER_SECOND);
    const seconds = ((tenths % 600) / 10).toFixed(1).padStart(4, '0');
    return `${Math.floor(tenths / 600)}:${seconds}`;
  }

  globalThis.FexosLoad = { moduleFactory, wasmModule, readCapped, sessionBytes, joined, linkFragment, passOf, clock, MAX_SESSION_BYTES };
})();
