// Loading the shell: <fexos-desktop> loads fexos.js and fexos.wasm (from
// fexos-wasm.js, the same bytes in a script, on a page opened from the
// disk); this shows the wasm's progress, and says in the page's words, with
// what to do, whatever stops it: no WebAssembly in the browser, a file
// missing or broken, no network, a refused option, the module stopping.
// Last, it starts the desktop, with the address's session if there is one.
'use strict';

(function () {
  // A file the page needs is missing or damaged: index.html has said which.
  if (window.fexosSite?.broken?.needed) return;
  const desktop = document.getElementById('desktop');
  const progress = document.getElementById('progress');
  const loading = document.getElementById('loading');
  const message = document.getElementById('message');

  // Gone once the console or a failure shows, also without the style sheet.
  new MutationObserver(() => {
    loading.hidden = document.body.dataset.mode !== 'loading';
  }).observe(document.body, { attributes: true, attributeFilter: ['data-mode'] });

  desktop.addEventListener('progress', (e) => {
    const { loaded, total } = e.detail;
    if (total > 0) {
      progress.max = total;
      progress.value = loaded;
    }
  });

  function said(detail) {
    const { file, kind, cause } = detail;
    if (kind === 'unsupported') return 'This browser cannot run WebAssembly, which FEX OS needs: open the page in a current Firefox, Chrome, Edge or Safari.';
    if (kind === 'stopped') return `${detail.message} Start again loads it afresh.`;
    if (file === 'fexos-wasm.js' && kind === 'missing') return 'Opened from the disk, the page needs fexos-wasm.js beside index.html; copy all of build-web/site.';
    if (kind === 'missing') return `${file} is missing from the site${cause ? ` (${cause})` : ''}: the page needs every file of build-web/site beside index.html.`;
    if (kind === 'unreachable') return `${file} could not be fetched (${cause}): check the connection and reload the page.`;
    if (kind === 'damaged' && file === 'fexos-wasm.js' && cause === 'its wasm is cut short or changed') return 'fexos-wasm.js is damaged (its wasm is cut short or changed): build the site again and copy all of it.';
    // Without the browser's words (a script that loaded but defined nothing), index.html's have them.
    if (kind === 'damaged' && !cause) return window.fexosSite?.broken?.text ?? `${file} is damaged: build the site again and copy all of it.`;
    if (kind === 'damaged') return `${file} is damaged and cannot run (${cause}): build the site again and copy all of it.`;
    return detail.message;
  }

  // What stops the desktop for good; a refused option is the shell's own
  // refusal (with its exit code), nothing starts.
  desktop.addEventListener('error', (e) => {
    if (!e.detail.fatal) return;
    // Over what index.html said of the same file: this knows more.
    message.textContent = said(e.detail);
    message.hidden = false;
    if (e.detail.kind === 'refused') {
      document.body.dataset.exitCode = e.detail.exitCode;
      document.body.dataset.mode = 'refused';
    } else {
      document.body.dataset.mode = 'failed';
    }
    // The module cannot go on after this: Start again loads a fresh page.
    if (e.detail.kind === 'stopped') document.getElementById('restart').hidden = false;
  });

  // The first run waits for the address's session; one that cannot be read
  // is said (player.js), and the desktop starts live.
  FexosEmbed.define();
  const first = window.fexosPage?.firstSession;
  if (first) desktop.open(first.bytes, first.name).then(() => window.fexosPage.firstOpened(), () => {});
})();
