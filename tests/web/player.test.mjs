// The page's session player and recording in headless Chromium (its main
// cases in Firefox too), driven by real mouse and key events, against
// fexos-replay of the same script, pixel for pixel (program 1's random lines
// included).
//
// sessions/native.replay was recorded by `fexos --record native.replay` in a
// real window under Xvfb, driven by xdotool: program 2's title dragged, a
// click on program 1's window behind, Tab, the pointer moved, Esc.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { randomInt } from 'node:crypto';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { inflateRawSync } from 'node:zlib';
import { BROWSERS, Page, cutAt, downloadOf, describeDifferences, differences, keepModule, keepPictures, launchBrowser, rgbOf, serve } from './harness.mjs';
import { readPng } from './png.mjs';

const SITE = process.env.FEXOS_SITE;
const REPLAY = process.env.FEXOS_REPLAY;
const OUT = process.env.FEXOS_WEB_TEST_OUT;
const HERE = new URL('.', import.meta.url).pathname;
const NATIVE = readFileSync(join(HERE, 'sessions', 'native.replay'));

let server;
const browsers = {};
// One context in each browser; `context` is Chromium's, where most cases run.
const contexts = {};
let context;

before(async () => {
  assert.ok(SITE && REPLAY, 'FEXOS_SITE and FEXOS_REPLAY name the site folder and fexos-replay');
  // The site with the sessions beside it, for ?session=.
  const site = mkdtempSync(join(tmpdir(), 'fexos-player-site-'));
  cpSync(SITE, site, { recursive: true });
  mkdirSync(join(site, 'sessions'));
  writeFileSync(join(site, 'sessions', 'native.replay'), NATIVE);
  server = await serve(site);
  for (const name of BROWSERS) {
    browsers[name] = await launchBrowser(name);
    contexts[name] = await browsers[name].newContext({ viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1, acceptDownloads: true });
    // Every page keeps its module as window.fexosModule, for what the
    // element's API does not show: the passes the module has run, the
    // moment it delivers a recording.
    await contexts[name].addInitScript(keepModule);
  }
  context = contexts.chromium;
});

after(async () => {
  for (const browser of Object.values(browsers)) await browser.close();
  await server?.close();
});

