// The site's embed.html as it is served: its two elements, the living desktop
// played on a loop from the site's own living-desktop.replay and a live
// desktop, each what fexos-replay shows; the README's picture of it
// (docs/web/embed.png) is taken here.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { HEIGHT, WIDTH, describeDifferences, differences, launchBrowser, programOneContent, replay, rgbOf, serve, sessionShot } from './harness.mjs';

const SITE = process.env.FEXOS_SITE;
const REPLAY = process.env.FEXOS_REPLAY;
const OUT = process.env.FEXOS_WEB_TEST_OUT;

let server;
let browser;

before(async () => {
  assert.ok(SITE && REPLAY, 'FEXOS_SITE and FEXOS_REPLAY name the built site and fexos-replay');
  server = await serve(SITE);
  browser = await launchBrowser('chromium');
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The element's canvas as RGB, 320 x 200.
async function canvasRgb(page, id) {
  const rgba = await page.evaluate(
    ({ id, width, height }) => Array.from(document.getElementById(id).shadowRoot.querySelector('canvas').getContext('2d').getImageData(0, 0, width, height).data),
    { id, width: WIDTH, height: HEIGHT },
  );
  return rgbOf(rgba);
}

test('embed.html plays the living desktop beside a live one, each as fexos-replay shows it', async () => {
  // Wide enough for both at scale 2, as the README shows them.
  const context = await browser.newContext({ viewport: { width: 1360, height: 640 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('response', (response) => {
    if (!response.ok() && !response.url().endsWith('/favicon.ico')) errors.push(`${response.status()} ${response.url()}`);
  });
  await page.goto(`${server.url}embed.html`);
  // The session plays from its start at once; the live one starts up.
  await page.waitForFunction(
    () => {
      const [played, live] = ['played', 'live'].map((id) => document.getElementById(id));
      return played.dataset.player === 'playing' && played.pass > 200 && live.dataset.mode === 'graphics';
    },
    null,
    { timeout: 20000 },
  );
  const scales = await page.evaluate(() => ['played', 'live'].map((id) => document.getElementById(id).shadowRoot.querySelector('canvas').dataset.scale));
  assert.deepEqual(scales, ['2', '2']);
  if (OUT) {
    mkdirSync(OUT, { recursive: true });
    await page.screenshot({ path: join(OUT, 'embed.png') });
  }

  // Paused, the session's picture is the replay's at that pass.
  await page.evaluate(() => document.getElementById('played').pause());
  await page.waitForFunction(() => document.getElementById('played').dataset.player === 'paused');
  const pass = await page.evaluate(() => document.getElementById('played').pass);
  const session = readFileSync(join(SITE, 'living-desktop.replay'));
  const found = differences(await canvasRgb(page, 'played'), await sessionShot(REPLAY, session, pass));
  assert.equal(found.length, 0, `played at pass ${pass}: ${describeDifferences(found)}`);

  // The live desktop as started up: its time of day is the clock's, so
  // program 1's lines are left out.
  const expected = await replay(REPLAY, { time: 0, steps: [] });
  const live = differences(await canvasRgb(page, 'live'), expected.shot.rgb, programOneContent(expected.state));
  assert.equal(live.length, 0, `live: ${describeDifferences(live)}`);
  assert.deepEqual(errors, []);
  await context.close();
});
