// For tools/bench-web and tools/bench-web-player.mjs: what the page's figures
// are read from, on an older page (a #screen canvas, a #console, the module
// object as the global Module) and on ours (one <fexos-desktop>, whose canvas
// and console are in its shadow root, and whose module object is its own).
// Both pages hand their module object to createFexosModule, which fexos.js
// defines as a global: an init script wraps it as it is defined and keeps
// each object it is given. In the page, then:
//   fexBench.module()   the module object of the page's shell (the latest made)
//   fexBench.canvas()   the canvas the shell draws on
//   fexBench.console()  the node whose children are the console's rows

export async function keepModules(context) {
  await context.addInitScript(() => {
    const modules = [];
    let factory;
    // fexos.js declares it with var at the top level: the declaration finds
    // this property and its assignment comes through the setter.
    Object.defineProperty(globalThis, 'createFexosModule', {
      configurable: true,
      get: () => factory,
      set(made) {
        factory =
          typeof made === 'function'
            ? function (module, ...rest) {
                if (module) modules.push(module);
                return made.call(this, module, ...rest);
              }
            : made;
      },
    });
    const shadow = () => document.getElementById('desktop')?.shadowRoot ?? null;
    globalThis.fexBench = {
      module: () => modules[modules.length - 1],
      canvas: () => (shadow() ? shadow().querySelector('canvas') : document.getElementById('screen')),
      console: () => (shadow() ? shadow().querySelector('[part=console]') : document.getElementById('console')),
    };
  });
}
