// The page on phones and tablets: Chromium with touch emulation, driven by
// real touch events (CDP Input.dispatchTouchEvent), against fexos-replay
// running the same steps with a mouse.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import { deflateRawSync } from 'node:zlib';
import { HEIGHT, Page, WIDTH, describeDifferences, differences, keepPictures, programOneContent, replay, serve } from './harness.mjs';

const SITE = process.env.FEXOS_SITE;
const REPLAY = process.env.FEXOS_REPLAY;
const OUT = process.env.FEXOS_WEB_TEST_OUT;
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
const { chromium } = createRequire(`${process.env.FEXOS_NODE_MODULES}/`)('playwright-core');

const PHONE = { width: 390, height: 844, ratio: 3 };
const TABLET = { width: 820, height: 1180, ratio: 2 };
const sideways = (device) => ({ width: device.height, height: device.width, ratio: device.ratio });

let server;
let browser;

before(async () => {
  assert.ok(SITE && REPLAY, 'FEXOS_SITE and FEXOS_REPLAY name the site folder and fexos-replay');
  server = await serve(SITE);
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--disable-gpu'] });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A context of its own for each test, as a phone or tablet with a touch
// screen, its touch mode chosen before the page loads (null: the page's own).
async function touchContext(device, mode) {
  const context = await browser.newContext({
    viewport: { width: device.width, height: device.height },
    deviceScaleFactor: device.ratio,
    isMobile: true,
    hasTouch: true,
  });
  if (mode) {
    await context.addInitScript((m) => {
      if (location.protocol === 'http:') window.localStorage.setItem('fexos.touchMode', m);
    }, mode);
  }
  return context;
}

// The page after a first page in the same tab, so that a gesture that goes
// back in history would leave it.
async function openTouchPage(context, query) {
  const page = new Page(await context.newPage());
  page.errors = [];
  page.page.on('pageerror', (error) => page.errors.push(String(error)));
  await page.page.goto('about:blank');
  await page.page.goto(`${server.url}${query}`);
  await page.waitForDesktop();
  page.cdp = await context.newCDPSession(page.page);
  return page;
}

// The middle of screen pixel (x, y) in CSS pixels.
async function touchPoint(page, x, y) {
  const box = await page.canvasBox();
  return { x: box.left + ((x + 0.5) * box.width) / WIDTH, y: box.top + ((y + 0.5) * box.height) / HEIGHT };
}

const touch = (page, type, points) => page.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });

// Replay steps played with one finger in direct mode: mouse X Y moves the
// finger (or places it, when it is up), down and up put it on and lift it.
async function playDirect(page, steps) {
  let at = null;
  let down = false;
  for (const step of steps) {
    const [command, ...args] = step.split(/\s+/);
    if (command === 'mouse') {
      at = await touchPoint(page, Number(args[0]), Number(args[1]));
      if (down) await touch(page, 'touchMove', [at]);
    } else if (command === 'down') {
      await touch(page, 'touchStart', [at]);
      down = true;
    } else if (command === 'up') {
      await touch(page, 'touchEnd', []);
      down = false;
    } else {
      throw new Error(`a finger cannot play "${step}"`);
    }
    if (command !== 'mouse' || down) await page.hold();
  }
}

// A tap: the finger on and off between two passes, both sent together: a
// reply waits for the page, and two of them under load take longer than a tap may.
async function tap(page, point) {
  await Promise.all([touch(page, 'touchStart', [point]), touch(page, 'touchEnd', [])]);
}

// A tap and the finger down again as soon as the page has the lift: no wait
// of the test's own, since each reply waits for the page, which under load
// takes a good part of the time a touch may follow a tap in. `then` are more
// touch events that come with the touch. The page must take the touch as the
// press that begins a drag.
async function tapThenTouch(page, point, then = []) {
  await tap(page, point);
  const events = [['touchStart', [point]], ...then];
  await Promise.all(events.map(([type, points]) => touch(page, type, points)));
  assert.equal(await page.page.evaluate(() => document.getElementById('desktop').pointer.held), true, 'the touch after the tap is the press of a drag');
}

