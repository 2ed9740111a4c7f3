#!/usr/bin/env node
// Writes the site's icon, SIZE × SIZE pixels, as a PNG: a corner of a maze (blue walls, red
// dots) with the player in the middle, drawn on a 16 × 16 grid. No image tools needed.
//   node make_icon.mjs SIZE FILE
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const [size, file] = [Number(process.argv[2]), process.argv[3]];
const GRID = [
  'WWWWWWWWWWWWWWWW',
  'W..............W',
  'W.WWWW.WW.WWWW.W',
  'W.W............W',
  'W.W.WWW..WWW.W.W',
  'W......PP....W.W',
  'W.WW.W.PP.WW...W',
  'W....W....W..W.W',
  'W.WWWW.WW.WWWW.W',
  'W..............W',
  'WWWWWWWWWWWWWWWW',
];
const COLOURS = { W: [0, 0, 170], '.': [0, 0, 0], P: [255, 255, 85] };
const DOT = [170, 0, 0];
const rows = GRID.length, columns = GRID[0].length;
const cell = size / columns;
const top = (size - rows * cell) / 2;

function pixel(x, y) {
  const row = Math.floor((y - top) / cell), column = Math.floor(x / cell);
  if (row < 0 || row >= rows) return [0, 0, 0];
  const code = GRID[row][column];
  if (code !== '.') return COLOURS[code];
  // A dot: the middle fifth of an open cell.
  const fx = (x / cell) % 1, fy = ((y - top) / cell) % 1;
  return Math.abs(fx - 0.5) < 0.1 && Math.abs(fy - 0.5) < 0.1 ? DOT : COLOURS['.'];
}

const raw = Buffer.alloc(size * (3 * size + 1));
for (let y = 0; y < size; ++y) {
  raw[y * (3 * size + 1)] = 0;  // no filter
  for (let x = 0; x < size; ++x) raw.set(pixel(x, y), y * (3 * size + 1) + 1 + 3 * x);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  body.copy(out, 4);
  out.writeUInt32BE(crc32(body), 8 + data.length);
  return out;
}
const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header[8] = 8;  // bits per sample
header[9] = 2;  // truecolour
writeFileSync(file, Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                                   chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]));
