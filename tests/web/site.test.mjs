// The site as a whole in headless Chromium: opened from the disk, missing or
// broken files, the loading state, offline after one visit, a new build
// replacing the old, and what makes it installable; the disk, offline and
// the new build in Firefox too.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { BROWSERS, Page, describeDifferences, differences, launchBrowser, programOneContent, replay, serve } from './harness.mjs';
import { readPng } from './png.mjs';

const SITE = process.env.FEXOS_SITE;
const REPLAY = process.env.FEXOS_REPLAY;
const NATIVE = process.env.FEXOS_NATIVE_BUILD;
// Installing needs Playwright's Chromium with a profile of its own.
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const { chromium } = createRequire(`${process.env.FEXOS_NODE_MODULES}/`)('playwright-core');
const SOURCE = fileURLToPath(new URL('../..', import.meta.url));

const browsers = {};
const closers = [];

before(async () => {
  assert.ok(SITE && REPLAY && NATIVE, 'FEXOS_SITE, FEXOS_REPLAY and FEXOS_NATIVE_BUILD name the site, fexos-replay and the native build');
  for (const name of BROWSERS) browsers[name] = await launchBrowser(name);
});

after(async () => {
  // The browsers first: a server waits for its open connections to end.
  for (const browser of Object.values(browsers)) await browser.close();
  for (const close of closers) await close();
});

// A copy of the site to change, served on a port of its own.
async function siteCopy(change = () => {}) {
  const folder = mkdtempSync(join(tmpdir(), 'fexos-site-'));
  cpSync(SITE, folder, { recursive: true });
  change(folder);
  const server = await serve(folder);
  closers.push(async () => {
    await server.close();
    rmSync(folder, { recursive: true, force: true });
  });
  return { folder, url: server.url };
}

async function newContext(options = {}, on = 'chromium') {
  return browsers[on].newContext({ viewport: { width: 1000, height: 700 }, ...options });
}

async function open(context, url) {
  const page = new Page(await context.newPage());
  page.errors = [];
  page.page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.page.goto(url);
  return page;
}

async function expectStartUpDesktop(page) {
  await page.waitForDesktop();
  await page.hold();
  const run = await replay(REPLAY, { time: 0, steps: [] });
  const found = differences(await page.canvasRgb(), run.shot.rgb, programOneContent(run.state));
  assert.equal(found.length, 0, describeDifferences(found));
}

