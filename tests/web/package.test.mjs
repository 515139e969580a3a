// The npm package as a user takes it: `npm install ./fexos-web-VERSION.tgz`
// into a folder of its own, from the file only, and a page that imports the
// element from node_modules through an import map, no bundler, in Chromium.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { differences, describeDifferences, launchBrowser, programOneContent, replay, rgbOf, serve } from './harness.mjs';

const PACKAGE = process.env.FEXOS_PACKAGE;
const REPLAY = process.env.FEXOS_REPLAY;
const SOURCE = fileURLToPath(new URL('../..', import.meta.url));
const VERSION = readFileSync(join(SOURCE, 'CMakeLists.txt'), 'utf8').match(/project\(fexos VERSION (\S+)/)[1];
const run = promisify(execFile);

let folder;
let server;
let browser;

before(async () => {
  assert.ok(PACKAGE && REPLAY, 'FEXOS_PACKAGE and FEXOS_REPLAY name the npm package and fexos-replay');
  folder = mkdtempSync(join(tmpdir(), 'fexos-npm-user-'));
  writeFileSync(join(folder, 'package.json'), JSON.stringify({ name: 'a-user', private: true }));
  copyFileSync(PACKAGE, join(folder, basename(PACKAGE)));
  // Offline: a package with no dependencies installs from its file alone, with
  // an empty cache and a registry that is not there, so nothing else can help.
  const alone = { ...process.env, npm_config_cache: join(folder, '.npm-cache'), npm_config_registry: 'http://127.0.0.1:9/' };
  await run('npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error', `./${basename(PACKAGE)}`], { cwd: folder, env: alone });
  writeFileSync(
    join(folder, 'index.html'),
    `<!doctype html><html><head><meta charset="utf-8">
    <script type="importmap">{ "imports": { "fexos-web": "/node_modules/fexos-web/fexos-embed.js" } }</script>
    <script type="module">
      import { createDesktop } from 'fexos-web';
      window.made = createDesktop(document.getElementById('here'), { time: 0, id: 'd' }).then((d) => d.localName);
    </script></head><body><div id="here"></div></body></html>`,
  );
  server = await serve(folder);
  browser = await launchBrowser('chromium');
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test('the package is the project\'s version, its files only, with no dependencies', async () => {
  assert.equal(basename(PACKAGE), `fexos-web-${VERSION}.tgz`);
  const installed = join(folder, 'node_modules', 'fexos-web');
  const manifest = JSON.parse(readFileSync(join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.version, VERSION);
  assert.equal(manifest.dependencies, undefined);
  assert.equal(manifest.exports['.'].default, './fexos-embed.js');
  assert.equal(manifest.types, './fexos-embed.d.ts');
  assert.deepEqual(readdirSync(installed).sort(), ['LICENSE', 'README.md', 'desktop-bar.js', 'desktop-load.js', 'desktop-look.js', 'fexos-desktop.js', 'fexos-embed.d.ts', 'fexos-embed.js', 'fexos.js', 'fexos.wasm', 'input.js', 'package.json']);
  assert.deepEqual(readFileSync(join(installed, 'LICENSE')), readFileSync(join(SOURCE, 'LICENSE')));
  // A page only reads them: none is executable (emcc leaves the wasm so).
  for (const file of readdirSync(installed)) assert.equal(statSync(join(installed, file)).mode & 0o111, 0, `${file} is executable`);
});

test('a page imports the element from node_modules with an import map and shows the desktop', async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(server.url);
  assert.equal(await page.evaluate(() => window.made), 'fexos-desktop');
  await page.waitForFunction(() => document.getElementById('d').dataset.mode === 'graphics' && document.getElementById('d').pass > 6, null, { timeout: 15000 });
  const rgba = await page.evaluate(() => Array.from(document.getElementById('d').shadowRoot.querySelector('canvas').getContext('2d').getImageData(0, 0, 320, 200).data));
  const expected = await replay(REPLAY, { time: 0, steps: [] });
  const found = differences(rgbOf(rgba), expected.shot.rgb, programOneContent(expected.state));
  assert.equal(found.length, 0, describeDifferences(found));
  assert.deepEqual(errors, []);
  await context.close();
});
