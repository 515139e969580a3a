// <fexos-desktop> in pages of its own: several on one page, each its own
// module instance, pictures against fexos-replay's, focus and Tab, no passes
// out of view, the poster, destroy, failures shown inside, and the page's
// styles kept out, a page's hostile values; what our own page asks of it
// (sessions opened in a running desktop, fitted into a box, Tab given to the
// desktop, the player's keys, a step back, a page opened from the disk); the
// main cases in Chromium and Firefox.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import {
  BROWSERS,
  HEIGHT,
  WIDTH,
  describeDifferences,
  differences,
  keepPictures,
  launchBrowser,
  programOneContent,
  replay,
  rgbOf,
  serve,
  sessionShot,
} from './harness.mjs';
import { readPng } from './png.mjs';

const SITE = process.env.FEXOS_SITE;
const REPLAY = process.env.FEXOS_REPLAY;
const OUT = process.env.FEXOS_WEB_TEST_OUT;
const HERE = new URL('.', import.meta.url).pathname;
const NATIVE = readFileSync(join(HERE, 'sessions', 'native.replay'));
const REFUSED = Buffer.from('time 5\npass 3\nbogus 1\nmouse 1\n');

// What a page's attributes must give: said inside the element (a message
// and an error event), or what the element does with them. HOSTILE/ is a
// server of answers longer than the module takes.
const MIB = 1024 * 1024;
const HOSTILE_ATTRIBUTES = [
  ['huge-poster', 'session="sessions/native.replay" poster="99999999999999999999"', { said: 'the poster attribute "99999999999999999999" is no pass: a whole number of passes or m:ss.s' }],
  ['unsafe-start', 'session="sessions/native.replay" start="9007199254740993" autoplay', { said: 'the start attribute "9007199254740993" is no pass: a whole number of passes or m:ss.s' }],
  ['clock-start', 'session="sessions/native.replay" start="1:75"', { said: 'the start attribute "1:75" is no pass: a whole number of passes or m:ss.s' }],
  ['exponent-start', 'session="sessions/native.replay" start="1e3"', { said: 'the start attribute "1e3" is no pass: a whole number of passes or m:ss.s' }],
  ['object-speed', 'session="sessions/native.replay" speed="constructor"', { said: 'the speed attribute "constructor" is no speed: 1, 2, 4 or max' }],
  ['fast-speed', 'session="sessions/native.replay" speed="8"', { said: 'the speed attribute "8" is no speed: 1, 2, 4 or max' }],
  ['far-poster', 'session="sessions/native.replay" poster="9999999"', { pass: 463 }],
  ['huge-scale', 'time="0" scale="1000000"', { scale: '16', width: '5120px' }],
  ['long', 'session="HOSTILE/long.replay"', { said: 'cannot read the session HOSTILE/long.replay: it is longer than 64 MiB' }],
  ['endless', 'session="HOSTILE/endless.replay"', { said: 'cannot read the session HOSTILE/endless.replay: it is longer than 64 MiB', read: 64 * MIB }],
];

// What the API must give for a page's arguments, each from pass 100, paused:
// the pass it then shows, or the error it throws (the pass left as it was).
const HOSTILE_CALLS = [
  ['e.step(1e9)', { pass: 463 }],
  ['e.step(-1e9)', { pass: 0 }],
  ['e.step(5)', { pass: 105 }],
  ['e.step(-5)', { pass: 95 }],
  ['e.step(Infinity)', { throws: 'TypeError' }],
  ['e.step(NaN)', { throws: 'TypeError' }],
  ['e.step(1.5)', { throws: 'TypeError' }],
  ["e.step('2')", { throws: 'TypeError' }],
  ['e.seek(1e20)', { pass: 463 }],
  ["e.seek('99999999999999999999')", { throws: 'RangeError' }],
  ["e.seek('1:75')", { throws: 'RangeError' }],
  ['e.seek(Infinity)', { throws: 'RangeError' }],
  ["e.speed = 'constructor'", { throws: 'RangeError' }],
  ["e.speed = '__proto__'", { throws: 'RangeError' }],
  ['e.speed = 3', { throws: 'RangeError' }],
];

// Answers longer than the module takes: one that says so in its
// Content-Length (and sends 1 MiB of it), one without an end (it stops at
// 1 GiB); it notes how much of each was sent before the reader went.
function serveHostile() {
  const sent = {};
  const sockets = new Set();
  const chunk = Buffer.alloc(MIB, 0x20);
  const server = createServer((request, response) => {
    const name = request.url.slice(1);
    sent[name] = { bytes: 0, gone: false };
    request.socket.on('close', () => {
      sent[name].gone = true;
    });
    if (name === 'long.replay') {
      response.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Length': 64 * MIB + 1 });
      response.write(chunk);
      sent[name].bytes = MIB;
      return;
    }
    response.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' });
    const more = () => {
      while (sent[name].bytes < 1024 * MIB && !sent[name].gone) {
        sent[name].bytes += MIB;
        if (!response.write(chunk)) {
          response.once('drain', more);
          return;
        }
      }
      response.end();
    };
    more();
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        sent,
        close: () =>
          new Promise((done) => {
            for (const socket of sockets) socket.destroy();
            server.close(done);
          }),
      });
    });
  });
}