// Until the click of a tap has been given: a timer of the page's own started
// after the tap and no shorter than the page's wait for a following touch
// runs after the click's.
const afterTapClick = (page) => page.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 400)));

async function expectSamePicture(name, page, run) {
  const actual = await page.canvasRgb();
  const found = differences(actual, run.shot.rgb, programOneContent(run.state));
  if (found.length > 0) keepPictures(OUT, name, actual, run.shot.rgb);
  assert.equal(found.length, 0, describeDifferences(found));
}

// What a gesture of the browser's would change: the history, the scroll, the zoom, the page.
const browserView = (page) =>
  page.page.evaluate(() => [history.length, location.href, window.scrollX, window.scrollY, window.visualViewport.scale, document.scrollingElement.scrollTop]);

// A swipe across the controls and a pinch over them, as a finger would make them.
async function swipe(page, from, dx) {
  await touch(page, 'touchStart', [from]);
  for (let i = 1; i <= 10; i++) {
    await touch(page, 'touchMove', [{ x: from.x + (i * dx) / 10, y: from.y }]);
    await page.page.waitForTimeout(16);
  }
  await touch(page, 'touchEnd', []);
}

async function pinch(page, middle, spread) {
  const points = (d) => [
    { x: middle.x - d, y: middle.y, id: 0 },
    { x: middle.x + d, y: middle.y, id: 1 },
  ];
  await touch(page, 'touchStart', points(10));
  for (let i = 1; i <= 10; i++) {
    await touch(page, 'touchMove', points(10 + (i * spread) / 10));
    await page.page.waitForTimeout(16);
  }
  await touch(page, 'touchEnd', []);
}

const directCases = [
  {
    name: 'a title drag',
    time: 43210,
    steps: ['mouse 150 40', 'down', 'mouse 190 70', 'up'],
    check: (state) => assert.deepEqual([state.Windows[3].DisplayedRect.X1, state.Windows[3].DisplayedRect.Y1], [90, 80]),
  },
  {
    // About 225 CSS px across on the tablet: the drag that took the browser back in its history.
    name: 'a long level title drag',
    time: 9,
    steps: ['mouse 100 40', 'down', 'mouse 130 40', 'mouse 160 40', 'mouse 190 40', 'up'],
    check: (state) => assert.equal(state.Windows[3].DisplayedRect.X1, 140),
  },
  {
    name: 'a corner resize, the diagonal pointer showing while held',
    time: 86399,
    steps: ['mouse 203 153', 'down', 'mouse 240 180'],
    check: (state) => {
      assert.equal(state.Mouse.Left, -1);
      assert.ok([4, 5].includes(state.Mouse.Shape), `pointer shape ${state.Mouse.Shape} is a diagonal one`);
      assert.equal(state.Windows[3].DisplayedRect.X2, 237);
    },
  },
  {
    name: 'a tap on maximize',
    time: 100,
    steps: ['mouse 192 40', 'down', 'up'],
    check: (state) => assert.notEqual(state.Windows[3].Maximized, 0),
  },
];

describe('direct touch gives what fexos-replay gives for the same steps with a mouse', { concurrency: 4 }, () => {
  for (const [deviceName, device] of [['phone', PHONE], ['tablet', TABLET]]) {
    for (const c of directCases) {
      test(`${c.name}, on a ${deviceName}; the page neither scrolls, zooms nor navigates`, async () => {
        const run = await replay(REPLAY, { time: c.time, steps: c.steps });
        c.check(run.state);
        const context = await touchContext(device, 'direct');
        const page = await openTouchPage(context, `?time=${c.time}`);
        const view = await browserView(page);
        if (c.name.startsWith('a tap')) {
          await tap(page, await touchPoint(page, 192, 40));
          await page.hold();
          await page.hold();
        } else {
          await playDirect(page, c.steps);
        }
        await expectSamePicture(`${deviceName}-${c.name.replace(/\W+/g, '-')}`, page, run);
        assert.deepEqual(await browserView(page), view);
        assert.deepEqual(page.errors, []);
        await context.close();
      });
    }
  }
});