// The input of a script's first passes, pass by pass: runs of passes as one
// line, whatever the flushes of the recording that wrote them.
function inputOf(script, passes) {
  const lines = [];
  for (const line of cutAt(script, passes).split('\n')) {
    const words = line.replace(/#.*/, '').trim().split(/\s+/);
    if (words[0] === '' || words[0] === 'shot') continue;
    const last = lines.length > 0 ? lines[lines.length - 1] : null;
    if (words[0] === 'pass' && last?.pass !== undefined) last.pass += Number(words[1]);
    else lines.push(words[0] === 'pass' ? { pass: Number(words[1]) } : { line: words.join(' ') });
  }
  return lines;
}

async function runReplay(script) {
  const folder = mkdtempSync(join(tmpdir(), 'fexos-player-'));
  writeFileSync(join(folder, 'session.replay'), script);
  try {
    await promisify(execFile)(REPLAY, ['session.replay'], { cwd: folder });
    return { code: 0, stderr: '', folder };
  } catch (error) {
    return { code: error.code, stderr: error.stderr, folder };
  }
}

async function replayShot(script, passes) {
  const run = await runReplay(cutAt(script, passes));
  assert.equal(run.code, 0, run.stderr);
  return readPng(readFileSync(join(run.folder, 'shot.png'))).rgb;
}

async function expectReplayPicture(name, actual, script, passes) {
  const expected = await replayShot(script, passes);
  const found = differences(actual, expected);
  if (found.length > 0) keepPictures(OUT, name, actual, expected);
  assert.equal(found.length, 0, `at pass ${passes}: ${describeDifferences(found)}`);
}

// The player's "pass N of M".
async function position(page) {
  const text = await page.page.textContent('#where');
  const [, played, passes] = text.match(/pass (\d+) of (\d+)/);
  return { played: Number(played), passes: Number(passes), text };
}

async function waitForPosition(page, played, state) {
  await page.page.waitForFunction(
    ([n, s]) => document.getElementById('where').textContent.startsWith(`pass ${n} of`) && document.body.dataset.player === s,
    [played, state],
    { timeout: 20000 },
  );
}

// The session played through as fast as it goes, paused at its end. (The
// desktop says what a click did a frame or two later: paused alone may be
// the state before it.)
async function playToEnd(page) {
  await page.page.waitForSelector('#player:not([hidden])', { timeout: 15000 });
  await page.page.click('#speeds [data-speed="0"]');
  await page.page.waitForFunction(
    () => {
      const { played, passes } = document.getElementById('player').dataset;
      return document.body.dataset.player === 'paused' && Number(passes) > 0 && played === passes;
    },
    null,
    { timeout: 30000 },
  );
  return position(page);
}

async function seek(page, pass) {
  await page.page.fill('#position', String(pass));
  await waitForPosition(page, pass, 'paused');
}

// The recording the page keeps, through Save session, with the canvas as it
// was the moment it was kept.
async function saveSession(page) {
  await page.page.evaluate(() => {
    const player = window.fexosModule.fexPlayer;
    const deliver = player.deliver;
    player.deliver = (bytes, what) => {
      const canvas = document.getElementById('desktop').shadowRoot.querySelector('canvas');
      window.keptCanvas = Array.from(canvas.getContext('2d').getImageData(0, 0, 320, 200).data);
      deliver(bytes, what);
    };
  });
  const download = await downloadOf(page.page, () => page.page.click('#save-session'));
  assert.match(download.suggestedFilename(), /^fexos-\d{8}-\d{6}\.replay$/);
  const script = readFileSync(await download.path());
  const rgba = await page.page.evaluate(() => window.keptCanvas);
  return { script, canvas: rgbOf(rgba) };
}

// How many passes a script runs.
function passesOf(script) {
  let passes = 0;
  for (const line of script.toString('latin1').split('\n')) {
    const words = line.replace(/#.*/, '').trim().split(/\s+/);
    if (words[0] === 'pass') passes += words.length > 1 ? Number(words[1]) : 1;
  }
  return passes;
}

// The page's own steps, as in page.test.mjs: each held a few passes.
const LIVE_STEPS = [
  'mouse 150 40', 'down', 'mouse 190 70', 'up', // a title drag
  'mouse 232 70', 'down', 'up', // maximize
  'mouse 310 10', 'down', 'up', // restore
  'mouse 243 183', 'down', 'mouse 270 195', 'up', // a corner resize
  'key tab',
];

describe('the player', { concurrency: 3 }, () => {
  for (const on of BROWSERS) {
    test(`a session recorded by fexos --record plays to the replay's pictures: its end, seeks back and forward, one pass (${on})`, async () => {
      const page = await Page.open(contexts[on], server.url, '?session=sessions/native.replay');
      const end = await playToEnd(page);
      assert.equal(end.played, end.passes);
      // The recording's last pass reads its Esc: the session ends just before it.
      assert.equal(end.passes, passesOf(NATIVE) - 1);
      assert.match(end.text, /^pass 463 of 463 \(0:06\.6 of 0:06\.6\)$/);
      await expectReplayPicture(`native-end-${on}`, await page.canvasRgb(), NATIVE, end.passes);
      // Each pass the page runs polls its input once: as many as the session's.
      const passesRun = () => page.page.evaluate(() => window.fexosModule.fexPasses ?? 0);
      assert.equal(await passesRun(), end.passes);
      // Back (from the start again, unpaced and undrawn), and forward from there.
      let before = await passesRun();
      for (const [pass, ran] of [[150, 150], [300, 150], [340, 40], [0, 0], [380, 380], [420, 40], [440, 20]]) {
        await seek(page, pass);
        assert.equal(await passesRun(), before + ran, `the seek to pass ${pass} ran ${ran} passes`);
        before += ran;
        await expectReplayPicture(`native-${pass}-${on}`, await page.canvasRgb(), NATIVE, pass);
        // The README's picture of the player (docs/web/player.png), paused at a pass.
        if (pass === 340 && OUT && on === 'chromium') {
          mkdirSync(OUT, { recursive: true });
          await page.page.screenshot({ path: join(OUT, 'player.png') });
        }
      }
      await seek(page, 240);
      await page.page.click('#step');
      await waitForPosition(page, 241, 'paused');
      await expectReplayPicture(`native-step-${on}`, await page.canvasRgb(), NATIVE, 241);
      // Screenshot: the picture as shown, 320 x 200, the replay's pixels.
      const shot = await downloadOf(page.page, () => page.page.click('#screenshot'));
      assert.match(shot.suggestedFilename(), /^fexos-\d{8}-\d{6}\.png$/);
      const png = readPng(readFileSync(await shot.path()));
      assert.deepEqual([png.width, png.height], [320, 200]);
      await expectReplayPicture(`native-screenshot-${on}`, png.rgb, NATIVE, 241);
      // While it plays, the page's mouse and keys do not reach the shell.
      await page.page.click('#play');
      await page.page.mouse.move(...Object.values(await page.clientPoint(20, 20)));
      await page.page.keyboard.press('Tab');
      await waitForPosition(page, end.passes, 'paused');
      await expectReplayPicture(`native-end-again-${on}`, await page.canvasRgb(), NATIVE, end.passes);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test(`a live page driven by mouse and keys saves a session fexos-replay shows the same (${on})`, async () => {
      const page = await Page.open(contexts[on], server.url, '?time=4321');
      await page.waitForDesktop();
      await page.play(LIVE_STEPS);
      const saved = await saveSession(page);
      assert.match(saved.script.toString(), /^# Recorded by the fexos page on .*\ntime 4321\n/);
      await expectReplayPicture(`live-saved-${on}`, saved.canvas, saved.script, passesOf(saved.script));
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test(`take over: the session so far, then the user's own input, saved and linked (${on})`, async () => {
      const page = await Page.open(contexts[on], server.url, '?session=sessions/native.replay');
      await playToEnd(page);
      await seek(page, 200);
      await page.page.click('#take-over');
      await page.page.waitForFunction(() => document.body.dataset.player === 'taken-over');
      await page.play(LIVE_STEPS);
      const saved = await saveSession(page);
      const passes = passesOf(saved.script);
      assert.ok(passes > 200);
      // The played passes first, exactly as the session had them.
      assert.deepEqual(inputOf(saved.script, 200), inputOf(NATIVE, 200));
      await expectReplayPicture(`taken-over-${on}`, saved.canvas, saved.script, passes);

      // Copy link, opened in a fresh page: the same session to the same picture.
      await page.page.click('#copy-link');
      const link = await page.page.inputValue('#link-text', { timeout: 10000 });
      assert.match(link, /#session=[A-Za-z0-9_-]+$/);
      // Made a little after the save, it holds the passes run since as well.
      const packed = link.slice(link.indexOf('#session=') + '#session='.length);
      const linkScript = inflateRawSync(Buffer.from(packed, 'base64url'));
      assert.ok(passesOf(linkScript) >= passes);
      assert.deepEqual(inputOf(linkScript, passes), inputOf(saved.script, passes));
      const linked = await Page.open(contexts[on], '', link);
      const end = await playToEnd(linked);
      assert.equal(end.passes, passesOf(linkScript));
      await expectReplayPicture(`linked-${on}`, await linked.canvasRgb(), linkScript, end.passes);
      assert.deepEqual([...page.errors, ...linked.errors], []);
      await linked.close();
      await page.close();
    });
  }
});

test('a session too long for a link offers Save session instead', async () => {
  // Every pass a move somewhere new: a recording that deflates poorly.
  const lines = ['time 3', 'pass 100'];
  for (let i = 0; i < 8000; i++) lines.push(`mouse ${randomInt(320)} ${randomInt(200)}`, 'pass');
  const page = await Page.open(context, server.url, '?time=0');
  await page.waitForDesktop();
  await page.page.setInputFiles('#session-file', { name: 'busy.replay', mimeType: 'text/plain', buffer: Buffer.from(`${lines.join('\n')}\n`) });
  await playToEnd(page);
  await page.page.click('#copy-link');
  await page.page.waitForSelector('#link-too-long', { timeout: 10000 });
  assert.match(await page.page.textContent('#link-too-long'), /^The link would be \d+ KB long, more than a link should hold \(32 KB\): save the session as a file instead\.$/);
  assert.equal(await page.page.isVisible('#link-text'), false);
  const download = await downloadOf(page.page, () => page.page.click('#link button'));
  assert.equal(passesOf(readFileSync(await download.path())), 8100);
  await page.close();
});

// Scripts the page refuses say what fexos-replay says, and nothing plays.
describe('scripts the page cannot play', { concurrency: 3 }, () => {
  const refused = [
    { name: 'a line not understood', bytes: Buffer.from('time 5\npass 3\nbogus 1\nmouse 1\n') },
    { name: 'a NUL byte', bytes: Buffer.from('pass 3\nmouse 10\u0000 20\npass\n') },
    { name: 'an over-large file', bytes: Buffer.alloc(64 * 1024 * 1024 + 1, 0x20) },
  ];
  // The chooser takes a large file by its path.
  const asFile = (bytes) => {
    const file = join(mkdtempSync(join(tmpdir(), 'fexos-player-file-')), 'session.replay');
    writeFileSync(file, bytes);
    return file;
  };
  for (const { name, bytes } of refused) {
    test(`${name}: the replay's message, nothing played`, async () => {
      const replayed = await runReplay(bytes);
      assert.equal(replayed.code, 2);
      const page = await Page.open(context, server.url, '?time=0');
      await page.waitForDesktop();
      await page.page.setInputFiles('#session-file', asFile(bytes));
      await page.page.waitForSelector('#message:not([hidden])', { timeout: 20000 });
      const said = await page.page.textContent('#message');
      assert.equal(said, replayed.stderr.replace(/^fexos-replay: /, '').replace(/\n$/, ''));
      assert.equal(await page.page.evaluate(() => document.body.dataset.player), 'live');
      assert.equal(await page.page.isVisible('#player'), false);
      await page.close();
    });
  }

  test('a bad link: said so, the desktop live', async () => {
    const page = await Page.open(context, server.url, '#session=not*base64');
    await page.waitForDesktop();
    assert.match(await page.page.textContent('#message'), /^The link's session cannot be read: it is not base64url\.$/);
    assert.equal(await page.page.evaluate(() => document.body.dataset.player), 'live');
    await page.close();
  });

  test('a session address that is no address: said so, the desktop live', async () => {
    const page = await Page.open(context, server.url, '?session=%2F%2F%5B');
    await page.waitForDesktop();
    assert.equal(await page.page.textContent('#message'), 'cannot read //[: it is not an address');
    assert.equal(await page.page.evaluate(() => document.body.dataset.player), 'live');
    await page.close();
  });

  test('two sessions opened before the shell takes either: the last one plays', async () => {
    const page = await Page.open(context, server.url, '?time=0');
    // Both arrive in the start-up pause, when the shell takes no commands.
    await page.page.waitForFunction(() => document.body.dataset.mode === 'text');
    for (const [name, passes] of [['first.replay', 50], ['second.replay', 30]]) {
      await page.page.setInputFiles('#session-file', { name, mimeType: 'text/plain', buffer: Buffer.from(`time 0\npass ${passes}\n`) });
    }
    const { played, passes } = await playToEnd(page);
    assert.deepEqual({ played, passes }, { played: 30, passes: 30 });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('lines a page does not write are counted once and skipped; a machine line is honoured', async () => {
    const script = Buffer.from('machine noems\ntime 9\npass 2\nshot a.png\nstate s.json\npass 2\n');
    const page = await Page.open(context, server.url, '');
    await page.waitForDesktop();
    await page.page.setInputFiles('#session-file', { name: 'noems.replay', mimeType: 'text/plain', buffer: script });
    await page.waitForEnd();
    assert.equal(await page.page.textContent('#note'), 'The session\'s 2 lines of shot, layer, state, console or movie were skipped: a page writes no files.');
    const replayed = await runReplay(Buffer.concat([script, Buffer.from('console console.txt\n')]));
    const rows = (await page.consoleRows()).map((row) => row.replace(/ +$/, ''));
    assert.deepEqual(rows, readFileSync(join(replayed.folder, 'console.txt'), 'utf8').replace(/\n$/, '').split('\n'));
    await page.close();
  });
});

// A session of many megabytes: its file's shortest lines, one command each.
function upLines(bytes) {
  const tail = Buffer.from('pass 5\n');
  const lines = Buffer.alloc(Math.floor((bytes - tail.length) / 3) * 3);
  for (let i = 0; i < lines.length; i += 3) lines.write('up\n', i);
  return Buffer.concat([lines, tail]);
}

function sessionFile(bytes) {
  const file = join(mkdtempSync(join(tmpdir(), 'fexos-player-big-')), 'big.replay');
  writeFileSync(file, bytes);
  return file;
}

describe('sessions of many megabytes', { concurrency: 2 }, () => {
  test('the longest a script may be plays, the module no larger than twice the file and a little', async () => {
    const bytes = upLines(64 * 1024 * 1024);
    const page = await Page.open(context, server.url, '?time=0');
    await page.waitForDesktop();
    const before = await page.page.evaluate(() => document.getElementById('desktop').memory);
    await page.page.setInputFiles('#session-file', sessionFile(bytes));
    await playToEnd(page);
    assert.match((await position(page)).text, /^pass 5 of 5 /);
    const heap = await page.page.evaluate(() => document.getElementById('desktop').memory);
    assert.ok(heap <= before + 2 * bytes.length + (4 << 20), `the module holds ${heap >> 20} MiB for a ${bytes.length >> 20} MiB session, ${before >> 20} MiB before`);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('one the browser has no room for is refused in plain words; the page goes on and plays the next', async () => {
    const page = new Page(await context.newPage());
    page.errors = [];
    page.page.on('pageerror', (error) => page.errors.push(String(error)));
    // A browser that gives the module at most 96 MiB, as a small phone may.
    await page.page.addInitScript(() => {
      const grow = WebAssembly.Memory.prototype.grow;
      WebAssembly.Memory.prototype.grow = function (pages) {
        if (this.buffer.byteLength + pages * 65536 > 96 * 1024 * 1024) throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
        return grow.call(this, pages);
      };
    });
    await page.page.goto(`${server.url}?time=0`);
    await page.waitForDesktop();
    await page.page.setInputFiles('#session-file', sessionFile(upLines(48 * 1024 * 1024)));
    await page.page.waitForSelector('#message:not([hidden])', { timeout: 20000 });
    assert.equal(await page.page.textContent('#message'), 'cannot read big.replay: the page has no room for it (48 MiB): play it with fexos --play or fexos-replay');
    assert.equal(await page.mode(), 'graphics');
    await page.hold();
    await page.page.setInputFiles('#session-file', { name: 'small.replay', mimeType: 'text/plain', buffer: Buffer.from('time 0\npass 30\n') });
    const { played, passes } = await playToEnd(page);
    assert.deepEqual({ played, passes }, { played: 30, passes: 30 });
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe('the player\'s bar', { concurrency: 3 }, () => {
  test('says the shell is starting until the desktop shows; at the end Play and One pass are off, the slider still seeks', async () => {
    const page = await Page.open(context, server.url, '?session=sessions/native.replay');
    await page.page.waitForFunction(() => document.body.dataset.mode === 'text' && !document.getElementById('player').hidden);
    assert.match(await page.page.textContent('#where'), /^pass 0 of 463 .*, starting$/);
    await page.waitForDesktop();
    assert.doesNotMatch(await page.page.textContent('#where'), /starting/);
    await playToEnd(page);
    const disabled = () => page.page.evaluate(() => ['play', 'step', 'position', 'take-over'].map((id) => document.getElementById(id).disabled));
    assert.deepEqual(await disabled(), [true, true, false, false]);
    await seek(page, 100);
    assert.deepEqual(await disabled(), [false, false, false, false]);
    await page.close();
  });

  test('Home and End on the slider seek to the start and the end, and the focus stays on it', async () => {
    const page = await Page.open(context, server.url, '?session=sessions/native.replay');
    const end = await playToEnd(page);
    await page.page.focus('#position');
    await page.page.keyboard.press('Home');
    await waitForPosition(page, 0, 'paused');
    assert.equal(await page.focused(), 'position');
    await page.page.keyboard.press('End');
    await waitForPosition(page, end.passes, 'paused');
    assert.equal(await page.focused(), 'position');
    await page.close();
  });

  test('the slider keeps its place and size as Play turns Pause and the passes count up', async () => {
    const page = await Page.open(context, server.url, '?session=sessions/native.replay');
    await page.waitForDesktop();
    const slider = () => page.page.evaluate(() => JSON.stringify(document.getElementById('position').getBoundingClientRect()));
    const playing = await slider();
    await playToEnd(page);
    assert.equal(await slider(), playing);
    await seek(page, 7);
    assert.equal(await slider(), playing);
    await page.close();
  });

  test('the canvas stays inside the window as a note, the link and a refusal appear above it', async () => {
    const page = await Page.open(context, server.url, '?time=0');
    await page.waitForDesktop();
    // Fitted by the next frame; a busy machine may take a few.
    const inside = async (what) => {
      const fits = () => document.getElementById('desktop').shadowRoot.querySelector('canvas').getBoundingClientRect().bottom <= window.innerHeight;
      const fitted = await page.page.waitForFunction(fits, null, { timeout: 3000 }).then(() => true, () => false);
      const [bottom, height] = await page.page.evaluate(() => [document.getElementById('desktop').shadowRoot.querySelector('canvas').getBoundingClientRect().bottom, window.innerHeight]);
      assert.ok(fitted, `with ${what} the canvas ends at ${bottom} of ${height}`);
    };
    await page.page.setInputFiles('#session-file', { name: 'skips.replay', mimeType: 'text/plain', buffer: Buffer.from('time 0\npass 20\nshot a.png\n') });
    await page.page.waitForSelector('#note:not([hidden])');
    await inside('the player and a note');
    await page.page.click('#copy-link');
    await page.page.waitForSelector('#link-text', { timeout: 10000 });
    await inside('the link as well');
    await page.page.setInputFiles('#session-file', { name: 'bad.replay', mimeType: 'text/plain', buffer: Buffer.from('bogus\n'.repeat(20)) });
    await page.page.waitForSelector('#message:not([hidden])');
    await inside('a refusal of twenty lines as well');
    await page.close();
  });

  test('time= and machine= beside a session are said to be unused', async () => {
    const page = await Page.open(context, server.url, '?session=sessions/native.replay&time=5');
    await page.waitForDesktop();
    assert.equal(await page.page.textContent('#note'), 'time= of the address is not used: the session sets its own time and machine.');
    await page.close();
  });
});

// The player's keys, pressed as real keys (Chromium). Each case: the pass
// the session is paused at, the key, what the player says after it.
describe('the player\'s keys', { concurrency: 3 }, () => {
  const cases = [
    { key: ' ', at: 200, then: { played: 200, state: 'playing' } },
    { key: '.', at: 200, then: { played: 201, state: 'paused' } },
    { key: ',', at: 200, then: { played: 199, state: 'paused' } },
    { key: 'ArrowRight', at: 50, then: { played: 400, state: 'paused' } },
    { key: 'ArrowLeft', at: 400, then: { played: 50, state: 'paused' } },
    { key: 'ArrowLeft', at: 100, then: { played: 0, state: 'paused' } },
    { key: 'Home', at: 300, then: { played: 0, state: 'paused' } },
    { key: 'End', at: 100, then: { played: 463, state: 'paused' } },
    { key: '0', at: 300, then: { played: 0, state: 'paused' } },
    { key: '3', at: 300, then: { played: 138, state: 'paused' } },
    { key: '9', at: 10, then: { played: 416, state: 'paused' } },
    { key: '>', at: 100, then: { played: 100, state: 'paused', speed: '2' } },
    { key: '<', at: 100, then: { played: 100, state: 'paused', speed: '1' } },
    { key: 'Enter', at: 100, then: { played: 100, state: 'taken-over' } },
  ];

  async function pausedAt(pass) {
    const page = await Page.open(context, server.url, '?session=sessions/native.replay');
    await playToEnd(page);
    await seek(page, pass);
    await page.page.click('#speeds [data-speed="1"]');
    await page.focusDesktop();
    return page;
  }

  for (const { key, at, then } of cases) {
    test(`${JSON.stringify(key)} at pass ${at}: ${then.state} at pass ${then.played}${then.speed ? `, speed ${then.speed}` : ''}`, async () => {
      const page = await pausedAt(at);
      await page.page.keyboard.press(key);
      if (then.state === 'playing') {
        await page.page.waitForFunction(() => document.body.dataset.player === 'playing');
      } else if (then.state === 'taken-over') {
        await page.page.waitForFunction(() => document.body.dataset.player === 'taken-over');
        assert.match(await page.page.textContent('#where'), new RegExp(`^taken over at pass ${then.played} of`));
      } else {
        await waitForPosition(page, then.played, then.state);
      }
      if (then.speed) await page.page.waitForFunction((s) => document.querySelector('#speeds [aria-pressed="true"]')?.dataset.speed === s, then.speed);
      assert.equal(await page.focused(), 'desktop');
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('< and > go through the speeds and stop at either end', async () => {
    const page = await pausedAt(100);
    for (const [key, speed] of [['<', '1'], ['>', '2'], ['>', '4'], ['>', '0'], ['>', '0'], ['<', '4']]) {
      await page.page.keyboard.press(key);
      await page.page.waitForFunction((s) => document.querySelector('#speeds [aria-pressed="true"]')?.dataset.speed === s, speed);
    }
    await page.close();
  });

  test('one pass back and the keys\' seeks show the replay\'s pictures; from the slider the keys are the player\'s and the focus stays', async () => {
    const page = await pausedAt(241);
    for (const [key, pass] of [[',', 240], [',', 239], ['.', 240], ['ArrowRight', 463], ['ArrowLeft', 113], ['5', 231]]) {
      await page.page.keyboard.press(key);
      await waitForPosition(page, pass, 'paused');
      await expectReplayPicture(`key-${pass}`, await page.canvasRgb(), NATIVE, pass);
    }
    // Back, the button: one pass back.
    await page.page.click('#step-back');
    await waitForPosition(page, 230, 'paused');
    await expectReplayPicture('button-back-230', await page.canvasRgb(), NATIVE, 230);
    await page.focusDesktop();
    await page.page.keyboard.press('5');
    await waitForPosition(page, 231, 'paused');
    // The slider's own arrows would move it one pass; the player's move it 5 seconds.
    await page.page.focus('#position');
    await page.page.keyboard.press('ArrowRight');
    await waitForPosition(page, 463, 'paused');
    await page.page.keyboard.press('ArrowLeft');
    await waitForPosition(page, 113, 'paused');
    await expectReplayPicture('key-slider-113', await page.canvasRgb(), NATIVE, 113);
    assert.equal(await page.focused(), 'position');
    await page.close();
  });

  test('? shows the module\'s list of keys in a panel; ? or Esc hides it, and it hides when live', async () => {
    const page = await pausedAt(100);
    assert.equal(await page.page.isVisible('#player-keys'), false);
    await page.page.keyboard.press('?');
    await page.page.waitForSelector('#player-keys:not([hidden])');
    const rows = await page.page.$$eval('#player-keys dt', (keys) => keys.map((dt) => [dt.textContent, dt.nextElementSibling.textContent]));
    assert.deepEqual(rows[0], ['Space', 'play or pause']);
    assert.ok(rows.some(([keys]) => keys === '?'));
    await page.page.keyboard.press('?');
    await page.page.waitForSelector('#player-keys', { state: 'hidden' });
    await page.page.click('#keys-shown');
    await page.page.waitForSelector('#player-keys:not([hidden])');
    // Esc closes the panel; the session stays where it was.
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('#player-keys', { state: 'hidden' });
    assert.equal((await position(page)).played, 100);
    // Enter on the focused ? button presses the button, as on any button.
    await page.page.keyboard.press('?');
    await page.page.waitForSelector('#player-keys:not([hidden])');
    await page.page.keyboard.press('Enter');
    await page.page.waitForSelector('#player-keys', { state: 'hidden' });
    assert.equal(await page.page.evaluate(() => document.body.dataset.player), 'paused');
    await page.page.keyboard.press('?');
    await page.page.waitForSelector('#player-keys:not([hidden])');
    await page.focusDesktop();
    await page.page.keyboard.press('Enter');
    await page.page.waitForFunction(() => document.body.dataset.player === 'taken-over');
    await page.page.waitForSelector('#player-keys', { state: 'hidden' });
    await page.close();
  });

  test('live, the player\'s keys are the shell\'s: after a take-over they reach it and the player stays put', async () => {
    const page = await pausedAt(200);
    await page.page.click('#take-over');
    await page.page.waitForFunction(() => document.body.dataset.player === 'taken-over');
    for (const key of ['5', 'Home', '.', ' ']) await page.page.keyboard.press(key);
    await page.hold();
    assert.match(await page.page.textContent('#where'), /^taken over at pass 200 of 463/);
    const saved = await saveSession(page);
    // The keys that have a text went to the shell and into the recording.
    const keys = saved.script.toString().split('\n').filter((line) => line.startsWith('key '));
    assert.deepEqual(keys.slice(-3), ['key 5', 'key .', 'key space']);
    await page.close();
  });

  test('the slider dragged by the mouse shows the pictures under it as it moves, before it is let go', async () => {
    const page = await pausedAt(0);
    const box = await page.page.evaluate(() => document.getElementById('position').getBoundingClientRect().toJSON());
    const y = box.top + box.height / 2;
    // The thumb at pass 0 is at the slider's left end.
    await page.page.mouse.move(box.left + 3, y);
    await page.page.mouse.down();
    for (const fraction of [0.8, 0.3, 0.6]) {
      await page.page.mouse.move(box.left + 3 + (box.width - 6) * fraction, y, { steps: 4 });
      const pass = Number(await page.page.inputValue('#position'));
      assert.ok(pass > 0, `the slider moved (${pass})`);
      await waitForPosition(page, pass, 'paused');
      await expectReplayPicture(`scrub-${pass}`, await page.canvasRgb(), NATIVE, pass);
    }
    await page.page.mouse.up();
    assert.equal(await page.focused(), 'position');
    await page.close();
  });
});
