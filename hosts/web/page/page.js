// The page around the shell: passes the query string to it, keeps the canvas
// at the largest whole scale that fits, and the fullscreen and restart buttons.
'use strict';

var Module = {
  arguments: [window.location.search],
};

(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');

  // Whole device pixels per screen pixel, and the canvas's corner on a whole
  // device pixel, so that no pixel is blurred or uneven and a pointer
  // position maps to one screen pixel.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const across = Math.floor((room.width * ratio) / canvas.width);
    const down = Math.floor((room.height * ratio) / canvas.height);
    const scale = Math.max(1, Math.min(across, down));
    const width = canvas.width * scale;
    const height = canvas.height * scale;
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
