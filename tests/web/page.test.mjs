// The FEX OS page in headless Chromium, and its main cases in Firefox too,
// driven by real mouse and key events, against fexos-replay running the same
// steps on the headless host.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import { deflateRawSync } from 'node:zlib';
import {
  BROWSERS,
  HEIGHT,
  Page,
  WIDTH,
  describeDifferences,
  differences,
  keepPictures,
  launchBrowser,
  parseSteps,
  programOneContent,
  replay,
  rgbOf,
  serve,
} from './harness.mjs';

const SITE = process.env.FEXOS_SITE;
const REPLAY = process.env.FEXOS_REPLAY;
const OUT = process.env.FEXOS_WEB_TEST_OUT;

let server;
const browsers = {};
// One context in each browser; `context` is Chromium's, where most cases run.
const contexts = {};
let context;

before(async () => {
  assert.ok(SITE && REPLAY, 'FEXOS_SITE and FEXOS_REPLAY name the site folder and fexos-replay');
  server = await serve(SITE);
  for (const name of BROWSERS) {
    browsers[name] = await launchBrowser(name);
    // 1000 x 700 leaves the stage room for a scale of 3.
    contexts[name] = await browsers[name].newContext({ viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1 });
  }
  context = contexts.chromium;
});

after(async () => {
  for (const browser of Object.values(browsers)) await browser.close();
  await server?.close();
});

// In graphics mode the canvas shows and the console does not.
async function openDesktop(query, on = 'chromium') {
  const page = await Page.open(contexts[on], server.url, query);
  await page.waitForDesktop();
  assert.deepEqual(await page.shown(), { screen: true, console: false });
  return page;
}

// The page and the replay after the same steps; the pictures must agree
// everywhere but in the part of program 1's content that shows.
async function expectSamePicture(name, page, run) {
  const actual = await page.canvasRgb();
  const found = differences(actual, run.shot.rgb, programOneContent(run.state));
  if (found.length > 0) keepPictures(OUT, name, actual, run.shot.rgb);
  assert.equal(found.length, 0, describeDifferences(found));
}

// Each scenario: a time of day, the steps (replay commands without passes),
// and what the replay's final state must show, so a scenario that no longer
// reaches its situation fails instead of comparing two plain desktops.
const scenarios = [
  {
    name: 'the start-up desktop',
    time: 0,
    steps: '',
    check: (state) => assert.deepEqual(state.ZOrderList.slice(0, 2), [2, 1]),
  },
  {
    name: 'a title drag',
    time: 43210,
    steps: 'mouse 150 40\n down\n mouse 190 70\n up',
    check: (state) => assert.deepEqual([state.Windows[3].DisplayedRect.X1, state.Windows[3].DisplayedRect.Y1], [90, 80]),
  },
  {
    name: 'a corner resize, the diagonal pointer showing while held',
    time: 86399,
    steps: 'mouse 203 153\n down\n mouse 240 180',
    check: (state) => {
      assert.equal(state.Mouse.Left, -1);
      assert.ok([4, 5].includes(state.Mouse.Shape), `pointer shape ${state.Mouse.Shape} is a diagonal one`);
      assert.equal(state.Windows[3].DisplayedRect.X2, 237);
    },
  },
  {
    name: 'maximize',
    time: 100,
    steps: 'mouse 192 40\n down\n up',
    check: (state) => assert.notEqual(state.Windows[3].Maximized, 0),
  },
  {
    name: 'maximize and restore',
    time: 100,
    steps: 'mouse 192 40\n down\n up\n mouse 310 10\n down\n up\n mouse 250 170',
    check: (state) => {
      assert.equal(state.Windows[3].Maximized, 0);
      assert.deepEqual(state.Windows[3].DisplayedRect, state.Windows[3].NormalRect);
    },
  },
  {
    name: 'a click on the window behind',
    time: 5000,
    steps: 'mouse 150 40\n down\n mouse 190 70\n up\n mouse 75 40\n down\n up',
    check: (state) => assert.deepEqual(state.ZOrderList.slice(0, 2), [1, 2]),
  },
  {
    name: 'Tab, after keys the shell drops',
    time: 777,
    steps: 'mouse 150 40\n down\n mouse 190 70\n up\n key a\n key f1\n key up\n key tab',
    check: (state) => assert.deepEqual(state.ZOrderList.slice(0, 2), [1, 2]),
  },
  {
    name: 'a drag released outside the page canvas ends there',
    time: 321,
    steps: 'mouse 150 40\n down\n mouse 400 60\n up\n mouse 100 100',
    check: (state) => {
      assert.equal(state.Loop.ActiveDrag, 0);
      assert.equal(state.Windows[3].DisplayedRect.X1, 219);
    },
  },
];

