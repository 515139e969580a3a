// The page's player on a 1-hour session, for tools/bench-web: 252,000 passes
// with program 1 maximized drawing its lines. On each site given (this
// build's, and another build's to compare with, in the same run):
//   - navigation to the session's first picture (median of three loads);
//   - paused at once: the time from there until the background run over the
//     session has built its keyframes, and what they hold, where the module
//     has them (the module object's fexKeyframes);
//   - 20 seeks to random passes (the same on every site), from the slider's
//     input to the module's report of that pass shown (the picture is on the
//     canvas by then), with a hash of the canvas after each, compared across
//     the sites: every build shows the same pictures;
//   - one pass back from each of those passes (`,`, or on a page without the
//     player's keys a seek to the pass before);
//   - the slider dragged across by the mouse, right to left, a pixel a move
//     as fast as the browser takes the moves (it takes one a frame at most):
//     the moves and the pictures shown a second while it moves.
// The time ends at the module's report, not at the browser's next paint,
// which comes at the display's pace whatever the seek costs. The module's
// object, the canvas and the console are found as tools/bench-web-modules.mjs
// says (the context has its init script), on an older page and on ours.

import { deflateRawSync } from 'node:zlib';

const PASSES = 252000;
const SEEKS = 20;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const worst = (values) => Math.max(...values);
const ms = (values) => `median ${median(values).toFixed(1)} ms, worst ${worst(values).toFixed(1)} ms`;

// The same random passes every run (a small linear congruential generator).
function randomPasses(count, seed) {
  const passes = [];
  let x = seed;
  for (let i = 0; i < count; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    passes.push(Math.floor((x / 2 ** 32) * PASSES));
  }
  return passes;
}

function sessionLink(url) {
  const session = `time 0\npass 100\nkey tab\npass 3\nmouse 192 40\npass 3\ndown\npass 3\nup\nmouse 250 10\npass ${PASSES - 109}\n`;
  return `${url}#session=${deflateRawSync(Buffer.from(session)).toString('base64url')}`;
}

// In the page: resolves, with the milliseconds taken, once the module reports
// `target` shown (not seeking) after `act` runs.
function timedInPage(tab, act, target, value) {
  return tab.evaluate(
    ([act, target, value]) =>
      new Promise((resolve) => {
        const player = fexBench.module().fexPlayer;
        const show = player.show;
        let begun = 0;
        player.show = (state) => {
          show.call(player, state);
          if (state.played === target && !state.seeking) {
            player.show = show;
            resolve(performance.now() - begun);
          }
        };
        const slider = document.getElementById('position');
        begun = performance.now();
        if (act === 'seek') {
          slider.value = value;
          slider.dispatchEvent(new Event('input'));
          slider.dispatchEvent(new Event('change'));
        } else {
          slider.dispatchEvent(new KeyboardEvent('keydown', { key: ',', bubbles: true, cancelable: true }));
        }
      }),
    [act, target, value],
  );
}

const canvasHash = (tab) =>
  tab.evaluate(() => {
    const data = fexBench.canvas().getContext('2d').getImageData(0, 0, 320, 200).data;
    let hash = 2166136261;
    for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619) >>> 0;
    return hash;
  });

const position = (tab) => tab.evaluate(() => Number(document.getElementById('player').dataset.played));

async function firstPicture(context, url) {
  const tab = await context.newPage();
  await tab.goto(sessionLink(url));
  await tab.waitForFunction(() => document.body.dataset.player === 'playing' && document.body.dataset.mode === 'graphics' && (fexBench.module()?.fexFrames ?? 0) >= 1, null, {
    polling: 5,
    timeout: 30000,
  });
  const at = await tab.evaluate(() => performance.now());
  await tab.close();
  return at;
}

