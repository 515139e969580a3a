// What the browser tests share: a static server for the site on 127.0.0.1, the
// page in headless Chromium played from a replay script's commands with real
// mouse and key events, and the same script run by fexos-replay, so the two
// pictures can be compared pixel for pixel.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { promisify } from 'node:util';
import { launchFirefox } from './firefox.mjs';
import { readPng } from './png.mjs';

export const WIDTH = 320;
export const HEIGHT = 200;

// The two browser engines the main cases run in; the rest run in Chromium.
export const BROWSERS = ['chromium', 'firefox'];

// Chromium through Playwright, Firefox through puppeteer-core behind the same
// calls (firefox.mjs); both from the build folder's node_modules, installed
// from this folder's lock file.
export async function launchBrowser(name = 'chromium') {
  if (name === 'firefox') return launchFirefox();
  const { chromium } = createRequire(`${process.env.FEXOS_NODE_MODULES}/`)('playwright-core');
  return chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
}

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the folder on a free port of 127.0.0.1; resolves to { url, close }.
export function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path.endsWith('/') ? `${path}index.html` : path);
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream', 'Content-Length': body.length });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((done) => server.close(done)) });
    });
  });
}

// The script's commands one a line, without passes: mouse X Y, down, up, key NAME.
export function parseSteps(text) {
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

// fexos-replay on the same time, machine and steps, each step held for a few
// passes as the page holds it for a few frames. Returns the picture the user
// sees, the state and the console rows.
export async function replay(replayTool, { time, machine, steps }) {
  const folder = mkdtempSync(join(tmpdir(), 'fexos-web-'));
  const lines = [`time ${time}`];
  if (machine) lines.push(`machine ${machine}`);
  lines.push('pass 3');
  for (const step of steps) lines.push(step, 'pass 3');
  lines.push('shot shot.png', 'state state.json', 'console console.txt');
  writeFileSync(join(folder, 'steps.replay'), `${lines.join('\n')}\n`);
  try {
    await promisify(execFile)(replayTool, ['steps.replay'], { cwd: folder });
  } catch (error) {
    // A failed start-up exits with the shell's failure code; its files are written all the same.
    if (error.code !== 1) throw error;
  }
  return {
    shot: readPng(readFileSync(join(folder, 'shot.png'))),
    state: JSON.parse(readFileSync(join(folder, 'state.json'), 'utf8')),
    console: readFileSync(join(folder, 'console.txt'), 'utf8').replace(/\n$/, '').split('\n'),
  };
}

// The script's first `passes` passes with their input, then a shot: a test's
// own cut of the script, so that fexos-replay shows that pass.
export function cutAt(script, passes) {
  const lines = [];
  let left = passes;
  for (const line of script.toString('latin1').split('\n')) {
    const words = line.replace(/#.*/, '').trim().split(/\s+/);
    if (words[0] === 'pass') {
      if (left === 0) break;
      const count = Math.min(words.length > 1 ? Number(words[1]) : 1, left);
      lines.push(`pass ${count}`);
      left -= count;
      // The input after the last pass is the next pass's.
      if (left === 0) break;
    } else if (['shot', 'layer', 'state', 'console', 'movie'].includes(words[0])) {
      continue;
    } else {
      lines.push(line);
    }
  }
  if (left !== 0) throw new Error(`the script has fewer than ${passes} passes`);
  // The shell starts at the first `pass`, even one of none.
  if (passes === 0) lines.push('pass 0');
  return `${lines.join('\n')}\nshot shot.png\n`;
}

// fexos-replay's picture of a session at a pass: the screen as the user sees it.
export async function sessionShot(replayTool, script, passes) {
  const folder = mkdtempSync(join(tmpdir(), 'fexos-web-session-'));
  writeFileSync(join(folder, 'cut.replay'), cutAt(script, passes));
  await promisify(execFile)(replayTool, ['cut.replay'], { cwd: folder });
  return readPng(readFileSync(join(folder, 'shot.png'))).rgb;
}

const DOM_KEYS = { tab: 'Tab', esc: 'Escape', enter: 'Enter', space: ' ', backspace: 'Backspace', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight' };

function domKey(name) {
  if (DOM_KEYS[name]) return DOM_KEYS[name];
  if (/^f[0-9]+$/.test(name)) return name.toUpperCase();
  return name;
}

// The file that action makes a page (Playwright's, or the Firefox wrapper's)
// download.
export async function downloadOf(page, action) {
  if (page.download) return page.download(action);
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return download;
}

// An init script that keeps the module instance a page's element makes last
// (window.fexosModule), for the few tests that reach into it: it wraps
// createFexosModule as fexos.js defines it, passing on the module object the
// element gives. For a page (Page.open's keepModule) or a context (addInitScript).
export function keepModule() {
  let create;
  Object.defineProperty(globalThis, 'createFexosModule', {
    configurable: true,
    get: () => create,
    set(made) {
      create = (module) => {
        window.fexosModule = module;
        return made(module);
      };
    },
  });
}

// The page side of a run. The desktop is the page's <fexos-desktop id="desktop">:
// its canvas and console are its shadow root's parts "screen" and "console".
export class Page {
  constructor(page) {
    this.page = page;
  }

  // Options: keepModule (see keepModule).
  static async open(context, url, query, options = {}) {
    const page = new Page(await context.newPage());
    page.errors = [];
    page.page.on('pageerror', (error) => page.errors.push(String(error)));
    if (options.keepModule) await page.page.addInitScript(keepModule);
    await page.page.goto(`${url}${query}`);
    return page;
  }

  async mode() {
    return this.page.evaluate(() => document.body.dataset.mode);
  }

  // The desktop's pass: live, the passes the shell has run; with a session, the pass shown.
  async passes() {
    return this.page.evaluate(() => document.getElementById('desktop').pass ?? 0);
  }

  // Until the desktop has shown a few frames.
  async waitForDesktop() {
    await this.page.waitForFunction(() => document.body.dataset.mode === 'graphics' && (document.getElementById('desktop').pass ?? 0) > 3, null, { timeout: 15000 });
  }

  async waitForEnd() {
    await this.page.waitForFunction(() => document.body.dataset.exitCode !== undefined, null, { timeout: 15000 });
  }

  // Holds the current input for at least 60 ms and three more passes: one
  // pass reads it, the next shows what that pass drew.
  async hold() {
    const start = await this.passes();
    await this.page.waitForTimeout(60);
    await this.page.waitForFunction((n) => (document.getElementById('desktop').pass ?? 0) >= n, start + 3, { timeout: 10000 });
  }

  async canvasBox() {
    return this.page.evaluate(() => {
      const r = document.getElementById('desktop').shadowRoot.querySelector('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
  }

  // Whether the desktop's canvas and its console show (are laid out on the
  // page, their element and everything about them displayed).
  async shown() {
    return this.page.evaluate(() => {
      const root = document.getElementById('desktop')?.shadowRoot;
      const shows = (node) => node?.checkVisibility() ?? false;
      return { screen: shows(root?.querySelector('canvas')), console: shows(root?.querySelector('[part=console]')) };
    });
  }

  // The id of the element with the keyboard; "desktop" when the desktop's
  // canvas has it, "desktop TAG" for another node inside the element.
  async focused() {
    return this.page.evaluate(() => {
      const active = document.activeElement;
      if (active?.id !== 'desktop') return active?.id;
      const inside = active.shadowRoot.activeElement;
      return inside === active.shadowRoot.querySelector('canvas') ? 'desktop' : `desktop ${inside?.tagName ?? 'itself'}`;
    });
  }

  // Gives the desktop the keyboard, as a program's own focus() does.
  async focusDesktop() {
    await this.page.evaluate(() => document.getElementById('desktop').focus());
  }

  // The page coordinates of screen pixel (x, y): at offset (dx, dy) inside the
  // pixel's block, its middle by default. Pixels off the screen lie outside the canvas.
  async clientPoint(x, y, dx = null, dy = null) {
    const box = await this.canvasBox();
    const across = box.width / WIDTH;
    const down = box.height / HEIGHT;
    return {
      x: box.left + x * across + (dx ?? Math.floor(across / 2)),
      y: box.top + y * down + (dy ?? Math.floor(down / 2)),
    };
  }

  async play(steps) {
    for (const step of steps) {
      const [command, ...args] = step.split(/\s+/);
      if (command === 'mouse') {
        const point = await this.clientPoint(Number(args[0]), Number(args[1]));
        await this.page.mouse.move(point.x, point.y);
      } else if (command === 'down') {
        await this.page.mouse.down();
      } else if (command === 'up') {
        await this.page.mouse.up();
      } else if (command === 'key') {
        // Tab leaves the desktop unless the user asks for it to go there.
        if (args[0] === 'tab') await this.tabToDesktop();
        await this.page.keyboard.press(domKey(args[0]));
      } else {
        throw new Error(`the page cannot play "${step}"`);
      }
      await this.hold();
    }
  }

  // Ticks "Tab to the desktop" as a user would, and gives the desktop the keyboard again.
  async tabToDesktop() {
    const checked = await this.page.evaluate(() => document.getElementById('tab-to-desktop').checked);
    if (checked) return;
    const focused = await this.focused();
    await this.page.click('#tab-to-desktop');
    if (focused === 'desktop') await this.focusDesktop();
  }

  // The canvas's own pixels as RGB.
  async canvasRgb() {
    const rgba = await this.page.evaluate(() => {
      const canvas = document.getElementById('desktop').shadowRoot.querySelector('canvas');
      return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
    });
    return rgbOf(rgba);
  }

  async consoleRows() {
    return this.page.evaluate(() => Array.from(document.getElementById('desktop').shadowRoot.querySelector('[part=console]').children, (row) => row.textContent));
  }

  async close() {
    await this.page.close();
  }
}

// A 320 x 200 picture's RGBA bytes (from getImageData) as RGB.
export function rgbOf(rgba) {
  const rgb = Buffer.alloc(WIDTH * HEIGHT * 3);
  for (let i = 0; i < WIDTH * HEIGHT; i++) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return rgb;
}

// Program 1 draws a random line a pass, and the page runs a different number
// of passes than the replay: the part of its content area that shows is left
// out. Returns a test of (x, y).
export function programOneContent(state) {
  const rect = (window) => state.Windows[window - 1].DisplayedRect;
  const content = rect(1);
  // Program 2's first window is window 4; its frame reaches 4 pixels out and 23 up.
  const front = rect(4);
  const programOneInFront = state.ZOrderList[0] === 1;
  return (x, y) => {
    const inContent = x >= content.X1 && x < content.X1 + content.Width && y >= content.Y1 && y < content.Y1 + content.Height;
    const underFront = x >= front.X1 - 4 && x <= front.X2 + 4 && y >= front.Y1 - 23 && y <= front.Y2 + 4;
    return inContent && (programOneInFront || !underFront);
  };
}

// The pixels where two RGB pictures differ, outside the left-out part.
export function differences(actual, expected, leftOut = () => false) {
  const found = [];
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      if (leftOut(x, y)) continue;
      const i = (y * WIDTH + x) * 3;
      if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) {
        found.push({ x, y, actual: [...actual.subarray(i, i + 3)], expected: [...expected.subarray(i, i + 3)] });
      }
    }
  }
  return found;
}

export function describeDifferences(found) {
  const first = found.slice(0, 5).map((d) => `(${d.x},${d.y}) ${d.actual} not ${d.expected}`);
  return `${found.length} pixels differ: ${first.join('; ')}`;
}

// Keeps a failing comparison's two pictures as PPM files for a person to look at.
export function keepPictures(folder, name, actual, expected) {
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  for (const [suffix, rgb] of [['page', actual], ['replay', expected]]) {
    writeFileSync(join(folder, `${name}-${suffix}.ppm`), Buffer.concat([Buffer.from(`P6 ${WIDTH} ${HEIGHT} 255\n`), rgb]));
  }
}