// Pages of their own, a few at once: each waits on its own frames, not on the clock.
describe('the page shows what fexos-replay shows', { concurrency: 4 }, () => {
  for (const on of BROWSERS) {
    for (const scenario of scenarios) {
      test(`${scenario.name} (${on})`, async () => {
        const steps = parseSteps(scenario.steps);
        const run = await replay(REPLAY, { time: scenario.time, steps });
        scenario.check(run.state);
        const page = await openDesktop(`?time=${scenario.time}`, on);
        await page.play(steps);
        await expectSamePicture(`${scenario.name.replace(/\W+/g, '-')}-${on}`, page, run);
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }
});

// Trailing spaces stripped, as fexos-replay writes the console.
const trimmed = (rows) => rows.map((row) => row.replace(/ +$/, ''));

async function expectConsole(page, run) {
  const rows = await page.consoleRows();
  assert.equal(rows.length, 25);
  for (const row of rows) assert.equal(row.length, 80);
  assert.deepEqual(trimmed(rows), run.console);
  assert.deepEqual(await page.shown(), { screen: false, console: true });
}

describe('the text console', { concurrency: 4 }, () => {
  for (const on of BROWSERS) {
    test(`shows the three start-up lines before the desktop (${on})`, async () => {
      const run = await replay(REPLAY, { time: 0, steps: [] });
      assert.match(run.console[2], /Mouse driver found/);
      const page = await Page.open(contexts[on], server.url, '?time=0');
      await page.page.waitForFunction(
        () => (document.getElementById('desktop').shadowRoot?.querySelector('[part=console]')?.children[2]?.textContent.trim() ?? '') !== '' && document.body.dataset.mode === 'text',
      );
      await expectConsole(page, run);
      await page.waitForDesktop();
      await page.close();
    });
  }

  // Lower bounds only, which a slow machine cannot break: the pause is 120
  // retraces (1714 ms), and a pass never comes sooner than the display's clock
  // allows (70 a second, with at most 7 late ones made up).
  test('stays in view through the start-up pause, and the passes then keep the display\'s pace', async () => {
    // Timed from the page's start: a look taken once the page has loaded may
    // come after the lines (a slow machine), and would find the pause short.
    const page = new Page(await context.newPage());
    await page.page.addInitScript(() => {
      window.startUp = {};
      window.addEventListener('mode', (e) => {
        const { mode } = e.detail;
        if (mode === 'graphics') window.startUp.desktop ??= performance.now();
        if (mode !== 'text' || window.startUp.watching) return;
        window.startUp.watching = true;
        const rows = e.target.shadowRoot.querySelector('[part=console]');
        new MutationObserver(() => {
          if ((rows.children[2]?.textContent.trim() ?? '') !== '') window.startUp.lines ??= performance.now();
        }).observe(rows, { childList: true, subtree: true, characterData: true });
      }, true);
    });
    await page.page.goto(`${server.url}?time=0`);
    await page.page.waitForFunction(() => window.startUp.desktop !== undefined, null, { timeout: 15000 });
    const paused = await page.page.evaluate(() => window.startUp.desktop - window.startUp.lines);
    assert.ok(paused >= 1650, `the desktop came ${paused.toFixed(0)} ms after the start-up lines`);
    await page.waitForDesktop();
    const [passes, ms] = await page.page.evaluate(() => new Promise((resolve) => {
      const desktop = document.getElementById('desktop');
      const from = [desktop.pass, performance.now()];
      setTimeout(() => resolve([desktop.pass - from[0], performance.now() - from[1]]), 1000);
    }));
    assert.ok(passes <= (70 * ms) / 1000 + 8, `${passes} passes in ${ms.toFixed(0)} ms`);
    assert.ok(passes > 0);
    await page.close();
  });

  // Read as the desktop says it shows graphics, in the same task as the
  // canvas is shown, before the browser can draw it.
  test('the desktop is on the canvas already when the console gives way to it', async () => {
    const run = await replay(REPLAY, { time: 0, steps: [] });
    const page = await Page.open(context, server.url, '?time=0', { keepModule: true });
    await page.page.evaluate(() => {
      const desktop = document.getElementById('desktop');
      desktop.addEventListener('mode', (e) => {
        if (e.detail.mode !== 'graphics' || window.atReveal !== undefined) return;
        // The context the module draws with; none yet, nothing has been drawn.
        const drawn = window.fexosModule?.fexContext;
        window.atReveal = drawn ? Array.from(drawn.getImageData(0, 0, 320, 200).data) : null;
      });
    });
    await page.waitForDesktop();
    const rgba = await page.page.evaluate(() => window.atReveal);
    assert.ok(rgba, 'nothing had been put on the canvas when it was shown');
    const rgb = rgbOf(rgba);
    const found = differences(rgb, run.shot.rgb, programOneContent(run.state));
    if (found.length > 0) keepPictures(OUT, 'at-reveal', rgb, run.shot.rgb);
    assert.equal(found.length, 0, describeDifferences(found));
    await page.close();
  });

  for (const on of BROWSERS) {
    test(`Esc ends the run: the console as shutdown leaves it, and a way to start again (${on})`, async () => {
      const steps = ['mouse 150 40', 'key esc'];
      const run = await replay(REPLAY, { time: 0, steps });
      const page = await openDesktop('?time=0', on);
      await page.page.mouse.move(...Object.values(await page.clientPoint(150, 40)));
      await page.hold();
      await page.page.keyboard.press('Escape');
      await page.waitForEnd();
      assert.equal(await page.mode(), 'text');
      await expectConsole(page, run);
      assert.equal(await page.page.evaluate(() => document.body.dataset.exitCode), '0');
      await page.page.click('#restart');
      await page.waitForDesktop();
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  for (const machine of ['no386', 'noems', 'nomouse']) {
    test(`a start-up failure on a machine with ${machine}: the fatal line, no desktop`, async () => {
      const run = await replay(REPLAY, { time: 0, machine, steps: [] });
      assert.match(run.console.join('\n'), /FATAL error/);
      const page = await Page.open(context, server.url, `?machine=${machine}`);
      await page.waitForEnd();
      await expectConsole(page, run);
      assert.equal(await page.page.evaluate(() => document.body.dataset.exitCode), '1');
      assert.equal(await page.page.isVisible('#restart'), true);
      await page.close();
    });
  }
});

describe('page options', { concurrency: 4 }, () => {
  const refused = [
    ['?time=abc', 'time=abc'],
    ['?time=-1', 'time=-1'],
    ['?time=86400', 'time=86400'],
    ['?time=1.5', 'time=1.5'],
    ['?time=', 'time='],
    ['?time=1&time=2', 'twice'],
    ['?machine=fast', 'machine=fast'],
    ['?colour=red', 'colour=red'],
  ];
  for (const [query, named] of refused) {
    test(`${query} is refused on the page and nothing starts`, async () => {
      const page = await Page.open(context, server.url, query);
      await page.waitForEnd();
      assert.equal(await page.mode(), 'refused');
      const message = await page.page.textContent('#message');
      assert.ok(message.includes(named), `"${message}" names ${named}`);
      assert.equal(await page.page.isVisible('#message'), true);
      assert.equal((await page.shown()).screen, false);
      assert.equal(await page.page.isVisible('#restart'), false);
      assert.deepEqual(trimmed(await page.consoleRows()).filter((row) => row !== ''), []);
      await page.close();
    });
  }
});

// The screen pixel nearest neighbour shows at device pixel d of a canvas
// shown `shown` device pixels long for `count` screen pixels: the one under
// the device pixel's middle.
const shownPixel = (d, shown, count) => Math.floor(((d + 0.5) * count) / shown);

// Device pixels of the canvas on the page against the canvas's own pixels:
// each screen pixel must show as one uniform block of whole device pixels, k
// across and k down (or, 4:3, rows of 1.2 k on average, each a whole number
// of device rows), k whole. Returns what is wrong, or null.
async function presentationFault(page, tall = false) {
  const box = await page.canvasBox();
  const scale = box.width / WIDTH;
  const height = (tall ? 240 : HEIGHT) * scale;
  if (!Number.isInteger(scale) || box.height !== height) return `the canvas is shown ${box.width} x ${box.height}`;
  const { readPng } = await import('./png.mjs');
  const shot = readPng(await page.page.screenshot({ clip: { x: box.left, y: box.top, width: box.width, height: box.height } }));
  const own = await page.canvasRgb();
  let wrong = 0;
  for (let y = 0; y < shot.height; y++) {
    for (let x = 0; x < shot.width; x++) {
      const s = (y * shot.width + x) * 3;
      const c = (shownPixel(y, shot.height, HEIGHT) * WIDTH + shownPixel(x, shot.width, WIDTH)) * 3;
      if (shot.rgb[s] !== own[c] || shot.rgb[s + 1] !== own[c + 1] || shot.rgb[s + 2] !== own[c + 2]) wrong++;
    }
  }
  return wrong === 0 ? null : `${wrong} device pixels are not their screen pixel's colour`;
}

describe('pointer and presentation', { concurrency: 4 }, () => {
  test('the pointer lands on the screen pixel under it, from either edge of its block', async () => {
    const page = await openDesktop('?time=0');
    const box = await page.canvasBox();
    const scale = box.width / WIDTH;
    const run = await replay(REPLAY, { time: 0, steps: ['mouse 250 170'] });
    for (const [dx, dy] of [[0, 0], [scale - 1, scale - 1], [0, scale - 1], [scale - 1, 0]]) {
      const point = await page.clientPoint(250, 170, dx, dy);
      await page.page.mouse.move(point.x, point.y);
      await page.hold();
      await expectSamePicture(`pointer-${dx}-${dy}`, page, run);
    }
    // A pointer one pixel off in either direction would not pass the check above.
    const actual = await page.canvasRgb();
    for (const step of ['mouse 251 170', 'mouse 250 171', 'mouse 249 170', 'mouse 250 169']) {
      const off = await replay(REPLAY, { time: 0, steps: [step] });
      assert.notEqual(differences(actual, off.shot.rgb, programOneContent(off.state)).length, 0, step);
    }
    await page.close();
  });

  test('the canvas is shown at the largest whole scale, nearest neighbour, without the browser cursor', async () => {
    for (const [width, height] of [[1000, 700], [700, 500], [1700, 1100]]) {
      const page = await openDesktop('?time=0');
      await page.page.setViewportSize({ width, height });
      const stageSize = () => page.page.evaluate(() => [document.getElementById('stage').clientWidth, document.getElementById('stage').clientHeight]);
      // The resize reaches the page with its next frame, later on a busy machine;
      // one that never fits is told by the checks below.
      await page.page
        .waitForFunction(([W, H]) => {
          const stage = document.getElementById('stage');
          const shown = document.getElementById('desktop').shadowRoot.querySelector('canvas').getBoundingClientRect().width;
          return shown === W * Math.floor(Math.min(stage.clientWidth / W, stage.clientHeight / H));
        }, [WIDTH, HEIGHT], { timeout: 10000 })
        .catch(() => {});
      await page.hold();
      const stage = await stageSize();
      const largest = Math.floor(Math.min(stage[0] / WIDTH, stage[1] / HEIGHT));
      const box = await page.canvasBox();
      assert.equal(box.width, WIDTH * largest, `${width} x ${height}`);
      assert.equal(await presentationFault(page), null);
      const style = await page.page.evaluate(() => {
        const s = getComputedStyle(document.getElementById('desktop').shadowRoot.querySelector('canvas'));
        return [s.imageRendering, s.cursor];
      });
      assert.deepEqual(style, ['pixelated', 'none']);
      await page.close();
    }
  });

  test('at a device pixel ratio of 1.5 the canvas starts on a whole device pixel, each screen pixel a whole block, its first row too', async () => {
    // A window of whole device pixels, or the screenshot itself is scaled.
    const context = await browsers.chromium.newContext({ viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1.5 });
    const page = await Page.open(context, server.url, '?time=0');
    await page.waitForDesktop();
    await page.hold();
    const box = await page.canvasBox();
    const scale = Number(await page.page.evaluate(() => document.getElementById('desktop').shadowRoot.querySelector('canvas').dataset.scale));
    const [left, top] = [box.left * 1.5, box.top * 1.5];
    assert.ok(Number.isInteger(left) && Number.isInteger(top), `the canvas starts at device pixel ${left}, ${top}`);
    const { readPng } = await import('./png.mjs');
    // The screenshot is in device pixels.
    const shot = readPng(await page.page.screenshot());
    const own = await page.canvasRgb();
    let wrong = 0;
    for (let y = 0; y < HEIGHT * scale; y++) {
      for (let x = 0; x < WIDTH * scale; x++) {
        const s = ((top + y) * shot.width + left + x) * 3;
        const c = (Math.floor(y / scale) * WIDTH + Math.floor(x / scale)) * 3;
        if (shot.rgb[s] !== own[c] || shot.rgb[s + 1] !== own[c + 1] || shot.rgb[s + 2] !== own[c + 2]) wrong++;
      }
    }
    assert.equal(wrong, 0, `${wrong} device pixels are not their screen pixel's colour`);
    await context.close();
  });

  test('the presentation check catches a blurred canvas and a fractional scale', async () => {
    const page = await openDesktop('?time=0');
    await page.page.evaluate(() => { document.getElementById('desktop').shadowRoot.querySelector('canvas').style.imageRendering = 'auto'; });
    await page.hold();
    assert.match(await presentationFault(page), /device pixels/);
    await page.page.evaluate(() => {
      const canvas = document.getElementById('desktop').shadowRoot.querySelector('canvas');
      canvas.style.imageRendering = '';
      canvas.style.width = '800px';
      canvas.style.height = '500px';
    });
    await page.hold();
    assert.match(await presentationFault(page), /shown 800 x 500/);
    await page.close();
  });

  test('4:3 shows rows 1.2 times as tall, whole device rows each, and the pointer on the row shown under it', async () => {
    const page = await openDesktop('?time=0');
    await page.page.click('#aspect');
    await page.hold();
    const stage = await page.page.evaluate(() => [document.getElementById('stage').clientWidth, document.getElementById('stage').clientHeight]);
    const largest = Math.floor(Math.min(stage[0] / WIDTH, stage[1] / 240));
    const box = await page.canvasBox();
    assert.deepEqual([box.width, box.height], [WIDTH * largest, 240 * largest]);
    assert.equal(await presentationFault(page, true), null);
    assert.equal(await page.focused(), 'desktop');
    // Device rows about the top of a screen row whose first device row is one
    // that a plain floor(y / 1.2k) would give to the row above.
    const rows = Array.from({ length: box.height }, (_, y) => y);
    const first = rows.find(
      (y) => y > 300 && shownPixel(y, box.height, HEIGHT) !== shownPixel(y - 1, box.height, HEIGHT) && Math.floor((y * HEIGHT) / box.height) !== shownPixel(y, box.height, HEIGHT),
    );
    for (const deviceRow of [first - 1, first, first + 1]) {
      const row = shownPixel(deviceRow, box.height, HEIGHT);
      await page.page.mouse.move(box.left + 250 * largest + 1, box.top + deviceRow);
      await page.hold();
      await expectSamePicture(`aspect-row-${deviceRow}`, page, await replay(REPLAY, { time: 0, steps: [`mouse 250 ${row}`] }));
    }
    await page.page.click('#aspect');
    await page.hold();
    assert.equal((await page.canvasBox()).height, HEIGHT * Math.floor(Math.min(stage[0] / WIDTH, stage[1] / HEIGHT)));
    await page.close();
  });

  test('every colour on the canvas is a palette colour, also in program 1 after many lines', async () => {
    const run = await replay(REPLAY, { time: 0, steps: [] });
    const palette = new Set();
    for (let i = 0; i < 256; i++) palette.add(run.shot.palette.readUIntBE(i * 3, 3));
    const page = await openDesktop('?time=0');
    await page.play(['key tab']);
    // Program 1 in front draws a line of a random colour every pass: a second's worth.
    const start = await page.passes();
    await page.page.waitForFunction((n) => document.getElementById('desktop').pass >= n, start + 70, { timeout: 15000 });
    await page.hold();
    const rgb = await page.canvasRgb();
    const seen = new Set();
    for (let i = 0; i < WIDTH * HEIGHT; i++) seen.add(rgb.readUIntBE(i * 3, 3));
    const strangers = [...seen].filter((colour) => !palette.has(colour));
    assert.deepEqual(strangers.map((c) => c.toString(16)), []);
    assert.ok(seen.size > 20, `${seen.size} colours seen`);
    await page.close();
  });
});

describe('keyboard focus', () => {
  for (const on of BROWSERS) {
    test(`the desktop has the keyboard on load and gets it back on a click; Tab and Shift+Tab leave it, the shell never sees them (${on})`, async () => {
      const steps = ['mouse 150 40', 'down', 'mouse 190 70', 'up'];
      const page = await openDesktop('?time=0', on);
      const focused = () => page.focused();
      assert.equal(await focused(), 'desktop');
      await page.play(steps);
      // Tab from the desktop stops at a button back to the controls, shown
      // while it has the focus; Enter there goes to the first of them.
      await page.page.keyboard.press('Tab');
      assert.equal(await focused(), 'to-controls');
      const back = await page.page.evaluate(() => document.getElementById('to-controls').getBoundingClientRect().toJSON());
      assert.ok(back.width > 20 && back.height > 10, `the button is ${back.width} x ${back.height}`);
      await page.page.keyboard.press('Enter');
      assert.equal(await focused(), 'fullscreen');
      await page.focusDesktop();
      // Round the page and back, twenty times each way: the desktop never keeps the focus.
      for (const shift of [false, true]) {
        const seen = [];
        for (let i = 0; i < 20; i++) {
          if (shift) await page.page.keyboard.down('Shift');
          await page.page.keyboard.press('Tab');
          if (shift) await page.page.keyboard.up('Shift');
          seen.push(await focused());
        }
        assert.ok(seen.filter((id) => id?.startsWith('desktop')).length <= 2, `${shift ? 'Shift+Tab' : 'Tab'}: ${seen.join(' ')}`);
        assert.ok(new Set(seen).size > 5, `${shift ? 'Shift+Tab' : 'Tab'}: ${seen.join(' ')}`);
      }
      await page.hold();
      await expectSamePicture(`tab-outside-${on}`, page, await replay(REPLAY, { time: 0, steps }));
      // A click on the canvas gives the desktop the keyboard again.
      await page.play(['mouse 250 170', 'down', 'up']);
      assert.equal(await focused(), 'desktop');
      // The focus shows as a ring around the canvas, clear of its pixels
      // (where the browser's window has the focus: Firefox's may not here).
      const ring = await page.page.evaluate(() => {
        const style = getComputedStyle(document.getElementById('desktop').shadowRoot.querySelector('canvas'));
        return [document.hasFocus(), style.outlineStyle, parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset)];
      });
      if (ring[0] || on === 'chromium') {
        assert.equal(ring[1], 'solid');
        assert.ok(ring[2] >= 2, `the ring reaches ${ring[2]} px`);
      }
      await page.close();
    });
  }

  test('with Tab to the desktop ticked, Tab goes to the shell while a hint says F6 leaves it, and F6 does', async () => {
    const steps = ['mouse 150 40', 'down', 'mouse 190 70', 'up'];
    const page = await openDesktop('?time=0');
    const focused = () => page.focused();
    const hint = () => page.page.isVisible('#tab-hint[data-shown="true"]');
    assert.equal(await hint(), false);
    await page.play([...steps, 'key tab']);
    assert.equal(await focused(), 'desktop');
    assert.equal(await hint(), true);
    await expectSamePicture('tab-inside', page, await replay(REPLAY, { time: 0, steps: [...steps, 'key tab'] }));
    await page.page.keyboard.press('F6');
    assert.equal(await focused(), 'tab-to-desktop');
    assert.equal(await hint(), false);
    await page.close();
  });

  test('axe-core finds nothing, live and with a session playing', async () => {
    const axe = createRequire(`${process.env.FEXOS_NODE_MODULES}/`).resolve('axe-core/axe.min.js');
    // Live; a session playing, with a note; a session refused.
    const link = `#session=${deflateRawSync(Buffer.from('time 0\npass 700\nshot a.png\n')).toString('base64url')}`;
    for (const query of ['?time=0', link, '?session=none.replay']) {
      const page = await openDesktop(query);
      await page.page.addScriptTag({ path: axe });
      const found = await page.page.evaluate(async () => (await axe.run()).violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target).join(', ')}`));
      assert.deepEqual(found, [], query);
      await page.close();
    }
  });

  test('the fullscreen button shows the stage alone, at the largest whole scale of the screen', async () => {
    const page = await openDesktop('?time=0');
    await page.page.click('#fullscreen');
    await page.page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
    const [width, height] = await page.page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const expected = WIDTH * Math.floor(Math.min(width / WIDTH, height / HEIGHT));
    await page.page
      .waitForFunction((w) => document.getElementById('desktop').shadowRoot.querySelector('canvas').getBoundingClientRect().width === w, expected, { timeout: 10000 })
      .catch(() => {});
    await page.hold();
    const box = await page.canvasBox();
    assert.equal(box.width, expected);
    assert.equal(await page.focused(), 'desktop');
    await page.close();
  });
});

describe('pacing', () => {
  // A lower bound only, as above: the desktop no sooner than the pause's end.
  test('a tab opened behind others keeps the rest of its start-up pause when it is shown', async () => {
    const page = new Page(await context.newPage());
    page.errors = [];
    await page.page.addInitScript(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      // The console is the desktop's, in the shadow root it has once defined.
      customElements.whenDefined('fexos-desktop').then(() => {
        const root = document.getElementById('desktop').shadowRoot;
        new MutationObserver(() => {
          if (window.linesAt === undefined && root.querySelector('[part=console]')?.children[2]?.textContent.trim()) window.linesAt = performance.now();
        }).observe(root, { subtree: true, childList: true, characterData: true });
      });
    });
    await page.page.goto(`${server.url}?time=0`);
    await page.page.waitForFunction(() => document.getElementById('desktop').hasAttribute('data-parked') && window.linesAt !== undefined, null, { timeout: 10000 });
    await page.page.evaluate(() => {
      document.getElementById('desktop').addEventListener('mode', (e) => {
        if (e.detail.mode === 'graphics') window.shownAt ??= performance.now();
      });
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForDesktop();
    const paused = await page.page.evaluate(() => window.shownAt - window.linesAt);
    assert.ok(paused >= 1650, `the desktop came ${paused.toFixed(0)} ms after the start-up lines`);
    await page.close();
  });

  test('a step that throws stops the page and says so', async () => {
    const page = await Page.open(context, server.url, '?time=0', { keepModule: true });
    await page.waitForDesktop();
    // An open with no session to take (the element never asks so; code 7 is
    // OPEN in page/fexos-desktop.js): the step throws out of the module.
    await page.page.evaluate(() => window.fexosModule.fexPlayer.commands.push({ code: 7, value: 0 }));
    await page.page.waitForFunction(() => document.body.dataset.mode === 'failed', null, { timeout: 10000 });
    assert.match(await page.page.textContent('#message'), /^FEX OS stopped: \S.*\. Start again loads it afresh\.$/);
    assert.equal(await page.page.isVisible('#restart'), true);
    assert.equal(page.errors.length, 1);
    await page.close();
  });

  test('a hidden tab runs no passes until it is shown again', async () => {
    const page = await openDesktop('?time=0');
    await page.page.evaluate(() => Object.defineProperty(document, 'hidden', { configurable: true, get: () => true }));
    // The wait already begun ends first; from the next one on the shell waits to be shown.
    await page.page.waitForFunction(() => document.getElementById('desktop').hasAttribute('data-parked'), null, { timeout: 10000 });
    const hidden = await page.passes();
    // As many display frames as would hold some 20 passes, in which none may run.
    await page.page.evaluate(async () => {
      for (let i = 0; i < 20; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
    });
    // Read as the tab is shown, before the shell can take its next pass.
    const whenShown = await page.page.evaluate(() => {
      const desktop = document.getElementById('desktop');
      const passes = desktop.pass;
      const parked = desktop.hasAttribute('data-parked');
      delete document.hidden;
      document.dispatchEvent(new Event('visibilitychange'));
      return { passes, parked };
    });
    assert.deepEqual(whenShown, { passes: hidden, parked: true });
    await page.hold();
    assert.ok((await page.passes()) >= hidden + 3);
    await page.close();
  });
});