// The test pages: their bodies, each with the element's module.
const PAGES = {
  'two.html': `
    <fexos-desktop id="played" session="sessions/native.replay" autoplay scale="1"></fexos-desktop>
    <fexos-desktop id="live" time="0" scale="2"></fexos-desktop>`,
  'focus.html': `
    <button id="before">before</button>
    <fexos-desktop id="a" time="0" scale="1"></fexos-desktop>
    <fexos-desktop id="b" time="0" scale="1"></fexos-desktop>
    <button id="after">after</button>`,
  'unseen.html': `
    <fexos-desktop id="seen" time="0"></fexos-desktop>
    <div style="height: 4000px"></div>
    <fexos-desktop id="below" time="0"></fexos-desktop>
    <fexos-desktop id="none" time="0" style="display: none"></fexos-desktop>`,
  'poster.html': `<fexos-desktop id="d" session="sessions/native.replay" poster="300" autoplay></fexos-desktop>`,
  'failures.html': `
    <fexos-desktop id="missing" scale="1" session="sessions/missing.replay"></fexos-desktop>
    <fexos-desktop id="refused" scale="1" session="sessions/refused.replay"></fexos-desktop>
    <fexos-desktop id="foreign" scale="1" session="FOREIGN/sessions/native.replay"></fexos-desktop>
    <fexos-desktop id="plays" session="sessions/native.replay" autoplay scale="1"></fexos-desktop>`,
  'plain.html': `<fexos-desktop id="d" session="sessions/native.replay" poster="200" controls="full"></fexos-desktop>`,
  'unset.html': `<style>* { all: unset; } html, body { display: block; } button, canvas, div { color: red; font-size: 40px; }</style>
    <fexos-desktop id="d" session="sessions/native.replay" poster="200" controls="full"></fexos-desktop>`,
  'empty.html': `<div id="holder"></div>`,
  'touch.html': `<fexos-desktop id="d" time="43210" touch="direct" controls="none"></fexos-desktop>`,
  'hostile.html': HOSTILE_ATTRIBUTES.map(([id, attributes]) => `<fexos-desktop id="${id}" ${attributes.includes('scale=') ? '' : 'scale="1" '}${attributes}></fexos-desktop>`).join('\n'),
  'api.html': `<fexos-desktop id="d" session="sessions/native.replay" poster="100"></fexos-desktop>`,
  'open.html': `<fexos-desktop id="d" time="0" scale="1"></fexos-desktop>`,
  'contain.html': `<style>body { margin: 0; }</style>
    <fexos-desktop id="d" session="sessions/native.replay" poster="300" fit="contain" controls="none" style="width: 700px; height: 700px"></fexos-desktop>`,
  'tab.html': `
    <button id="before">before</button>
    <fexos-desktop id="live" time="0" scale="1" controls="none" tab-to-desktop></fexos-desktop>
    <fexos-desktop id="played" session="sessions/native.replay" poster="100" scale="1" controls="none" tab-to-desktop></fexos-desktop>
    <button id="after">after</button>`,
  'keys.html': `
    <fexos-desktop id="a" session="sessions/native.replay" autoplay scale="1" controls="none"></fexos-desktop>
    <fexos-desktop id="b" session="sessions/native.replay" autoplay scale="1" controls="none"></fexos-desktop>`,
};

// A page opened from the disk loads no modules: the element as the classic
// scripts fexos-embed.js imports, in its order, defined by the page.
function diskPage(site) {
  const scripts = [...readFileSync(join(site, 'fexos-embed.js'), 'utf8').matchAll(/^import '\.\/([\w-]+\.js)';$/gm)].map(([, file]) => file);
  assert.ok(scripts.includes('fexos-desktop.js'), `fexos-embed.js imports ${scripts}`);
  return `<!doctype html><html><head><meta charset="utf-8">
    ${scripts.map((file) => `<script src="${file}"></script>`).join('')}
    <script>FexosEmbed.define();</script></head>
    <body><fexos-desktop id="d" time="0" scale="1"></fexos-desktop></body></html>`;
}

let server;
// The test site's folder, for the page opened from the disk.
let siteFolder;
let foreign;
let hostile;
const browsers = {};
const contexts = {};

before(async () => {
  assert.ok(SITE && REPLAY, 'FEXOS_SITE and FEXOS_REPLAY name the site folder and fexos-replay');
  // Another origin, serving the sessions without CORS.
  const elsewhere = mkdtempSync(join(tmpdir(), 'fexos-embed-foreign-'));
  mkdirSync(join(elsewhere, 'sessions'));
  writeFileSync(join(elsewhere, 'sessions', 'native.replay'), NATIVE);
  foreign = await serve(elsewhere);
  hostile = await serveHostile();
  const site = mkdtempSync(join(tmpdir(), 'fexos-embed-site-'));
  cpSync(SITE, site, { recursive: true });
  mkdirSync(join(site, 'sessions'));
  writeFileSync(join(site, 'sessions', 'native.replay'), NATIVE);
  writeFileSync(join(site, 'sessions', 'refused.replay'), REFUSED);
  for (const [name, body] of Object.entries(PAGES)) {
    // Events come before a module script of the page could listen: the page
    // notes them from the start, in capture, on the document.
    const html = `<!doctype html><html><head><meta charset="utf-8">
      <script>window.events = []; for (const type of ['ready', 'pass', 'end', 'takeover', 'error', 'leave']) document.addEventListener(type, (e) => { if (e.target.localName === 'fexos-desktop' && type !== 'pass') window.events.push([e.target.id, type, e.detail]); }, true);</script>
      <script type="module" src="fexos-embed.js"></script></head><body>${body.replace('FOREIGN/', foreign.url).replaceAll('HOSTILE/', hostile.url)}</body></html>`;
    writeFileSync(join(site, name), html);
  }
  writeFileSync(join(site, 'disk.html'), diskPage(site));
  siteFolder = site;
  server = await serve(site);
  for (const name of BROWSERS) {
    browsers[name] = await launchBrowser(name);
    contexts[name] = await browsers[name].newContext({ viewport: { width: 1000, height: 900 }, deviceScaleFactor: 1 });
  }
});

