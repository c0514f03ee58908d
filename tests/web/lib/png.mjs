// Decodes the PNG screenshots that browsers return (8-bit RGB or RGBA, not
// interlaced) into RGB pixels, with node's own zlib: enough for comparing
// frames, and no image library to install.
import {inflateSync} from 'node:zlib';

export function decodePng(buffer) {
  const signature = '89504e470d0a1a0a';
  if (buffer.subarray(0, 8).toString('hex') !== signature) throw new Error('not a PNG');
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colourType, , , interlace] = body.subarray(8, 13);
      channels = {2: 3, 6: 4}[colourType];
      if (depth !== 8 || !channels || interlace !== 0) {
        throw new Error(`unsupported PNG: depth ${depth}, colour type ${colourType}, interlace ${interlace}`);
      }
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  // Each row unfiltered in a loop of its own filter type: a frame at a high
  // scale has millions of bytes, read back many times a test.
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = y * (stride + 1) + 1;
    const out = y * stride;
    const above = out - stride;
    if (filter === 0) {
      raw.copy(pixels, out, line, line + stride);
    } else if (filter === 1) {
      for (let i = 0; i < stride; ++i) {
        pixels[out + i] = (raw[line + i] + (i >= channels ? pixels[out + i - channels] : 0)) & 0xff;
      }
    } else if (filter === 2) {
      if (y === 0) raw.copy(pixels, out, line, line + stride);
      else for (let i = 0; i < stride; ++i) pixels[out + i] = (raw[line + i] + pixels[above + i]) & 0xff;
    } else if (filter === 3) {
      for (let i = 0; i < stride; ++i) {
        const left = i >= channels ? pixels[out + i - channels] : 0;
        const up = y > 0 ? pixels[above + i] : 0;
        pixels[out + i] = (raw[line + i] + ((left + up) >> 1)) & 0xff;
      }
    } else if (filter === 4) {
      for (let i = 0; i < stride; ++i) {
        const left = i >= channels ? pixels[out + i - channels] : 0;
        const up = y > 0 ? pixels[above + i] : 0;
        const upLeft = y > 0 && i >= channels ? pixels[above + i - channels] : 0;
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        pixels[out + i] = (raw[line + i] + (pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft)) & 0xff;
      }
    } else {
      throw new Error(`unsupported PNG: filter type ${filter} on row ${y}`);
    }
  }
  if (channels === 3) return {width, height, rgb: pixels};
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) {
    rgb[j] = pixels[i];
    rgb[j + 1] = pixels[i + 1];
    rgb[j + 2] = pixels[i + 2];
  }
  return {width, height, rgb};
}