async function onSite(context, url, targets) {
  const tab = await context.newPage();
  await tab.goto(sessionLink(url));
  await tab.waitForFunction(() => document.body.dataset.player === 'playing' && document.body.dataset.mode === 'graphics', null, { timeout: 30000 });
  const hasKeys = await tab.evaluate(() => typeof fexBench.module().fexPlayer.takesKey === 'function');
  const pausedAt = await tab.evaluate(() => performance.now());
  await tab.click('#play');
  await tab.waitForFunction(() => document.body.dataset.player === 'paused');
  let keyframes = null;
  if (hasKeys) {
    await tab.waitForFunction(() => fexBench.module().fexKeyframes !== undefined, null, { timeout: 120000, polling: 5 });
    keyframes = await tab.evaluate((from) => ({ ...fexBench.module().fexKeyframes, ms: performance.now() - from }), pausedAt);
  }

  const seeks = [];
  const backs = [];
  const hashes = [];
  for (const target of targets) {
    if ((await position(tab)) === target) continue;
    seeks.push(await timedInPage(tab, 'seek', target, target));
    hashes.push(await canvasHash(tab));
    if (target === 0) continue;
    backs.push(hasKeys ? await timedInPage(tab, 'back', target - 1) : await timedInPage(tab, 'seek', target - 1, target - 1));
  }

  // The slider dragged from its right end to its left by the mouse.
  await tab.evaluate(() => {
    window.benchShown = [];
    const player = fexBench.module().fexPlayer;
    const show = player.show;
    player.show = (state) => {
      show.call(player, state);
      if (!state.seeking) window.benchShown.push([performance.now(), state.played]);
    };
  });
  const box = await tab.evaluate(() => document.getElementById('position').getBoundingClientRect().toJSON());
  const y = box.top + box.height / 2;
  const moves = Math.floor(box.width - 4);
  await tab.mouse.move(box.right - 2, y);
  await tab.mouse.down();
  const dragFrom = await tab.evaluate(() => performance.now());
  for (let i = 1; i <= moves; i++) await tab.mouse.move(box.right - 2 - i, y);
  const dragTo = await tab.evaluate(() => performance.now());
  await tab.mouse.up();
  const shown = await tab.evaluate(() => window.benchShown);
  const during = shown.filter(([at]) => at >= dragFrom && at <= dragTo);
  const pictures = new Set(during.map(([, played]) => played)).size;
  const scrub = { moves, pictures, seconds: (dragTo - dragFrom) / 1000 };
  await tab.close();
  return { hasKeys, keyframes, seeks, backs, hashes, scrub };
}

export async function playerFigures(context, sites) {
  console.log(`the player on a 1-hour session (${PASSES} passes, program 1 maximized drawing its lines):`);
  const loads = sites.map(() => []);
  for (let round = 0; round < 3; round++) {
    for (const [i, [, url]] of sites.entries()) loads[i].push(await firstPicture(context, url));
  }
  const targets = randomPasses(SEEKS, 2027);
  const results = [];
  for (const [i, [label, url]] of sites.entries()) {
    const r = await onSite(context, url, targets);
    results.push(r);
    console.log(`  ${label}: navigation to the session's first picture ${median(loads[i]).toFixed(0)} ms`);
    if (r.keyframes) {
      const { count, bytes, ms: took } = r.keyframes;
      console.log(`  ${label}: the keyframes built by the background run ${took.toFixed(0)} ms after the pause: ${count}, ${(bytes / 2 ** 20).toFixed(1)} MB`);
    }
    console.log(`  ${label}: ${r.seeks.length} seeks to random passes: ${ms(r.seeks)} (${r.seeks.map((t) => t.toFixed(1)).join(' ')})`);
    console.log(`  ${label}: one pass back (${r.hasKeys ? 'the , key' : 'a seek to the pass before'}), ${r.backs.length} times: ${ms(r.backs)}`);
    console.log(
      `  ${label}: the slider dragged right to left, ${r.scrub.moves} moves in ${r.scrub.seconds.toFixed(1)} s ` +
        `(${(r.scrub.moves / r.scrub.seconds).toFixed(1)} a second): ${r.scrub.pictures} pictures shown while it moved, ` +
        `${(r.scrub.pictures / r.scrub.seconds).toFixed(1)} a second`,
    );
  }
  if (results.length > 1) {
    const same = results[0].hashes.filter((hash, i) => results.every((r) => r.hashes[i] === hash)).length;
    console.log(`  the seeks' pictures the same on every site: ${same} of ${results[0].hashes.length}`);
  }
}