after(async () => {
  for (const browser of Object.values(browsers)) await browser.close();
  await server?.close();
  await foreign?.close();
  await hostile?.close();
});

async function open(name, on = 'chromium', context = contexts[on]) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.goto(`${server.url}${name}`);
  return page;
}

// One element of a page, seen from the test.
class Desktop {
  constructor(page, id) {
    this.page = page;
    this.id = id;
  }

  get(fn, arg) {
    return this.page.evaluate(([id, source, value]) => new Function('d', 'value', `return (${source})(d, value);`)(document.getElementById(id), value), [this.id, fn.toString(), arg]);
  }

  pass() {
    return this.get((d) => d.pass);
  }

  async waitFor(fn, arg, timeout = 20000) {
    await this.page.waitForFunction(([id, source, value]) => new Function('d', 'value', `return (${source})(d, value);`)(document.getElementById(id), value), [this.id, fn.toString(), arg], { timeout });
  }

  async waitForDesktop() {
    await this.waitFor((d) => d?.dataset.mode === 'graphics' && d.pass > 3);
  }

  // At least 60 ms and three of its passes: one reads the input, the next shows it.
  async hold() {
    const start = await this.pass();
    await this.page.waitForTimeout(60);
    await this.waitFor((d, n) => d.pass >= n, start + 3, 10000);
  }

