// How a <fexos-desktop> looks: its style sheet, and the picture fitted into
// the room the element has, at a whole scale of device pixels. Like
// input.js, a classic script and a module at once, setting only
// globalThis.FexosLook.
'use strict';

(function () {
  if (globalThis.FexosLook) return;

  const WIDTH = 320;
  const HEIGHT = 200;
  const MAX_SCALE = 16;
  // Room kept around the picture for the focus ring, when the element fits its box.
  const RING = 3;

  // The element's own layout and looks; nothing of the page's reaches inside
  // but through its parts, and none of it reaches the page.
  const STYLE = `
:host { display: block; contain: content; }
:host([hidden]) { display: none; }
.frame { all: initial; display: block; width: 100%; }
.frame[data-fit="contain"] { height: 100%; }
.box {
all: initial;
display: block;
font: 13px/1.4 system-ui, sans-serif;
color: #ccc;
background: #000;
user-select: none;
-webkit-user-select: none;
}
.frame[data-fit="contain"] > .box { display: flex; flex-direction: column; height: 100%; }
.stage { all: initial; display: block; position: relative; overflow: hidden; background: #000; touch-action: none; }
.frame[data-fit="contain"] .stage { display: grid; place-items: center; flex: 1 1 auto; min-height: 0; }
canvas {
all: initial;
display: block;
image-rendering: pixelated;
cursor: none;
outline: none;
touch-action: none;
}
.frame[data-fit="contain"] canvas { position: absolute; }
canvas[hidden], .console[hidden], .message[hidden], .bar[hidden], .note[hidden], [hidden] { display: none !important; }
.frame:not([data-fit="contain"]) .stage:focus-within { box-shadow: inset 0 0 0 2px #5af; }
.frame:not([data-fit="contain"]) .stage:focus-within canvas { outline: 2px solid #5af; outline-offset: -2px; }
.frame[data-fit="contain"] canvas:focus { outline: 2px solid #5af; outline-offset: 1px; }
.console {
all: initial;
display: block;
white-space: pre;
font: 12px/1.15 monospace;
color: #aaa;
background: #000;
overflow: hidden;
padding: 4px;
}
.console > div { all: initial; display: block; font: inherit; color: inherit; white-space: pre; min-height: 1.15em; }
.message {
all: initial;
display: block;
box-sizing: border-box;
padding: 12px;
font: 14px/1.4 system-ui, sans-serif;
color: #fdd;
background: #400;
white-space: pre-wrap;
overflow-wrap: anywhere;
}
.note { all: initial; display: block; padding: 4px 8px; font: 12px/1.4 system-ui, sans-serif; color: #ccc; background: #222; }
.bar {
all: initial;
display: flex;
flex-wrap: wrap;
align-items: center;
gap: 4px 8px;
padding: 4px 6px;
font: 13px/1.4 system-ui, sans-serif;
color: #ccc;
background: #1a1a1a;
}
button {
all: initial;
font: 13px/1.4 system-ui, sans-serif;
color: #eee;
background: #333;
border: 1px solid #555;
border-radius: 3px;
padding: 1px 8px;
cursor: pointer;
}
button:focus-visible, input:focus-visible { outline: 2px solid #5af; }
button[aria-pressed="true"] { background: #246; border-color: #5af; }
button:disabled { color: #777; cursor: default; }
input[type="range"] { flex: 1 1 120px; min-width: 80px; margin: 0; }
.where { all: initial; font: 12px/1.4 system-ui, sans-serif; color: #aaa; white-space: nowrap; }
.tab-note { all: initial; font: 12px/1.4 system-ui, sans-serif; color: #fc6; }
`;

  // An element of the element's shadow root, with its attributes and text.
  function make(tag, attributes = {}, text = '') {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    if (text) made.textContent = text;
    return made;
  }

  // The largest whole scale that fits a box of width x height CSS px (less
  // the focus ring's room around it), the rows 1.2 times as tall with `tall`.
  function fittingScale(width, height, tall) {
    const ratio = window.devicePixelRatio || 1;
    const pictureHeight = tall ? (WIDTH * 3) / 4 : HEIGHT;
    return Math.max(1, Math.min(Math.floor(((width - 2 * RING) * ratio) / WIDTH), Math.floor(((height - 2 * RING) * ratio) / pictureHeight)));
  }

  // The largest whole scale of device pixels that fits the element's width
  // (or, with fit="contain", its box), or the scale asked; with 4:3 the
  // rows 1.2 times as tall. The canvas's corner on a whole device pixel,
  // so that no pixel blurs and a pointer position maps to one screen pixel.
  function fitPicture(nodes, { scale: asked, tall, contain }) {
    const { frame, box: picture, stage, canvas, console: rows } = nodes;
    const ratio = window.devicePixelRatio || 1;
    const pictureHeight = tall ? (WIDTH * 3) / 4 : HEIGHT;
    frame.dataset.fit = contain ? 'contain' : 'width';
    if (!contain) {
      const room = frame.clientWidth || WIDTH;
      const scale = Math.min(MAX_SCALE, asked > 0 ? asked : Math.max(1, Math.floor((room * ratio) / WIDTH)));
      const width = (WIDTH * scale) / ratio;
      const height = (pictureHeight * scale) / ratio;
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
      canvas.style.left = canvas.style.top = '';
      // The bar and the messages wrap at the picture's width.
      picture.style.width = `${width}px`;
      const box = stage.getBoundingClientRect();
      const shift = (Math.ceil(box.left * ratio) - box.left * ratio) / ratio;
      canvas.style.marginLeft = `${shift}px`;
      stage.style.minHeight = `${height}px`;
      rows.style.fontSize = `${Math.max(6, Math.min(16, (width / 80) * 1.6))}px`;
      canvas.dataset.scale = scale;
      return;
    }
    picture.style.width = '';
    stage.style.minHeight = '';
    canvas.style.marginLeft = '';
    rows.style.fontSize = '';
    const room = stage.getBoundingClientRect();
    const fits = fittingScale(room.width, room.height, tall);
    const scale = Math.min(MAX_SCALE, asked > 0 ? asked : fits);
    const width = WIDTH * scale;
    const height = pictureHeight * scale;
    // The browser lays out in 64ths of a CSS pixel: a corner on a device
    // pixel that is no whole 64th (every third one at a ratio of 1.5)
    // would be moved off it, and its first row and column blended.
    let step = 1;
    while (step < 64 && Math.abs((64 * step) / ratio - Math.round((64 * step) / ratio)) > 1e-6) step++;
    const onStep = (device) => step * Math.round(device / step);
    const left = onStep(room.left * ratio + (room.width * ratio - width) / 2);
    const top = onStep(room.top * ratio + Math.max(0, room.height * ratio - height) / 2);
    // Its size rounded up to a 64th likewise, or its last column and row fall short.
    const layoutSize = (device) => `${Math.ceil((device / ratio) * 64) / 64}px`;
    canvas.style.width = layoutSize(width);
    canvas.style.height = layoutSize(height);
    canvas.style.left = `${left / ratio - room.left}px`;
    canvas.style.top = `${top / ratio - room.top}px`;
    canvas.dataset.scale = scale;
  }

  globalThis.FexosLook = { STYLE, fitPicture, fittingScale, make };
})();
