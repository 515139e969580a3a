// <fexos-desktop> and createDesktop as a module: FEX OS in anyone's page,
// `import { createDesktop } from '.../fexos-embed.js'`. The element is
// fexos-desktop.js (a page opened from the disk, which loads no modules,
// loads it and the four files before it as scripts); fexos.js and fexos.wasm
// are found beside this file.
import './input.js';
import './desktop-load.js';
import './desktop-look.js';
import './desktop-bar.js';
import './fexos-desktop.js';

const { FexosDesktop, createDesktop, define, passOf } = globalThis.FexosEmbed;
define(import.meta.url);

export { FexosDesktop, createDesktop, passOf };