// When each touch event comes, against the passes that read them: `hold` lets
// a few passes read what came, `now` sends the next event at once, so that
// both fall between the same two passes. Each case's replay is what a mouse
// gives for the same steps; the page must give the same picture.
const timings = [
  {
    name: 'the last move and the lift together',
    time: 43210,
    touches: [['start', 150, 40, 'hold'], ['move', 170, 55, 'hold'], ['move', 190, 70, 'now'], ['end', 190, 70, 'hold']],
    steps: ['mouse 150 40', 'down', 'mouse 170 55', 'mouse 190 70', 'up'],
    check: (state) => assert.deepEqual([state.Windows[3].DisplayedRect.X1, state.Windows[3].DisplayedRect.Y1], [90, 80]),
  },
  {
    name: 'the only move with the press, then the lift',
    time: 43210,
    touches: [['start', 150, 40, 'now'], ['move', 190, 70, 'hold'], ['end', 190, 70, 'hold']],
    steps: ['mouse 150 40', 'down', 'mouse 190 70', 'up'],
    check: (state) => assert.deepEqual([state.Windows[3].DisplayedRect.X1, state.Windows[3].DisplayedRect.Y1], [90, 80]),
  },
  {
    name: 'a press, a move and the lift all between two passes: a drag all the same',
    time: 43210,
    touches: [['start', 150, 40, 'hold'], ['move', 160, 50, 'now'], ['move', 190, 70, 'now'], ['end', 190, 70, 'hold']],
    steps: ['mouse 150 40', 'down', 'mouse 190 70', 'up'],
    check: (state) => assert.deepEqual([state.Windows[3].DisplayedRect.X1, state.Windows[3].DisplayedRect.Y1], [90, 80]),
  },
  {
    name: 'a resize from a 4-pixel edge, the first move with the press and the last with the lift',
    time: 4321,
    touches: [['start', 202, 100, 'now'], ['move', 230, 100, 'hold'], ['move', 250, 100, 'now'], ['end', 250, 100, 'hold']],
    steps: ['mouse 202 100', 'down', 'mouse 230 100', 'mouse 250 100', 'up'],
    check: (state) => assert.equal(state.Windows[3].DisplayedRect.X2, 248),
  },
];

