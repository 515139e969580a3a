// Reads the PNG files the tests meet: fexos-replay's 8-bit indexed pictures
// and the browser's 8-bit RGB(A) screenshots. Each comes back as plain RGB
// rows, so a picture from either side compares byte for byte.
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

function chunks(bytes) {
  const found = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    found.push({ type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return found;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the per-row filters; bpp is bytes per pixel (at least 1).
function unfilter(data, width, height, bpp) {
  const stride = width * bpp;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`PNG row filter ${filter} is not one of 0 to 4`);
      out[y * stride + x] = (row[x] + predictor) & 0xff;
    }
  }
  return out;
}

// { width, height, rgb: Buffer of width * height * 3, alpha (RGBA files only), indices (indexed files only), palette }
export function readPng(bytes) {
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  const all = chunks(bytes);
  const header = all.find((c) => c.type === 'IHDR').data;
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const depth = header[8];
  const colourType = header[9];
  if (depth !== 8 || header[12] !== 0) throw new Error('only 8-bit, non-interlaced PNG files are read');
  const bpp = { 0: 1, 2: 3, 3: 1, 6: 4 }[colourType];
  if (bpp === undefined) throw new Error(`PNG colour type ${colourType} is not read`);
  const pixels = unfilter(inflateSync(Buffer.concat(all.filter((c) => c.type === 'IDAT').map((c) => c.data))), width, height, bpp);
  const rgb = Buffer.alloc(width * height * 3);
  let palette = null;
  if (colourType === 3) {
    palette = all.find((c) => c.type === 'PLTE').data;
    for (let i = 0; i < width * height; i++) palette.copy(rgb, i * 3, pixels[i] * 3, pixels[i] * 3 + 3);
  } else {
    for (let i = 0; i < width * height; i++) {
      for (let k = 0; k < 3; k++) rgb[i * 3 + k] = colourType === 0 ? pixels[i] : pixels[i * bpp + k];
    }
  }
  let alpha = null;
  if (colourType === 6) {
    alpha = Buffer.alloc(width * height);
    for (let i = 0; i < width * height; i++) alpha[i] = pixels[i * 4 + 3];
  }
  return { width, height, rgb, alpha, indices: colourType === 3 ? pixels : null, palette };
}
