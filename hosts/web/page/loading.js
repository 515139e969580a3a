// Loading the shell: fexos.js, then fexos.wasm with its progress shown, and a
// message on the page in plain words for whatever stops it: no WebAssembly
// in the browser, a file missing or broken, no network. Opened from the disk
// (file://), where the browser refuses to fetch the wasm, it comes from
// fexos-wasm.js instead: the same bytes in a script, which a page from the
// disk may load.
'use strict';

(function () {
  // A file the page needs is missing or damaged: index.html has said which.
  if (window.fexosSite?.broken?.needed) return;
  const progress = document.getElementById('progress');
  const loading = document.getElementById('loading');

  function fail(text) {
    const message = document.getElementById('message');
    message.textContent = text;
    message.hidden = false;
    document.body.dataset.mode = 'failed';
  }

  // Gone once the console or a failure shows, also without the style sheet.
  new MutationObserver(() => {
    loading.hidden = document.body.dataset.mode !== 'loading';
  }).observe(document.body, { attributes: true, attributeFilter: ['data-mode'] });

  // A script of the site's, added at the end of the page; rejects when the
  // browser cannot load it.
  function loadScript(name) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = name;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${name} cannot be loaded`));
      document.body.appendChild(script);
    });
  }

  // The response's body, counted into the progress bar as it arrives.
  function counted(response) {
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (total > 0) progress.max = total;
    let received = 0;
    const reader = response.body.getReader();
    const body = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          controller.close();
          return;
        }
        received += value.length;
        if (total > 0) progress.value = received;
        controller.enqueue(value);
      },
    });
    return new Response(body, { headers: { 'Content-Type': 'application/wasm' } });
  }

  async function wasmFromServer(imports) {
    let response;
    try {
      response = await fetch('fexos.wasm', { credentials: 'same-origin' });
    } catch (error) {
      throw new Error(`fexos.wasm could not be fetched (${error.message}): check the connection and reload the page.`);
    }
    if (!response.ok) {
      throw new Error(
        `fexos.wasm is missing from the site (HTTP ${response.status}): the page needs every file of build-web/site beside index.html.`,
      );
    }
    try {
      return await WebAssembly.instantiateStreaming(counted(response), imports);
    } catch (error) {
      throw new Error(`fexos.wasm is damaged and cannot run (${await compileError(error)}): build the site again and copy all of it.`);
    }
  }

  // Why the wasm cannot run: a streaming compile may say "out of memory" for
  // a file cut short (Firefox), where a compile of the same bytes says what is wrong.
  async function compileError(streamed) {
    try {
      const bytes = await (await fetch('fexos.wasm', { credentials: 'same-origin' })).arrayBuffer();
      await WebAssembly.compile(bytes);
    } catch (error) {
      return error.message;
    }
    return streamed.message;
  }

  async function wasmFromDisk(imports) {
    try {
      await loadScript('fexos-wasm.js');
    } catch {
      throw new Error('Opened from the disk, the page needs fexos-wasm.js beside index.html; copy all of build-web/site.');
    }
    let text;
    try {
      text = atob(window.fexosWasm);
    } catch {
      throw new Error('fexos-wasm.js is damaged (its wasm is cut short or changed): build the site again and copy all of it.');
    }
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    progress.max = progress.value = bytes.length;
    try {
      return await WebAssembly.instantiate(bytes, imports);
    } catch (error) {
      throw new Error(`fexos-wasm.js is damaged and cannot run (${error.message}): build the site again and copy all of it.`);
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which FEX OS needs: open the page in a current Firefox, Chrome, Edge or Safari.');
    return;
  }

  // The shell's own loader calls this instead of fetching the wasm itself.
  Module.instantiateWasm = (imports, receive) => {
    const fromDisk = window.location.protocol === 'file:';
    (fromDisk ? wasmFromDisk(imports) : wasmFromServer(imports)).then(
      (result) => receive(result.instance),
      (error) => fail(error.message),
    );
    return {};
  };
  // The module cannot go on after this: Start again loads a fresh page.
  Module.onAbort = (what) => {
    if (document.body.dataset.mode === 'failed') return;
    const why = what === undefined || String(what).trim() === '' ? 'it gave no reason (most often, the browser had no more memory to give it)' : what;
    fail(`FEX OS stopped: ${String(why).replace(/\.$/, '')}. Start again loads it afresh.`);
    document.getElementById('restart').hidden = false;
  };
  // fexos.js defines createFexosModule; the page's instance is Module itself.
  // What stops it is said by fail, through onAbort, not by the promise.
  loadScript('fexos.js').then(
    () => createFexosModule(Module).catch(() => {}),
    () => window.fexosSite?.say('fexos.js is missing from the site: the page needs every file of build-web/site beside index.html.', true),
  );
})();