describe('direct touch, whenever its events come between the passes', { concurrency: 4 }, () => {
  for (const c of timings) {
    test(c.name, async () => {
      const run = await replay(REPLAY, { time: c.time, steps: c.steps });
      c.check(run.state);
      const context = await touchContext(TABLET, 'direct');
      const page = await openTouchPage(context, `?time=${c.time}`);
      for (const [type, x, y, then] of c.touches) {
        const kind = { start: 'touchStart', move: 'touchMove', end: 'touchEnd' }[type];
        await touch(page, kind, type === 'end' ? [] : [await touchPoint(page, x, y)]);
        if (then === 'hold') await page.hold();
      }
      await page.hold();
      await expectSamePicture(`timing-${c.name.replace(/\W+/g, '-')}`, page, run);
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

// Touchpad mode moves the pointer from where it is: the test steers it as a
// user would, watching it, in slow strokes of the finger.
async function pointerAt(page) {
  return page.page.evaluate(() => {
    const { x, y } = document.getElementById('desktop').pointer;
    return [x, y];
  });
}

async function steer(page, finger, target) {
  for (let strokes = 0; strokes < 200; strokes++) {
    const [x, y] = await pointerAt(page);
    if (x === target[0] && y === target[1]) return finger;
    // At most 9 CSS px a move, 60 ms apart: slow, a third of a screen pixel each.
    const step = (d) => Math.max(-9, Math.min(9, d * 3));
    finger = { x: finger.x + step(target[0] - x), y: finger.y + step(target[1] - y) };
    await touch(page, 'touchMove', [finger]);
    await page.page.waitForTimeout(60);
  }
  assert.fail(`the pointer did not reach ${target} (at ${await pointerAt(page)})`);
}

describe('touchpad mode', { concurrency: 4 }, () => {
  test('is the default on a phone; slow strokes reach a frame edge, tap then hold drags it: a resize', async () => {
    const steps = ['mouse 202 100', 'down', 'mouse 250 100', 'up'];
    const run = await replay(REPLAY, { time: 4321, steps });
    assert.equal(run.state.Windows[3].DisplayedRect.X2, 248);
    const context = await touchContext(PHONE, null);
    const page = await openTouchPage(context, '?time=4321');
    assert.equal(await page.page.evaluate(() => document.getElementById('touch-mode').dataset.mode), 'touchpad');
    const view = await browserView(page);
    // The finger starts low on the screen, below the canvas, where it never covers the pointer.
    let finger = { x: 200, y: 700 };
    await touch(page, 'touchStart', [finger]);
    finger = await steer(page, finger, [202, 100]);
    await touch(page, 'touchEnd', []);
    await page.hold();
    await expectSamePicture('touchpad-edge', page, await replay(REPLAY, { time: 4321, steps: ['mouse 202 100'] }));
    // A tap, and the finger down again at once and held: the press; then the drag.
    finger = { x: 150, y: 650 };
    await tapThenTouch(page, finger);
    await page.hold();
    finger = await steer(page, finger, [250, 100]);
    await touch(page, 'touchEnd', []);
    await page.hold();
    await page.hold();
    await expectSamePicture('touchpad-resize', page, run);
    assert.deepEqual(await browserView(page), view);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test('a press held on a frame edge stays on it when the first stroke comes in its pass; a lift with the last stroke keeps it', async () => {
    const context = await touchContext(TABLET, 'touchpad');
    const page = await openTouchPage(context, '?time=4321');
    let finger = { x: 400, y: 1000 };
    await touch(page, 'touchStart', [finger]);
    finger = await steer(page, finger, [202, 100]);
    await touch(page, 'touchEnd', []);
    await page.hold();
    // A tap, then a touch held with a quick stroke to the right at once: the
    // press, then the drag.
    await tapThenTouch(page, finger, [['touchMove', [{ x: finger.x + 20, y: finger.y }]]]);
    await page.hold();
    await touch(page, 'touchMove', [{ x: finger.x + 70, y: finger.y }]);
    await touch(page, 'touchEnd', []);
    await page.hold();
    await page.hold();
    const [x] = await pointerAt(page);
    // Well off the 4-pixel edge, however fast the machine made the strokes.
    assert.ok(x >= 215, `the strokes took the pointer to ${x}`);
    const run = await replay(REPLAY, { time: 4321, steps: ['mouse 202 100', 'down', `mouse ${x} 100`, 'up'] });
    assert.equal(run.state.Windows[3].DisplayedRect.X2, x - 2);
    await expectSamePicture('touchpad-edge-quick', page, run);
    await context.close();
  });

  test('a tap clicks where the pointer is, wherever the finger taps', async () => {
    const steps = ['mouse 192 40', 'down', 'up'];
    const run = await replay(REPLAY, { time: 100, steps });
    assert.notEqual(run.state.Windows[3].Maximized, 0);
    const context = await touchContext(TABLET, 'touchpad');
    const page = await openTouchPage(context, '?time=100');
    let finger = { x: 400, y: 900 };
    await touch(page, 'touchStart', [finger]);
    finger = await steer(page, finger, [192, 40]);
    await touch(page, 'touchEnd', []);
    await page.hold();
    await tap(page, { x: 100, y: 1000 });
    // The click waits, in case a touch follows to drag.
    await afterTapClick(page);
    await page.hold();
    await expectSamePicture('touchpad-tap', page, run);
    await context.close();
  });

  test('the Touch button switches the mode and the page remembers it', async () => {
    const context = await touchContext(PHONE, null);
    const page = await openTouchPage(context, '?time=0');
    const mode = () => page.page.evaluate(() => document.getElementById('touch-mode').dataset.mode);
    assert.equal(await mode(), 'touchpad');
    await page.page.tap('#touch-mode');
    assert.equal(await mode(), 'direct');
    await page.page.reload();
    await page.waitForDesktop();
    assert.equal(await mode(), 'direct');
    await context.close();
  });
});

describe('the Tab and Esc buttons', { concurrency: 4 }, () => {
  test('Tab and Esc tapped on the page reach the shell as the keys do', async () => {
    const steps = ['mouse 150 40', 'down', 'mouse 190 70', 'up', 'key tab'];
    const run = await replay(REPLAY, { time: 777, steps });
    assert.deepEqual(run.state.ZOrderList.slice(0, 2), [1, 2]);
    const context = await touchContext(TABLET, 'direct');
    const page = await openTouchPage(context, '?time=777');
    await playDirect(page, steps.slice(0, 4));
    await page.page.tap('#key-tab');
    await page.hold();
    await expectSamePicture('tab-button', page, run);

    const ended = await replay(REPLAY, { time: 777, steps: [...steps, 'key esc'] });
    await page.page.tap('#key-esc');
    await page.waitForEnd();
    const rows = (await page.consoleRows()).map((row) => row.replace(/ +$/, ''));
    assert.deepEqual(rows, ended.console);
    assert.equal(await page.page.evaluate(() => document.body.dataset.exitCode), '0');
    await context.close();
  });

  test('before the desktop shows, the buttons do not show and give the shell nothing', async () => {
    const context = await touchContext(PHONE, null);
    const page = new Page(await context.newPage());
    await page.page.goto(`${server.url}?time=0`);
    await page.page.waitForFunction(() => document.body.dataset.mode === 'text');
    assert.equal(await page.page.isVisible('#key-esc'), false);
    await page.page.$eval('#key-esc', (button) => button.click());
    await page.waitForDesktop();
    await page.hold();
    assert.equal(await page.page.evaluate(() => document.body.dataset.exitCode), undefined);
    await context.close();
  });
});

// Every control the user can reach, with its box.
const controlBoxes = (page) =>
  page.page.evaluate(() =>
    Array.from(document.querySelectorAll('button'))
      .filter((b) => b.getClientRects().length > 0)
      .map((b) => {
        const r = b.getBoundingClientRect();
        return { id: b.id, left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
      }),
  );

const overlaps = (a, b) => a.left < b.left + b.width && b.left < a.right && a.top < b.top + b.height && b.top < a.bottom;

describe('gestures over the controls', { concurrency: 4 }, () => {
  for (const [deviceName, device] of [['tablet', TABLET], ['phone sideways', sideways(PHONE)]]) {
    test(`on a ${deviceName}, a swipe right across them goes nowhere and a pinch over them zooms nothing`, async () => {
      const context = await touchContext(device, null);
      const page = await openTouchPage(context, '?time=0');
      const view = await browserView(page);
      const box = await page.page.evaluate(() => document.getElementById('controls').getBoundingClientRect().toJSON());
      await swipe(page, { x: box.left + 10, y: box.top + box.height / 2 }, Math.min(300, device.width - 40));
      await page.page.waitForTimeout(1000);
      await pinch(page, { x: box.left + box.width / 2, y: box.top + box.height / 2 }, 150);
      await page.page.waitForTimeout(500);
      assert.deepEqual(await browserView(page), view);
      await page.waitForDesktop();
      await context.close();
    });
  }
});

describe('phone and tablet layouts', { concurrency: 4 }, () => {
  const layouts = [
    ['phone portrait', PHONE],
    ['phone landscape', sideways(PHONE)],
    ['tablet portrait', TABLET],
    ['tablet landscape', sideways(TABLET)],
  ];
  for (const [name, device] of layouts) {
    test(`${name}: the canvas at a whole scale inside the view, every button at least 44 CSS px and clear of it`, async () => {
      const context = await touchContext(device, null);
      const page = await openTouchPage(context, '?time=0');
      // Boxes come in 1/64 CSS px: a third of a pixel shows as 0.328125.
      const box = await page.canvasBox();
      const scale = Math.round((box.width * device.ratio) / WIDTH);
      assert.ok(scale >= 1 && Math.abs(box.width * device.ratio - WIDTH * scale) < 0.1, `shown ${box.width} CSS px wide`);
      assert.ok(Math.abs(box.height * device.ratio - HEIGHT * scale) < 0.1, `shown ${box.height} CSS px high`);
      assert.equal(await page.page.evaluate(() => document.getElementById('desktop').shadowRoot.querySelector('canvas').dataset.scale), String(scale));
      assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.width <= device.width && box.top + box.height <= device.height, JSON.stringify(box));
      const controls = await controlBoxes(page);
      for (const id of ['key-tab', 'key-esc', 'touch-mode', 'aspect']) assert.ok(controls.some((c) => c.id === id), `${id} shows`);
      for (const c of controls) {
        assert.ok(c.width >= 44 && c.height >= 44, `${c.id} is ${c.width} x ${c.height}`);
        assert.ok(c.left >= 0 && c.top >= 0 && c.right <= device.width && c.bottom <= device.height, `${c.id} lies inside the view`);
        assert.ok(!overlaps(c, box), `${c.id} covers the canvas`);
      }
      const [scrollWidth, scrollHeight] = await page.page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
      assert.ok(scrollWidth <= device.width && scrollHeight <= device.height, `the page is ${scrollWidth} x ${scrollHeight}`);
      await context.close();
    });
  }

  test('a phone sideways (640 x 360) playing a session: the desktop at scale 4 beside the player, its slider a finger high', async () => {
    const device = { width: 640, height: 360, ratio: 3 };
    const context = await touchContext(device, null);
    const link = `#session=${deflateRawSync(Buffer.from('time 0\npass 7000\n')).toString('base64url')}`;
    const page = await openTouchPage(context, link);
    await page.page.waitForSelector('#player:not([hidden])');
    await page.hold();
    const box = await page.canvasBox();
    assert.ok(box.width * device.ratio >= 4 * WIDTH, `the desktop is ${box.width} x ${box.height} CSS px`);
    assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.width <= device.width && box.top + box.height <= device.height, JSON.stringify(box));
    const slider = await page.page.evaluate(() => document.getElementById('position').getBoundingClientRect().toJSON());
    assert.ok(slider.height >= 44, `the slider is ${slider.height} px high`);
    for (const c of await controlBoxes(page)) assert.ok(!overlaps(c, box), `${c.id} covers the canvas`);
    await context.close();
  });

  test('nothing moves as the page loads on a phone (no layout shift)', async () => {
    const context = await touchContext(PHONE, null);
    await context.addInitScript(() => {
      window.shifted = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.shifted.push([entry.value, entry.sources.map((s) => s.node?.id || s.node?.nodeName).join(' ')]);
      }).observe({ type: 'layout-shift', buffered: true });
    });
    const page = await openTouchPage(context, '?time=0');
    await page.hold();
    assert.deepEqual(await page.page.evaluate(() => window.shifted), []);
    await context.close();
  });

  test('a 10 kB refused query wraps inside a phone and is cut short', async () => {
    const context = await touchContext(PHONE, null);
    const page = new Page(await context.newPage());
    await page.page.goto(`${server.url}?time=${'7'.repeat(10000)}`);
    await page.waitForEnd();
    const [text, box, scrollWidth] = await page.page.evaluate(() => {
      const message = document.getElementById('message');
      return [message.textContent, message.getBoundingClientRect().toJSON(), document.documentElement.scrollWidth];
    });
    assert.match(text, /^time=7777/);
    assert.ok(text.length < 200, `${text.length} characters`);
    assert.ok(box.right <= PHONE.width && scrollWidth <= PHONE.width, `the message reaches ${box.right}, the page ${scrollWidth}`);
    await context.close();
  });
});
