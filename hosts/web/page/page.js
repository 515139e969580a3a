// The page around the shell: passes the query string to it, keeps the canvas
// at the largest whole scale that fits, and the fullscreen and restart buttons.
'use strict';

var Module = {
  arguments: [window.location.search],
};

(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');

  // Whole device pixels per screen pixel, so no pixel is blurred or uneven.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const across = Math.floor((stage.clientWidth * ratio) / canvas.width);
    const down = Math.floor((stage.clientHeight * ratio) / canvas.height);
    const scale = Math.max(1, Math.min(across, down));
    canvas.style.width = (canvas.width * scale) / ratio + 'px';
    canvas.style.height = (canvas.height * scale) / ratio + 'px';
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