  async canvasBox() {
    return this.get((d) => {
      const r = d.shadowRoot.querySelector('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
  }

  async clientPoint(x, y) {
    const box = await this.canvasBox();
    // Inside the pixel's block, on a whole CSS pixel as WebDriver moves.
    const across = box.width / WIDTH;
    const down = box.height / HEIGHT;
    return { x: box.left + x * across + Math.floor(across / 2), y: box.top + y * down + Math.floor(down / 2) };
  }

  async play(steps) {
    const keys = { tab: 'Tab', esc: 'Escape' };
    for (const step of steps) {
      const [command, ...args] = step.split(/\s+/);
      if (command === 'mouse') {
        const point = await this.clientPoint(Number(args[0]), Number(args[1]));
        await this.page.mouse.move(point.x, point.y);
      } else if (command === 'down') {
        await this.page.mouse.down();
      } else if (command === 'up') {
        await this.page.mouse.up();
      } else {
        await this.page.keyboard.press(keys[args[0]] ?? args[0]);
      }
      await this.hold();
    }
  }

  async rgb() {
    return rgbOf(await this.get((d) => Array.from(d.shadowRoot.querySelector('canvas').getContext('2d').getImageData(0, 0, 320, 200).data)));
  }

  message() {
    return this.get((d) => {
      const message = d.shadowRoot.querySelector('.message');
      return message.hidden ? null : message.textContent;
    });
  }
}

function expectSame(name, actual, expected, leftOut = () => false) {
  const found = differences(actual, expected, leftOut);
  if (found.length > 0) keepPictures(OUT, name, actual, expected);
  assert.equal(found.length, 0, describeDifferences(found));
}

// A session element paused where it is: its canvas against the replay there.
async function expectSessionPicture(name, desktop) {
  await desktop.get((d) => d.pause());
  await desktop.waitFor((d) => d.dataset.player === 'paused');
  await desktop.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const pass = await desktop.pass();
  expectSame(name, await desktop.rgb(), await sessionShot(REPLAY, NATIVE, pass));
  return pass;
}

// A session element paused at `pass`: its canvas against the replay's there.
async function expectPausedAt(name, desktop, pass) {
  await desktop.waitFor((d, n) => d.dataset.player === 'paused' && d.pass === n, pass);
  await desktop.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  expectSame(name, await desktop.rgb(), await sessionShot(REPLAY, NATIVE, pass));
}

// What fexos-replay says of a script it refuses, without its own name.
async function replaySays(bytes, name) {
  const folder = mkdtempSync(join(tmpdir(), 'fexos-embed-refused-'));
  writeFileSync(join(folder, name), bytes);
  return promisify(execFile)(REPLAY, [name], { cwd: folder }).then(
    () => assert.fail(`fexos-replay ran ${name}`),
    (error) => error.stderr.replace(/^fexos-replay: /, '').replace(/\n$/, ''),
  );
}

describe('two desktops on one page', { concurrency: 2 }, () => {
  for (const on of BROWSERS) {
    test(`one plays a session, one is live and driven by mouse and keys, each what fexos-replay shows (${on})`, async () => {
      const page = await open('two.html', on);
      const played = new Desktop(page, 'played');
      const live = new Desktop(page, 'live');
      await live.waitForDesktop();
      const steps = ['mouse 150 40', 'down', 'mouse 190 70', 'up', 'key tab'];
      const playedAtStart = await played.pass();
      await live.play(steps.slice(0, 4));
      const playedBefore = await played.pass();
      const run = await replay(REPLAY, { time: 0, steps: steps.slice(0, 4) });
      expectSame(`two-live-${on}`, await live.rgb(), run.shot.rgb, programOneContent(run.state));
      // The other went on playing meanwhile, and took none of the input.
      assert.ok(playedBefore > playedAtStart, `the session stood at pass ${playedAtStart} while the other took its input`);
      const pass = await expectSessionPicture(`two-played-${on}`, played);
      assert.ok(pass >= playedBefore);
      // Tab leaves the element: the shell sees none.
      await live.play(['key tab']);
      expectSame(`two-live-tab-${on}`, await live.rgb(), run.shot.rgb, programOneContent(run.state));
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('focus', { concurrency: 2 }, () => {
  for (const on of BROWSERS) {
    test(`keys go to the element focused only; it shows the focus; Tab leaves it unless asked to go to the desktop (${on})`, async () => {
      const page = await open('focus.html', on);
      const a = new Desktop(page, 'a');
      const b = new Desktop(page, 'b');
      await a.waitForDesktop();
      await b.waitForDesktop();
      // A click gives the element the keyboard; it shows a focus ring.
      await a.play(['mouse 250 170', 'down', 'up']);
      assert.equal(await a.get((d) => d.shadowRoot.activeElement?.localName), 'canvas');
      assert.notEqual(await a.get((d) => getComputedStyle(d.shadowRoot.querySelector('canvas')).outlineStyle), 'none');
      assert.equal(await b.get((d) => getComputedStyle(d.shadowRoot.querySelector('canvas')).outlineStyle), 'none');
      // Tab moves on, to a's own bar and then to b, and neither shell sees it.
      await page.keyboard.press('Tab');
      await a.hold();
      assert.equal(await a.get((d) => d.shadowRoot.activeElement?.textContent), 'Tab to desktop');
      await page.keyboard.press('Tab');
      await a.hold();
      assert.equal(await page.evaluate(() => document.activeElement.id), 'b');
      const clicked = await replay(REPLAY, { time: 0, steps: ['mouse 250 170', 'down', 'up'] });
      const start = await replay(REPLAY, { time: 0, steps: [] });
      expectSame(`focus-a-${on}`, await a.rgb(), clicked.shot.rgb, programOneContent(clicked.state));
      // Asked, Tab goes to a's desktop: program 1 comes to the front.
      await a.get((d) => [...d.shadowRoot.querySelectorAll('button')].find((button) => button.textContent === 'Tab to desktop').click());
      assert.equal(await a.get((d) => d.shadowRoot.querySelector('.tab-note').hidden), false);
      assert.equal(await a.get((d) => d.shadowRoot.activeElement?.localName), 'canvas');
      await a.play(['key tab']);
      assert.equal(await a.get((d) => d.shadowRoot.activeElement?.localName), 'canvas');
      const tabbed = await replay(REPLAY, { time: 0, steps: ['mouse 250 170', 'down', 'up', 'key tab'] });
      assert.deepEqual(tabbed.state.ZOrderList.slice(0, 2), [1, 2]);
      expectSame(`focus-a-tab-${on}`, await a.rgb(), tabbed.shot.rgb, programOneContent(tabbed.state));
      // F6 leaves it for the button, and the note goes.
      await page.keyboard.press('F6');
      assert.equal(await a.get((d) => d.shadowRoot.activeElement?.textContent), 'Tab to desktop');
      assert.equal(await a.get((d) => d.shadowRoot.querySelector('.tab-note').hidden), true);
      // Esc ends a's run only; b, never focused, runs on as it started.
      await a.get((d) => d.shadowRoot.querySelector('canvas').focus());
      await page.keyboard.press('Escape');
      await a.waitFor((d) => d.dataset.exitCode === '0');
      const bPasses = await b.pass();
      await b.hold();
      assert.ok((await b.pass()) > bPasses);
      assert.equal(await b.get((d) => d.dataset.exitCode), undefined);
      expectSame(`focus-b-${on}`, await b.rgb(), start.shot.rgb, programOneContent(start.state));
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

describe('the element', { concurrency: 4 }, () => {
  test('an element scrolled out of view or not displayed runs no passes until it is seen', async () => {
    const page = await open('unseen.html');
    const seen = new Desktop(page, 'seen');
    const below = new Desktop(page, 'below');
    const none = new Desktop(page, 'none');
    await seen.waitForDesktop();
    // While the one in view runs 30 passes, the others run none.
    await seen.waitFor((d, n) => d.pass > n, (await seen.pass()) + 30);
    assert.equal(await below.pass(), 0);
    assert.equal(await none.pass(), 0);
    await page.evaluate(() => document.getElementById('below').scrollIntoView());
    await below.waitForDesktop();
    assert.equal(await none.pass(), 0);
    assert.equal(await below.get((d) => d.dataset.parked), undefined);
    // Scrolled away again, it parks at its next pass and runs no more.
    await page.evaluate(() => window.scrollTo(0, 0));
    await below.waitFor((d) => d.dataset.parked === '');
    const stopped = await below.pass();
    await seen.hold();
    await seen.hold();
    assert.equal(await below.pass(), stopped);
    assert.equal(await below.get((d) => d.dataset.parked), '');
    await page.close();
  });

  test('a poster shows its pass, paused, before play; reduced motion keeps autoplay from playing', async () => {
    const context = await browsers.chromium.newContext({ viewport: { width: 1000, height: 900 }, reducedMotion: 'reduce' });
    const page = await open('poster.html', 'chromium', context);
    const d = new Desktop(page, 'd');
    await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 300);
    assert.deepEqual(await page.evaluate(() => window.events.filter(([, type]) => type === 'ready').map(([, , detail]) => detail)), [{ pass: 300, passes: 463 }]);
    expectSame('poster', await d.rgb(), await sessionShot(REPLAY, NATIVE, 300));
    // Play starts from the start, not from the poster.
    await d.get((e) => e.play());
    await d.waitFor((e) => e.dataset.player === 'playing');
    assert.ok((await d.pass()) < 300);
    // The API: speed, seek, step, recording, screenshot.
    await d.get((e) => {
      e.speed = 'max';
    });
    await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 463, undefined, 30000);
    assert.equal(await page.evaluate(() => window.events.filter(([, type]) => type === 'end').length), 1);
    await d.get((e) => e.seek('0:02.0'));
    await d.waitFor((e) => e.pass === 140 && e.dataset.player === 'paused');
    await d.get((e) => e.step(1));
    await d.waitFor((e) => e.pass === 141);
    await d.get((e) => e.step(-1));
    await d.waitFor((e) => e.pass === 140 && e.dataset.player === 'paused');
    expectSame('poster-seek', await d.rgb(), await sessionShot(REPLAY, NATIVE, 140));
    const png = await d.get(async (e) => Array.from(new Uint8Array(await (await e.screenshot()).arrayBuffer())));
    const shot = readPng(Buffer.from(png));
    assert.deepEqual([shot.width, shot.height], [320, 200]);
    expectSame('poster-screenshot', shot.rgb, await sessionShot(REPLAY, NATIVE, 140));
    const recording = await d.get((e) => e.recording());
    assert.match(recording, /^# Recorded by the fexos page/);
    await context.close();
  });

  test('a finger drags a title directly, as the mouse does, on a phone', async () => {
    const context = await browsers.chromium.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const page = await open('touch.html', 'chromium', context);
    const d = new Desktop(page, 'd');
    await d.waitForDesktop();
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const at = (x, y) => d.clientPoint(x, y);
    await touch('touchStart', [await at(150, 40)]);
    await d.hold();
    await touch('touchMove', [await at(190, 70)]);
    await d.hold();
    await touch('touchEnd', []);
    await d.hold();
    const steps = ['mouse 150 40', 'down', 'mouse 190 70', 'up'];
    const run = await replay(REPLAY, { time: 43210, steps });
    assert.deepEqual([run.state.Windows[3].DisplayedRect.X1, run.state.Windows[3].DisplayedRect.Y1], [90, 80]);
    expectSame('touch-drag', await d.rgb(), run.shot.rgb, programOneContent(run.state));
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    await context.close();
  });

  test('destroy frees the desktop; a new one made after it runs', async () => {
    const page = await open('empty.html');
    const made = () =>
      page.evaluate(async () => {
        const { createDesktop } = await import('./fexos-embed.js');
        const d = await createDesktop(document.getElementById('holder'), { time: 0, id: 'made' });
        return d.localName;
      });
    assert.equal(await made(), 'fexos-desktop');
    const first = new Desktop(page, 'made');
    await first.waitForDesktop();
    await page.evaluate(() => {
      window.destroyed = document.getElementById('made');
      window.destroyed.destroy();
    });
    assert.equal(await page.evaluate(() => [document.querySelectorAll('fexos-desktop').length, window.destroyed.isConnected]).then(String), '0,false');
    // Its passes stop (the one in flight at most), and its recording is refused.
    const left = await page.evaluate(() => window.destroyed.pass);
    await page.waitForTimeout(200);
    assert.ok((await page.evaluate(() => window.destroyed.pass)) <= left + 1);
    await assert.rejects(page.evaluate(() => window.destroyed.recording()), /not running/);
    assert.equal(await made(), 'fexos-desktop');
    const second = new Desktop(page, 'made');
    await second.waitForDesktop();
    await second.hold();
    const run = await replay(REPLAY, { time: 0, steps: [] });
    expectSame('destroy-then-new', await second.rgb(), run.shot.rgb, programOneContent(run.state));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('a missing session, a refused script and a session another site keeps are said inside their elements; the other plays on', async () => {
    const page = await open('failures.html');
    const plays = new Desktop(page, 'plays');
    for (const id of ['missing', 'refused', 'foreign']) await new Desktop(page, id).waitFor((d) => d.dataset.mode === 'failed');
    assert.match(await new Desktop(page, 'missing').message(), /sessions\/missing\.replay: the server answered 404/);
    assert.match(await new Desktop(page, 'foreign').message(), /Access-Control-Allow-Origin, CORS/);
    // fexos-replay's own words for the script.
    const said = await replaySays(REFUSED, 'refused.replay');
    assert.equal(await new Desktop(page, 'refused').message(), said);
    const errors = await page.evaluate(() => window.events.filter(([, type]) => type === 'error'));
    const { message, line, fatal, kind } = errors.find(([id]) => id === 'refused')[2];
    assert.deepEqual({ message, line, fatal, kind }, { message: said, line: 3, fatal: true, kind: 'session' });
    assert.deepEqual(errors.map(([id]) => id).sort(), ['foreign', 'missing', 'refused']);
    // Each stops its element: the error is fatal.
    assert.deepEqual(errors.map(([, , detail]) => detail.fatal), [true, true, true]);
    // Nothing of theirs shows or runs; the fourth plays on.
    for (const id of ['missing', 'refused', 'foreign']) {
      assert.equal(await new Desktop(page, id).get((d) => d.shadowRoot.querySelector('canvas').hidden), true);
    }
    const at = await plays.pass();
    await plays.waitFor((d, n) => d.pass > n + 10, at);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the page\'s own styles change nothing inside the element', async () => {
    const pictures = [];
    for (const name of ['plain.html', 'unset.html']) {
      const page = await open(name);
      const d = new Desktop(page, 'd');
      await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 200);
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const box = await d.get((e) => {
        const r = e.shadowRoot.querySelector('.box').getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      });
      pictures.push({ box, png: readPng(await page.screenshot({ clip: box })), scale: await d.get((e) => e.shadowRoot.querySelector('canvas').dataset.scale) });
      await page.close();
    }
    const [plain, unset] = pictures;
    assert.deepEqual([unset.box.width, unset.box.height, unset.scale], [plain.box.width, plain.box.height, plain.scale]);
    assert.equal(plain.scale, '3');
    assert.ok(Buffer.compare(plain.png.rgb, unset.png.rgb) === 0, 'the element looks different under * { all: unset }');
  });

  test("a page's hostile attributes are said inside their elements or clamped; a session longer than the module takes is read no further", { timeout: 120000 }, async () => {
    const page = await open('hostile.html');
    for (const [id, , want] of HOSTILE_ATTRIBUTES) {
      const d = new Desktop(page, id);
      if (want.said) {
        await d.waitFor((e) => e.dataset.mode === 'failed');
        assert.equal(await d.message(), want.said.replace('HOSTILE/', hostile.url), id);
        assert.equal(await d.get((e) => e.shadowRoot.querySelector('canvas').hidden), true, id);
      } else if (want.pass !== undefined) {
        await d.waitFor((e, n) => e.dataset.player === 'paused' && e.pass === n, want.pass);
      } else {
        await d.waitFor((e) => e.shadowRoot.querySelector('canvas').dataset.scale !== undefined);
        const canvas = await d.get((e) => [e.shadowRoot.querySelector('canvas').dataset.scale, e.shadowRoot.querySelector('canvas').style.width]);
        assert.deepEqual(canvas, [want.scale, want.width], id);
      }
      if (want.read !== undefined) {
        // The reader went at the limit; what was in flight besides is the
        // socket's and the browser's buffers, not the rest of the answer.
        const name = `${id}.replay`;
        await new Promise((resolve) => setTimeout(resolve, 200));
        assert.ok(hostile.sent[name].gone, `${name}: the element went on reading`);
        assert.ok(hostile.sent[name].bytes >= want.read && hostile.sent[name].bytes < want.read + 64 * MIB, `${name}: ${hostile.sent[name].bytes} bytes sent`);
      }
    }
    const errors = await page.evaluate(() => window.events.filter(([, type]) => type === 'error').map(([id, , detail]) => [id, detail.message]));
    const said = HOSTILE_ATTRIBUTES.filter(([, , want]) => want.said).map(([id, , want]) => [id, want.said.replace('HOSTILE/', hostile.url)]);
    assert.deepEqual(errors.sort(), said.sort());
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("a page's hostile API arguments: one seek within the session, or an error thrown", { timeout: 120000 }, async () => {
    const page = await open('api.html');
    const d = new Desktop(page, 'd');
    await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 100);
    for (const [call, want] of HOSTILE_CALLS) {
      await d.get((e) => e.seek(100));
      await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 100);
      const got = await d.get((e, source) => {
        try {
          new Function('e', source)(e);
          return { thrown: null };
        } catch (error) {
          return { thrown: error.name };
        }
      }, call);
      if (want.throws) {
        assert.equal(got.thrown, want.throws, call);
        await d.get(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        assert.deepEqual(await d.get((e) => [e.pass, e.dataset.player, e.dataset.mode, e.speed]), [100, 'paused', 'graphics', 1], call);
      } else {
        assert.equal(got.thrown, null, call);
        await d.waitFor((e, n) => e.dataset.player === 'paused' && e.pass === n, want.pass);
      }
    }
    await expectSessionPicture('hostile-step', d);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

// Boxes for fit="contain", each in the element's own size: device pixels a
// CSS pixel, the box in CSS pixels, 4:3 or not, and the scale that fits.
// None lies within a few pixels of the next scale, so the room the element
// keeps for its focus ring decides nothing here; each leaves a part of a
// device pixel around the picture, which centred would fall between two.
const CONTAIN = [
  { ratio: 1, width: 701, height: 701, scale: 2 }, // the width decides
  { ratio: 1, width: 1001, height: 451, scale: 2 }, // the height decides
  { ratio: 1, width: 1001, height: 701, aspect: true, scale: 2 }, // 4:3: 240 rows a scale
  { ratio: 1, width: 201, height: 151, scale: 1, over: true }, // too small for the picture: never less than 1
  { ratio: 1.5, width: 701, height: 501, scale: 3 }, // a scale of device pixels, no whole CSS one
  { ratio: 2, width: 1000.25, height: 450.25, scale: 4 },
];
const CONTAIN_VIEW = { width: 1100, height: 800 };

// The screen pixels in a screenshot of the page (device pixels, RGB) at
// (left, top), each a block of scale x scale: those not the picture's.
function blockDifferences(shot, left, top, scale, expected) {
  const found = [];
  for (let y = 0; y < HEIGHT * scale; y++) {
    for (let x = 0; x < WIDTH * scale; x++) {
      const i = ((top + y) * shot.width + left + x) * 3;
      const j = (Math.floor(y / scale) * WIDTH + Math.floor(x / scale)) * 3;
      if (shot.rgb[i] !== expected[j] || shot.rgb[i + 1] !== expected[j + 1] || shot.rgb[i + 2] !== expected[j + 2]) found.push(`(${x},${y}) ${[...shot.rgb.subarray(i, i + 3)]} not ${[...expected.subarray(j, j + 3)]}`);
    }
  }
  return found;
}

describe('what our own page asks of the element', { concurrency: 4 }, () => {
  for (const on of BROWSERS) {
    test(`open() in a running live desktop: a refused script is said, not fatal, and the desktop goes on; a session plays, each pass the replay's (${on})`, async () => {
      const page = await open('open.html', on);
      const d = new Desktop(page, 'd');
      await d.waitForDesktop();
      const said = await replaySays(REFUSED, 'refused.replay');
      const opened = (source, name) => d.get((e, [text, label]) => e.open(new Blob([text]), label).then(() => null, (error) => ({ message: error.message, line: error.line })), [source, name]);
      assert.deepEqual(await opened(REFUSED.toString('latin1'), 'refused.replay'), { message: said, line: 3 });
      const errors = () => page.evaluate(() => window.events.filter(([, type]) => type === 'error').map(([, , detail]) => detail));
      const [error] = await errors();
      assert.deepEqual({ message: error.message, line: error.line, fatal: error.fatal, kind: error.kind }, { message: said, line: 3, fatal: false, kind: 'session' });
      // Live as it was: it runs on and the mouse drives it.
      assert.deepEqual(await d.get((e) => [e.dataset.mode, e.dataset.player, e.passes, e.state.player]), ['graphics', 'live', 0, 'live']);
      const steps = ['mouse 150 40', 'down', 'mouse 190 70', 'up'];
      await d.play(steps);
      const run = await replay(REPLAY, { time: 0, steps });
      expectSame(`open-refused-live-${on}`, await d.rgb(), run.shot.rgb, programOneContent(run.state));

      // The session's bytes: it plays from its start on a fresh PC.
      const played = await d.get((e, bytes) => e.open(new Uint8Array(bytes), 'native.replay').then((got) => [got === e, e.passes, e.state.player]), [...NATIVE]);
      assert.deepEqual(played, [true, 463, 'playing']);
      // A refused one meanwhile: the session plays on.
      assert.deepEqual(await opened('bogus\n', 'bogus.replay'), { message: await replaySays(Buffer.from('bogus\n'), 'bogus.replay'), line: 1 });
      assert.deepEqual((await errors()).map((detail) => detail.fatal), [false, false]);
      const at = await d.pass();
      await d.waitFor((e, n) => e.pass > n + 10 && e.dataset.player === 'playing' && e.passes === 463, at);
      const pass = await expectSessionPicture(`open-played-${on}`, d);
      assert.ok(pass > at && pass < 463, `paused at ${pass}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test(`fit="contain": the largest whole scale that fits the element's box both ways, on whole device pixels (${on})`, async () => {
      const expected = await sessionShot(REPLAY, NATIVE, 300);
      for (const ratio of new Set(CONTAIN.map((c) => c.ratio))) {
        const context = await browsers[on].newContext({ viewport: CONTAIN_VIEW, deviceScaleFactor: ratio });
        const page = await open('contain.html', on, context);
        const d = new Desktop(page, 'd');
        await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 300);
        for (const c of CONTAIN.filter((row) => row.ratio === ratio)) {
          const what = `${c.width} x ${c.height}${c.aspect ? ', 4:3' : ''}, ${ratio} device pixels a CSS pixel`;
          // Resized as a page resizes it: the element fits itself again.
          await d.get(
            (e, [width, height, aspect]) => {
              e.style.width = `${width}px`;
              e.style.height = `${height}px`;
              if (aspect) e.setAttribute('aspect', '4:3');
              else e.removeAttribute('aspect');
              return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            },
            [c.width, c.height, c.aspect === true],
          );
          const [scale, canvas, box] = await d.get((e) => {
            const shown = e.shadowRoot.querySelector('canvas');
            return [Number(shown.dataset.scale), shown.getBoundingClientRect().toJSON(), e.getBoundingClientRect().toJSON()];
          });
          assert.equal(scale, c.scale, what);
          const rows = c.aspect ? 240 : HEIGHT;
          const device = (css) => css * ratio;
          assert.ok(Math.abs(device(canvas.width) - WIDTH * scale) < 0.05 && Math.abs(device(canvas.height) - rows * scale) < 0.05, `${what}: shown ${canvas.width} x ${canvas.height} CSS px`);
          const whole = (css) => Math.abs(device(css) - Math.round(device(css))) < 0.05;
          assert.ok(whole(canvas.left) && whole(canvas.top), `${what}: its corner at (${canvas.left}, ${canvas.top}) CSS px`);
          if (c.over) continue;
          assert.ok(canvas.left >= box.left && canvas.top >= box.top && canvas.right <= box.right && canvas.bottom <= box.bottom, `${what}: ${JSON.stringify(canvas)} outside ${JSON.stringify(box)}`);
          // Each screen pixel a whole block of device pixels, none blended.
          if (c.aspect) continue;
          const shot = readPng(await page.screenshot());
          assert.equal(shot.width, Math.round(device(CONTAIN_VIEW.width)), `${what}: the screenshot is in device pixels`);
          const found = blockDifferences(shot, Math.round(device(canvas.left)), Math.round(device(canvas.top)), scale, expected);
          assert.equal(found.length, 0, `${what}: ${found.length} device pixels differ: ${found.slice(0, 5).join('; ')}`);
        }
        assert.deepEqual(page.errors, []);
        await context.close();
      }
    });

    test(`tab-to-desktop: live, Tab goes to the shell and F6 leaves (a leave event, the canvas without the focus); a session's desktop lets Tab leave (${on})`, async () => {
      const page = await open('tab.html', on);
      const live = new Desktop(page, 'live');
      const played = new Desktop(page, 'played');
      await live.waitForDesktop();
      await played.waitFor((e) => e.dataset.player === 'paused' && e.pass === 100);
      const focus = () => page.evaluate(() => [document.activeElement?.id, document.activeElement?.shadowRoot?.activeElement?.localName ?? null]);
      // A click gives it the keyboard; Tab then brings program 1 to the front and the focus stays.
      const steps = ['mouse 250 170', 'down', 'up', 'key tab'];
      await live.play(steps);
      assert.deepEqual(await focus(), ['live', 'canvas']);
      const tabbed = await replay(REPLAY, { time: 0, steps });
      assert.deepEqual(tabbed.state.ZOrderList.slice(0, 2), [1, 2]);
      expectSame(`tab-attribute-${on}`, await live.rgb(), tabbed.shot.rgb, programOneContent(tabbed.state));
      await page.keyboard.press('F6');
      await live.hold();
      assert.deepEqual(await page.evaluate(() => window.events.filter(([, type]) => type === 'leave').map(([id]) => id)), ['live']);
      assert.notDeepEqual(await focus(), ['live', 'canvas']);
      assert.equal(await live.get((e) => e.shadowRoot.activeElement?.localName ?? null), null);
      // Nothing of F6 reached the shell, and Tab now moves on.
      expectSame(`tab-attribute-f6-${on}`, await live.rgb(), tabbed.shot.rgb, programOneContent(tabbed.state));
      // The attribute gives Tab to a live desktop only: from a session's, it leaves.
      await played.get((e) => e.focus());
      assert.deepEqual(await focus(), ['played', 'canvas']);
      await page.keyboard.press('Tab');
      assert.deepEqual(await focus(), ['after', null]);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test(`the player's keys go to the focused element as it plays: Space pauses, . one pass on, , one back, each the replay's picture (${on})`, async () => {
      const page = await open('keys.html', on);
      const a = new Desktop(page, 'a');
      const b = new Desktop(page, 'b');
      await a.waitFor((e) => e.dataset.player === 'playing' && e.pass > 30);
      // A press on a desktop that plays only takes the focus.
      await a.play(['mouse 250 170', 'down', 'up']);
      assert.equal(await a.get((e) => e.shadowRoot.activeElement?.localName), 'canvas');
      await page.keyboard.press(' ');
      await a.waitFor((e) => e.dataset.player === 'paused');
      // The other, never focused, plays on.
      assert.equal(await b.get((e) => e.dataset.player), 'playing');
      const at = await a.pass();
      assert.ok(at > 30 && at < 462, `paused at ${at}`);
      await expectPausedAt(`keys-space-${on}`, a, at);
      for (const [key, pass] of [['.', at + 1], [',', at], [',', at - 1]]) {
        await page.keyboard.press(key);
        await expectPausedAt(`keys-${pass}-${on}`, a, pass);
      }
      // Space again plays on from there.
      await page.keyboard.press(' ');
      await a.waitFor((e, n) => e.dataset.player === 'playing' && e.pass > n, at);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test(`fexos-desktop.js as a classic script on a page opened from the disk: the wasm from fexos-wasm.js, the live desktop as fexos-replay shows it (${on})`, async () => {
      const page = await contexts[on].newPage();
      page.errors = [];
      page.on('pageerror', (error) => page.errors.push(String(error)));
      await page.goto(`file://${siteFolder}/disk.html`);
      const d = new Desktop(page, 'd');
      await d.waitForDesktop();
      assert.equal(await page.evaluate(() => typeof globalThis.fexosWasm), 'string');
      const steps = ['mouse 150 40', 'down', 'mouse 190 70', 'up'];
      await d.play(steps);
      const run = await replay(REPLAY, { time: 0, steps });
      expectSame(`disk-${on}`, await d.rgb(), run.shot.rgb, programOneContent(run.state));
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('step(-1): one pass back, paused, from a pause, while playing and at either end, each the replay\'s picture', async () => {
    const page = await open('api.html');
    const d = new Desktop(page, 'd');
    await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 100);
    for (const pass of [99, 98]) {
      await d.get((e) => e.step(-1));
      await expectPausedAt(`step-back-${pass}`, d, pass);
    }
    // While it plays, a step back pauses one pass before the pass it shows then.
    await d.get((e) => e.play());
    await d.waitFor((e) => e.dataset.player === 'playing' && e.pass > 150);
    const asked = await d.get((e) => {
      const pass = e.pass;
      e.step(-1);
      return pass;
    });
    await d.waitFor((e) => e.dataset.player === 'paused');
    const back = await d.pass();
    assert.ok(back >= asked - 1 && back < 462, `a step back asked at pass ${asked} stands at ${back}`);
    await expectPausedAt('step-back-playing', d, back);
    // At the start it stays there (the next pass on is pass 1); from the end it goes one back.
    await d.get((e) => e.seek(0));
    await expectPausedAt('step-back-0', d, 0);
    await d.get((e) => {
      e.step(-1);
      e.step(1);
    });
    await expectPausedAt('step-back-start', d, 1);
    await d.get((e) => e.seek(463));
    await d.waitFor((e) => e.dataset.player === 'paused' && e.pass === 463);
    await d.get((e) => e.step(-1));
    await expectPausedAt('step-back-end', d, 462);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
