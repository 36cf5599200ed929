// Writes a PNG's pixels premultiplied by their alpha, rounded as the engine premultiplies every
// picture it decodes (engine/core/detail/ImageDecode.cpp, premultiplyAlpha), as a PAM file that
// cwebp reads: the texture the game makes of the picture, byte for byte. Soft translucent
// sheets compress better so. Only 8-bit RGBA pictures without interlacing (what the asset
// generator writes) are taken; any other exits with status 3.
//
// node web/premultiply.mjs IN.png OUT.pam
//
// node web/premultiply.mjs --mark IN.webp OUT.webp  wraps cwebp's lossless picture in the
// extended container with a "PMUL" chunk before it, which tells the engine that the pixels are
// premultiplied already (decoders skip chunks they do not know).
import { readFileSync, writeFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

function readRgbaPng(file) {
  const bytes = readFileSync(file);
  let at = 8;
  let width = 0, height = 0, usable = false;
  const data = [];
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      usable = body[8] === 8 && body[9] === 6 && body[12] === 0;
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  if (!usable) process.exit(3);
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 4;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = y * stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= 4 ? out[row + x - 4] : 0;
      const b = y > 0 ? out[row - stride + x] : 0;
      const c = x >= 4 && y > 0 ? out[row - stride + x - 4] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[row + x] = (line[x] + p) & 255;
    }
  }
  return { width, height, rgba: out };
}

function premultiplied(file, outFile) {
  const { width, height, rgba } = readRgbaPng(file);
  for (let i = 0; i < rgba.length; i += 4) {
    const alpha = rgba[i + 3];
    if (alpha === 255) continue;
    for (let c = 0; c < 3; c++) rgba[i + c] = Math.floor((rgba[i + c] * alpha + 127) / 255);
  }
  const header = `P7\nWIDTH ${width}\nHEIGHT ${height}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n`;
  writeFileSync(outFile, Buffer.concat([Buffer.from(header, "latin1"), rgba]));
}

function chunk(tag, body) {
  const head = Buffer.alloc(8);
  head.write(tag, 0, "latin1");
  head.writeUInt32LE(body.length, 4);
  return Buffer.concat([head, body, body.length % 2 ? Buffer.alloc(1) : Buffer.alloc(0)]);
}

function marked(file, outFile) {
  const webp = readFileSync(file);
  if (webp.toString("latin1", 12, 16) !== "VP8L") process.exit(3);
  const size = webp.readUInt32LE(16);
  const lossless = Buffer.concat([webp.subarray(12, 20 + size), Buffer.alloc(size % 2)]);
  const bits = lossless.readUInt32LE(9);
  const width = (bits & 0x3fff) + 1, height = ((bits >>> 14) & 0x3fff) + 1;
  const extended = Buffer.alloc(10);
  extended[0] = (bits >>> 28) & 1 ? 0x10 : 0; // the alpha flag, as the picture says
  extended.writeUIntLE(width - 1, 4, 3);
  extended.writeUIntLE(height - 1, 7, 3);
  const body = Buffer.concat([Buffer.from("WEBP", "latin1"), chunk("VP8X", extended), chunk("PMUL", Buffer.alloc(0)), lossless]);
  const riff = Buffer.alloc(8);
  riff.write("RIFF", 0, "latin1");
  riff.writeUInt32LE(body.length, 4);
  writeFileSync(outFile, Buffer.concat([riff, body]));
}

const args = process.argv.slice(2);
if (args[0] === "--mark") marked(args[1], args[2]);
else premultiplied(args[0], args[1]);
