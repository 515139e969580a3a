// Firefox ESR for the browser tests: Debian's firefox-esr driven by
// puppeteer-core over WebDriver BiDi (real mouse and key events), behind the
// few calls of Playwright's browser, context and page that the tests make, so
// that one test runs as it is in Chromium (Playwright) and in Firefox.
import { mkdtempSync, readdirSync, renameSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const FIREFOX = process.env.FIREFOX ?? '/usr/bin/firefox-esr';

export async function launchFirefox() {
  const puppeteer = createRequire(`${process.env.FEXOS_NODE_MODULES}/`)('puppeteer-core');
  // Firefox saves downloads where its preferences say, not where a launch
  // option would; each browser has a folder of its own.
  const downloads = mkdtempSync(join(tmpdir(), 'fexos-firefox-downloads-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: {
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  return new FirefoxBrowser(browser, downloads);
}

class FirefoxBrowser {
  constructor(browser, downloads) {
    this.browser = browser;
    this.downloads = downloads;
    // The last download begun: one at a time through the one folder.
    this.downloadTurn = Promise.resolve();
  }

  // Options: viewport, deviceScaleFactor (the rest of Playwright's are not used with Firefox).
  async newContext(options = {}) {
    return new FirefoxContext(this, await this.browser.createBrowserContext(), options);
  }

  async close() {
    await this.browser.close();
    rmSync(this.downloads, { recursive: true, force: true });
  }
}

class FirefoxContext {
  constructor(owner, context, options) {
    this.owner = owner;
    this.context = context;
    this.options = options;
    this.initScripts = [];
    this.pages = [];
    this.offline = false;
  }

  // A window of its own each: a tab behind another would be a hidden page.
  async newPage() {
    const page = await this.context.newPage({ type: 'window' });
    const { width, height } = this.options.viewport ?? { width: 1000, height: 700 };
    await page.setViewport({ width, height, deviceScaleFactor: this.options.deviceScaleFactor ?? 1 });
    for (const script of this.initScripts) await page.evaluateOnNewDocument(script);
    if (this.offline) await page.setOfflineMode(true);
    const wrapped = new FirefoxPage(page, this.owner, { width, height });
    this.pages.push(wrapped);
    return wrapped;
  }

  async addInitScript(script) {
    this.initScripts.push(script);
    for (const page of this.pages) await page.page.evaluateOnNewDocument(script);
  }

  async setOffline(offline) {
    this.offline = offline;
    for (const page of this.pages) await page.page.setOfflineMode(offline);
  }

  async close() {
    await this.context.close();
  }
}

class FirefoxPage {
  constructor(page, owner, viewport) {
    this.page = page;
    this.owner = owner;
    this.downloads = owner.downloads;
    // WebDriver refuses a move beyond the viewport, where Chromium's mouse
    // goes; the nearest point inside it is as far outside the canvas.
    const mouse = page.mouse;
    const inside = (value, size) => Math.min(Math.max(value, 0), size - 1);
    this.mouse = {
      move: (x, y, options) => mouse.move(inside(x, viewport.width), inside(y, viewport.height), options),
      down: (options) => mouse.down(options),
      up: (options) => mouse.up(options),
    };
    this.keyboard = page.keyboard;
  }

  on(event, handler) {
    this.page.on(event, handler);
  }

  goto(url) {
    return this.page.goto(url);
  }

  reload() {
    return this.page.reload();
  }

  close() {
    return this.page.close();
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  addInitScript(script) {
    return this.page.evaluateOnNewDocument(script);
  }

  // Playwright's order: the function, its argument, the options.
  waitForFunction(fn, arg, options = {}) {
    return this.page.waitForFunction(fn, { timeout: options.timeout ?? 30000, polling: 'raf' }, arg);
  }

  waitForTimeout(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  waitForSelector(selector, options = {}) {
    const state = options.state ?? 'visible';
    return this.page.waitForSelector(selector, { timeout: options.timeout ?? 30000, visible: state === 'visible', hidden: state === 'hidden' });
  }

  async click(selector) {
    await this.waitForSelector(selector);
    await this.page.click(selector);
  }

  focus(selector) {
    return this.page.focus(selector);
  }

  textContent(selector) {
    return this.page.$eval(selector, (element) => element.textContent);
  }

  async inputValue(selector, options = {}) {
    await this.waitForSelector(selector, options);
    return this.page.$eval(selector, (element) => element.value);
  }

  isVisible(selector) {
    return this.page.$eval(selector, (element) => element.checkVisibility()).catch(() => false);
  }

  // As Playwright fills a field: the value, then input and change.
  fill(selector, value) {
    return this.page.$eval(
      selector,
      (element, text) => {
        element.value = text;
        element.dispatchEvent(new Event('input', { bubbles: true }));
        element.dispatchEvent(new Event('change', { bubbles: true }));
      },
      value,
    );
  }

  screenshot(options) {
    return this.page.screenshot(options);
  }

  // The file that action makes the page download. The browser's pages share
  // one folder, so downloads go one at a time (two at once could not be told
  // apart) and each is moved out once whole (Firefox names a file "(1)" when
  // the folder already holds its name, as two saves in one second do).
  async download(action) {
    const turn = this.owner.downloadTurn;
    let done;
    this.owner.downloadTurn = new Promise((resolve) => {
      done = resolve;
    });
    await turn;
    try {
      const landing = this.#nextDownload();
      await action();
      return await landing;
    } finally {
      done();
    }
  }

  async #nextDownload(timeout = 15000) {
    const before = new Set(readdirSync(this.downloads));
    const deadline = Date.now() + timeout;
    for (;;) {
      const name = readdirSync(this.downloads).find((file) => !before.has(file) && !file.endsWith('.part'));
      // Firefox writes beside the name (.part) and renames when done; a file
      // of the name with no .part beside it is complete.
      if (name && !readdirSync(this.downloads).includes(`${name}.part`) && statSync(join(this.downloads, name)).size > 0) {
        const path = join(mkdtempSync(join(tmpdir(), 'fexos-firefox-download-')), name);
        renameSync(join(this.downloads, name), path);
        return { suggestedFilename: () => name, path: async () => path };
      }
      if (Date.now() > deadline) throw new Error('no download came');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}
