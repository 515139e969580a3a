// Loading the shell: fexos.js, then fexos.wasm with its progress shown, and a
// message on the page in plain words for whatever stops it: no WebAssembly
// in the browser, a file missing or broken, no network. Opened from the disk
// (file://), where the browser refuses to fetch the wasm, it comes from
// fexos-wasm.js instead: the same bytes in a script, which a page from the
// disk may load.
'use strict';

(function () {
  const progress = document.getElementById('progress');

  function fail(text) {
    const message = document.getElementById('message');
    message.textContent = text;
    message.hidden = false;
    document.body.dataset.mode = 'failed';
  }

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
      throw new Error(`fexos.wasm is damaged and cannot run (${error.message}): build the site again and copy all of it.`);
    }
  }

  async function wasmFromDisk(imports) {
    try {
      await loadScript('fexos-wasm.js');
    } catch {
      throw new Error('Opened from the disk, the page needs fexos-wasm.js beside index.html; copy all of build-web/site.');
    }
    const text = atob(window.fexosWasm);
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
  Module.onAbort = (what) => {
    if (document.body.dataset.mode !== 'failed') fail(`FEX OS stopped: ${what}`);
  };
  // fexos.js defines createFexosModule; the page's instance is Module itself.
  // What stops it is said by fail, through onAbort, not by the promise.
  loadScript('fexos.js').then(
    () => createFexosModule(Module).catch(() => {}),
    () => fail('fexos.js is missing from the site: the page needs every file of build-web/site beside index.html.'),
  );
})();
