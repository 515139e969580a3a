// Offline and updates: registers the site's service worker (service-worker.js),
// which keeps the site's files after one visit. When a new build of the site
// has been fetched whole, the Update button offers it; pressed, the new build
// takes over and the page loads again from it. An open page looks for one
// when it is shown again and now and then. Nothing of this applies to a
// page opened from the disk, which has no service worker.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !window.location.protocol.startsWith('http')) return;
  const update = document.getElementById('update');

  function offer(worker) {
    update.hidden = false;
    update.onclick = () => {
      update.disabled = true;
      worker.postMessage('update');
    };
  }

  window.addEventListener('load', () => {
    navigator.serviceWorker.register('service-worker.js').then(
      (registration) => {
        // A page that was already under a worker gets a new one only by asking.
        const updating = navigator.serviceWorker.controller !== null;
        if (registration.waiting && updating) offer(registration.waiting);
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker.addEventListener('statechange', () => {
            if (worker.state === 'installed' && updating) offer(worker);
          });
        });
        navigator.serviceWorker.addEventListener('controllerchange', () => {
          if (updating) window.location.reload();
        });
        // A page left open looks for a new build when it is shown again, and
        // hourly while it shows, not only when it is loaded.
        const look = () => {
          if (document.visibilityState === 'visible') registration.update().catch(() => {});
        };
        document.addEventListener('visibilitychange', look);
        setInterval(look, 60 * 60 * 1000);
      },
      () => {}, // no worker (a browser that refuses them): the page works on line as before
    );
  });
})();