describe('opened from the disk', { concurrency: 4 }, () => {
  for (const on of BROWSERS) {
    test(`index.html from file:// runs to the desktop, the pointer and keys as on a server (${on})`, async () => {
      const context = await newContext({}, on);
      const page = await open(context, `file://${SITE}/index.html?time=0`);
      await expectStartUpDesktop(page);
      await page.play(['mouse 150 40', 'down', 'mouse 190 70', 'up', 'key tab']);
      const run = await replay(REPLAY, { time: 0, steps: ['mouse 150 40', 'down', 'mouse 190 70', 'up', 'key tab'] });
      const found = differences(await page.canvasRgb(), run.shot.rgb, programOneContent(run.state));
      assert.equal(found.length, 0, describeDifferences(found));
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

// Each: how the site or the browser is broken, and what the page must say.
const failures = [
  { name: 'fexos.wasm missing', change: (folder) => rmSync(join(folder, 'fexos.wasm')), says: /fexos\.wasm is missing from the site \(HTTP 404\)/ },
  { name: 'fexos.wasm broken', change: (folder) => writeFileSync(join(folder, 'fexos.wasm'), 'not a wasm module'), says: /fexos\.wasm is damaged/ },
  // Firefox's streaming compile calls a cut wasm "out of memory": the page says the compile's own reason.
  { name: 'fexos.wasm cut short', change: (folder) => writeFileSync(join(folder, 'fexos.wasm'), readFileSync(join(SITE, 'fexos.wasm')).subarray(0, 5000)), says: /^fexos\.wasm is damaged and cannot run \((?!.*out of memory).+\)/, firefox: true },
  { name: 'fexos.js missing', change: (folder) => rmSync(join(folder, 'fexos.js')), says: /fexos\.js is missing/ },
  { name: 'a browser without WebAssembly', script: () => delete window.WebAssembly, says: /cannot run WebAssembly/ },
  { name: 'fexos-wasm.js missing from the disk', change: (folder) => rmSync(join(folder, 'fexos-wasm.js')), disk: true, says: /Opened from the disk, the page needs fexos-wasm\.js/ },
  { name: 'fexos.js cut short', change: (folder) => cutShort(folder, 'fexos.js'), says: /^fexos\.js is damaged and cannot run \(.+\): build the site again/, firefox: true },
  { name: 'fexos-wasm.js cut short', change: (folder) => cutShort(folder, 'fexos-wasm.js'), disk: true, says: /^fexos-wasm\.js is damaged .*: build the site again/ },
  { name: 'fexos-wasm.js holding a cut wasm', change: (folder) => cutWasmScript(folder), disk: true, says: /^fexos-wasm\.js is damaged \(its wasm is cut short or changed\)/ },
  ...['page.js', 'player.js', 'input.js', 'loading.js'].map((file) => ({
    name: `${file} missing`,
    change: (folder) => rmSync(join(folder, file)),
    says: new RegExp(`^${file.replace('.', '\\.')} is missing from the site: the page needs every file of build-web/site beside index\\.html\\.$`),
    firefox: file === 'page.js',
  })),
  { name: 'player.js cut short', change: (folder) => cutShort(folder, 'player.js'), says: /^player\.js is damaged and cannot run/ },
];

// A file of the site with its second half gone, as an interrupted copy leaves it.
function cutShort(folder, name) {
  const bytes = readFileSync(join(folder, name));
  writeFileSync(join(folder, name), bytes.subarray(0, bytes.length >> 1));
}

// The wasm's script still a script, its text cut where no base64 can end.
function cutWasmScript(folder) {
  const text = readFileSync(join(folder, 'fexos-wasm.js'), 'latin1');
  const start = text.indexOf("'") + 1;
  writeFileSync(join(folder, 'fexos-wasm.js'), `${text.slice(0, start + 4001)}';\n`);
}

describe('what stops the page is said on it', { concurrency: 4 }, () => {
  for (const failure of failures) {
    for (const on of failure.firefox ? BROWSERS : ['chromium']) {
      test(`${failure.name} (${on})`, async () => {
        const site = await siteCopy(failure.change);
        const context = await newContext(on === 'chromium' ? { serviceWorkers: 'block' } : {}, on);
        if (failure.script) await context.addInitScript(failure.script);
        const page = await open(context, failure.disk ? `file://${site.folder}/index.html` : site.url);
        await page.page.waitForFunction(() => document.body.dataset.mode === 'failed', null, { timeout: 15000 });
        const message = await page.page.textContent('#message');
        assert.match(message, failure.says);
        for (const [selector, shows] of [['#message', true], ['#loading', false]]) {
          assert.equal(await page.page.isVisible(selector), shows, selector);
        }
        assert.equal((await page.shown()).screen, false, 'the desktop\'s canvas');
        await context.close();
      });
    }
  }
});

test('without its style sheet the page says which file is missing, and the desktop runs with no "Loading" over it', async () => {
  const site = await siteCopy((folder) => rmSync(join(folder, 'fexos.css')));
  const context = await newContext({ serviceWorkers: 'block' });
  const page = await open(context, `${site.url}?time=0`);
  await page.waitForDesktop();
  assert.equal(await page.page.textContent('#message'), 'fexos.css is missing from the site: the page needs every file of build-web/site beside index.html.');
  assert.equal(await page.page.isVisible('#loading'), false);
  await context.close();
});

describe('loading', () => {
  test('shows that it loads, with the wasm counted as it arrives, until the console', async () => {
    const context = await newContext({ serviceWorkers: 'block' });
    let release;
    const held = new Promise((resolve) => {
      release = resolve;
    });
    await context.route('**/fexos.wasm', async (route) => {
      await held;
      await route.continue();
    });
    const page = await open(context, (await siteCopy()).url + '?time=0');
    await page.page.waitForTimeout(300);
    assert.equal(await page.mode(), 'loading');
    assert.equal(await page.page.isVisible('#loading'), true);
    assert.match(await page.page.textContent('#loading'), /Loading/);
    release();
    await page.page.waitForFunction(() => (document.getElementById('desktop').shadowRoot?.querySelector('[part=console]')?.children[0]?.textContent.trim() ?? '') !== '');
    assert.equal(await page.page.isVisible('#loading'), false);
    const size = readFileSync(join(SITE, 'fexos.wasm')).length;
    assert.deepEqual(await page.page.evaluate(() => [document.getElementById("progress").value, document.getElementById("progress").max]), [size, size]);
    await context.close();
  });
});

// Until the page is under the site's service worker.
const controlled = (page) => page.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });

describe('offline and updates', { concurrency: 2 }, () => {
  for (const on of BROWSERS) {
    test(`after one visit the page opens and runs with no network (${on})`, async () => {
      const site = await siteCopy();
      const context = await newContext({}, on);
      const page = await open(context, `${site.url}?time=0`);
      await page.waitForDesktop();
      await controlled(page);
      await context.setOffline(true);
      await page.page.reload();
      await expectStartUpDesktop(page);
      // A file the site does not have still goes to the network, and fails there.
      assert.equal(await page.page.evaluate(() => fetch('session.replay').then(() => 'fetched', () => 'refused')), 'refused');
      assert.deepEqual(page.errors, []);
      await context.close();
    });

    test(`a new build is fetched whole and offered; the page gets its files only when it takes it (${on})`, async () => {
      const site = await siteCopy();
      const context = await newContext({}, on);
      const page = await open(context, `${site.url}?time=0`);
      await page.waitForDesktop();
      await controlled(page);
      const css = () => page.page.evaluate(() => fetch('fexos.css').then((r) => r.text()));
      const title = () => page.page.evaluate(() => getComputedStyle(document.getElementById('title')).color);
      const before = await css();
      // The rebuild: a changed style sheet, and the service worker made again as the build makes it.
      appendFileSync(join(site.folder, 'fexos.css'), '\n#title { color: rgb(0, 255, 0); }\n');
      await promisify(execFile)('node', [join(SOURCE, 'tools/web/service-worker.mjs'), join(SOURCE, 'hosts/web/page/service-worker.js'), site.folder]);
      await page.page.reload();
      await page.waitForDesktop();
      await page.page.waitForSelector('#update', { state: 'visible', timeout: 15000 });
      // Until the user takes it, the old build, whole.
      assert.equal(await css(), before);
      assert.notEqual(await title(), 'rgb(0, 255, 0)');
      await page.page.click('#update');
      await page.page.waitForFunction(() => getComputedStyle(document.getElementById('title')).color === 'rgb(0, 255, 0)', null, { timeout: 15000 });
      await page.waitForDesktop();
      assert.notEqual(await css(), before);
      assert.equal(await page.page.isVisible('#update'), false);
      // Offline, the new build is the one kept.
      await context.setOffline(true);
      await page.page.reload();
      await page.waitForDesktop();
      assert.equal(await title(), 'rgb(0, 255, 0)');
      await context.close();
    });
  }
});

test('an open page looks for a new build when it is shown again, without a reload', async () => {
  const site = await siteCopy();
  const context = await newContext();
  const page = await open(context, `${site.url}?time=0`);
  await page.waitForDesktop();
  await controlled(page);
  // Opened again under the site's worker, as a page a user keeps open is.
  await page.page.reload();
  await page.waitForDesktop();
  appendFileSync(join(site.folder, 'fexos.css'), '\n#title { color: rgb(0, 0, 255); }\n');
  await promisify(execFile)('node', [join(SOURCE, 'tools/web/service-worker.mjs'), join(SOURCE, 'hosts/web/page/service-worker.js'), site.folder]);
  // The tab hidden behind another and shown again.
  await page.page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await page.page.waitForSelector('#update', { state: 'visible', timeout: 15000 });
  await context.close();
});

describe('installing', () => {
  test('the browser finds the page installable: a manifest, its icons, a service worker', async () => {
    const site = await siteCopy();
    // A profile of its own: the browser installs nothing from a private (incognito) context.
    const profile = mkdtempSync(join(tmpdir(), 'fexos-profile-'));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM,
      args: ['--no-sandbox', '--disable-gpu'],
      viewport: { width: 1000, height: 700 },
    });
    closers.push(async () => rmSync(profile, { recursive: true, force: true }));
    const page = await open(context, site.url);
    await page.waitForDesktop();
    await controlled(page);
    const cdp = await context.newCDPSession(page.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(readFileSync(join(SITE, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.name, 'FEX OS V0.1');
    assert.deepEqual(
      manifest.icons.map((icon) => [icon.src, icon.sizes]),
      [
        ['icon-192.png', '192x192'],
        ['icon-512.png', '512x512'],
      ],
    );
    await context.close();
  });

  test('the icons are the project icon scaled by whole factors, nearest neighbour, centred on transparency', () => {
    const cut = readPng(readFileSync(join(NATIVE, 'share/icons/hicolor/48x48/apps/fexos.png')));
    for (const [size, factor] of [
      [192, 4],
      [512, 10],
    ]) {
      const icon = readPng(readFileSync(join(SITE, `icon-${size}.png`)));
      assert.deepEqual([icon.width, icon.height], [size, size]);
      const margin = (size - 48 * factor) / 2;
      let wrong = 0;
      for (let y = 0; y < size; y++) {
        for (let x = 0; x < size; x++) {
          const i = y * size + x;
          const [u, v] = [x - margin, y - margin];
          const inside = u >= 0 && v >= 0 && u < 48 * factor && v < 48 * factor;
          if (!inside) {
            if (icon.alpha[i] !== 0) wrong++;
            continue;
          }
          const c = Math.floor(v / factor) * 48 + Math.floor(u / factor);
          if (icon.alpha[i] !== 255 || !icon.rgb.subarray(i * 3, i * 3 + 3).equals(cut.rgb.subarray(c * 3, c * 3 + 3))) wrong++;
        }
      }
      assert.equal(wrong, 0, `${wrong} pixels of the ${size}-pixel icon`);
    }
  });
});
