// Pictures as the tests read them: PNG screenshots and the saved JPEG decoded to RGBA, and the few
// measures the tests judge them by (as the desktop's end-to-end test does with ImageMagick).
import jpeg from 'jpeg-js';
import { PNG } from 'pngjs';

/// { width, height, data: RGBA bytes } of a PNG.
export function decode_png(bytes) {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, data: png.data };
}

/// { width, height, data: RGBA bytes } of a JPEG.
export function decode_jpeg(bytes) {
  const img = jpeg.decode(bytes, { useTArray: true, formatAsRGBA: true });
  return { width: img.width, height: img.height, data: img.data };
}

/// An RGBA picture as PNG bytes.
export function encode_png(img) {
  const png = new PNG({ width: img.width, height: img.height });
  png.data = Buffer.from(img.data);
  return PNG.sync.write(png);
}

/// [r, g, b] at a point.
export function pixel(img, x, y) {
  const i = (Math.round(y) * img.width + Math.round(x)) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}

/// Each channel within tolerance.
export function near(rgb, want, tolerance = 24) {
  return rgb.every((v, i) => Math.abs(v - want[i]) <= tolerance);
}

function whole(img) {
  return [0, 0, img.width, img.height];
}

/// Standard deviation of the grey level (0..1) and the number of distinct colours in a box.
export function stats(img, box = whole(img)) {
  const [x0, y0, w, h] = box.map(Math.round);
  let sum = 0;
  let sum2 = 0;
  const colours = new Set();
  for (let y = y0; y < y0 + h; ++y)
    for (let x = x0; x < x0 + w; ++x) {
      const i = (y * img.width + x) * 4;
      const v = (img.data[i] + img.data[i + 1] + img.data[i + 2]) / (3 * 255);
      sum += v;
      sum2 += v * v;
      colours.add((img.data[i] << 16) | (img.data[i + 1] << 8) | img.data[i + 2]);
    }
  const n = w * h;
  const mean = sum / n;
  return { sd: Math.sqrt(Math.max(0, sum2 / n - mean * mean)), colours: colours.size };
}

/// Root-mean-square difference (0..1) of two pictures of one size, over a box of both.
export function rmse(a, b, box = whole(a)) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`pictures of ${a.width}x${a.height} and ${b.width}x${b.height} compared`);
  const [x0, y0, w, h] = box.map(Math.round);
  let sum = 0;
  for (let y = y0; y < y0 + h; ++y)
    for (let x = x0; x < x0 + w; ++x) {
      const i = (y * a.width + x) * 4;
      for (let c = 0; c < 3; ++c) {
        const d = (a.data[i + c] - b.data[i + c]) / 255;
        sum += d * d;
      }
    }
  return Math.sqrt(sum / (w * h * 3));
}

/// A box of a picture, resampled to w x h by averaging (or picking) the pixels that fall in each.
export function crop(img, box, w = Math.round(box[2]), h = Math.round(box[3])) {
  const out = { width: w, height: h, data: new Uint8ClampedArray(w * h * 4) };
  const [bx, by, bw, bh] = box;
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) {
      const sx0 = bx + (x * bw) / w;
      const sy0 = by + (y * bh) / h;
      const sx1 = Math.max(Math.floor(sx0) + 1, Math.floor(bx + ((x + 1) * bw) / w));
      const sy1 = Math.max(Math.floor(sy0) + 1, Math.floor(by + ((y + 1) * bh) / h));
      const acc = [0, 0, 0, 0];
      let n = 0;
      for (let sy = Math.floor(sy0); sy < sy1; ++sy)
        for (let sx = Math.floor(sx0); sx < sx1; ++sx) {
          const i = (Math.min(sy, img.height - 1) * img.width + Math.min(sx, img.width - 1)) * 4;
          for (let c = 0; c < 4; ++c) acc[c] += img.data[i + c];
          ++n;
        }
      const o = (y * w + x) * 4;
      for (let c = 0; c < 4; ++c) out.data[o + c] = Math.round(acc[c] / n);
    }
  return out;
}

/// How many pairs of side-by-side pixels in a box differ by more than `step` grey levels: the
/// hard edges of a picture drawn at the screen's own pixels, which scaling up softens away.
export function hard_edges(img, box = whole(img), step = 96) {
  const [x0, y0, w, h] = box.map(Math.round);
  let n = 0;
  for (let y = y0; y < y0 + h; ++y)
    for (let x = x0; x + 1 < x0 + w; ++x) {
      const i = (y * img.width + x) * 4;
      const a = img.data[i] + img.data[i + 1] + img.data[i + 2];
      const b = img.data[i + 4] + img.data[i + 5] + img.data[i + 6];
      if (Math.abs(a - b) / 3 > step) ++n;
    }
  return n;
}

/// The worst of a box's tiles (tile x tile pixels) by the mean over its pixels of the largest
/// channel difference (0..255): one number that a missing layer, a wrong tint, a moved part or a
/// blurred raster drives up wherever it is, and that edges drawn a little differently do not.
export function worst_tile(a, b, box = whole(a), tile = 16) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`pictures of ${a.width}x${a.height} and ${b.width}x${b.height} compared`);
  const [x0, y0, w, h] = box.map(Math.round);
  let worst = { mean: 0, x: x0, y: y0 };
  for (let ty = y0; ty < y0 + h; ty += tile)
    for (let tx = x0; tx < x0 + w; tx += tile) {
      let sum = 0;
      let n = 0;
      for (let y = ty; y < Math.min(ty + tile, y0 + h); ++y)
        for (let x = tx; x < Math.min(tx + tile, x0 + w); ++x) {
          const i = (y * a.width + x) * 4;
          sum += Math.max(
            Math.abs(a.data[i] - b.data[i]),
            Math.abs(a.data[i + 1] - b.data[i + 1]),
            Math.abs(a.data[i + 2] - b.data[i + 2])
          );
          ++n;
        }
      if (sum / n > worst.mean) worst = { mean: sum / n, x: tx, y: ty };
    }
  return worst;
}
