// The page around the shell: passes the query string to it, keeps the canvas
// at the largest whole scale that fits, and the fullscreen, 4:3 and restart
// buttons.
'use strict';

var Module = {
  arguments: [window.location.search],
};

(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');

  const aspect = document.getElementById('aspect');

  // Whole device pixels per screen pixel, and the canvas's corner on a whole
  // device pixel, so that no pixel is blurred or uneven and a pointer
  // position maps to one screen pixel. With 4:3, as the monitors of the time
  // showed the screen, the picture is 320 x 240 times the scale: each row
  // 1.2 times as tall as wide, rows of whole device pixels, nearest neighbour.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const tall = aspect.getAttribute('aria-pressed') === 'true';
    const pictureHeight = tall ? (canvas.width * 3) / 4 : canvas.height;
    const across = Math.floor((room.width * ratio) / canvas.width);
    const down = Math.floor((room.height * ratio) / pictureHeight);
    const scale = Math.max(1, Math.min(across, down));
    const width = canvas.width * scale;
    const height = pictureHeight * scale;
    const left = Math.round(room.left * ratio + (room.width * ratio - width) / 2);
    const top = Math.round(room.top * ratio + Math.max(0, room.height * ratio - height) / 2);
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    canvas.style.left = left / ratio - room.left + 'px';
    canvas.style.top = top / ratio - room.top + 'px';
    canvas.dataset.scale = scale;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  aspect.addEventListener('click', () => {
    aspect.setAttribute('aria-pressed', aspect.getAttribute('aria-pressed') !== 'true');
    fit();
    canvas.focus();
  });

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      stage.requestFullscreen().then(() => canvas.focus(), () => {});
    }
  });
  // A fresh page is a fresh PC, with the same options.
  document.getElementById('restart').addEventListener('click', () => {
    window.location.reload();
  });
})();
