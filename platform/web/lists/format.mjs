// The display lists' file: compact, since every phone fetches it. Coordinates are whole steps of
// 1/kSteps of the art's unit (a 4x raster's pixel is a quarter unit, so a step is an eighth of
// one), written as differences from the previous point in zigzag varints; a drawing is found by
// name from the index at the front without reading the others. painter.js reads it.
// The page fetches the lists of many art files together, in a bundle:
//
//   "DLB1", varint files, per file: varint name length, the art file's name (UTF-8), varint
//   length of its lists; then the files' lists in the same order.
//
// and one art file's lists:
//
//   "DLS1", varint steps, varint drawings, per drawing: varint name length, name (UTF-8),
//   varint body length; then the bodies in the same order.
//   body: varint fills; per fill: byte flags (1 evenodd, 2 linear gradient), the paint, the path.
//   paint: solid: r, g, b, a (bytes); linear: x1, y1, x2, y2 (zigzag varints of steps, absolute),
//   varint stops, per stop: varint offset (1/65535ths), r, g, b, a.
//   path: varint verbs, the verbs (0 move, 1 line, 2 quadratic, 3 cubic, 4 close), then every
//   point's x and y.
export const kSteps = 32;
const kVerbs = { M: 0, L: 1, Q: 2, C: 3, Z: 4 };

class Writer {
  constructor() {
    this.bytes = new Uint8Array(1 << 16);
    this.n = 0;
  }
  grow(k) {
    if (this.n + k <= this.bytes.length) return;
    const b = new Uint8Array(Math.max(this.bytes.length * 2, this.n + k));
    b.set(this.bytes.subarray(0, this.n));
    this.bytes = b;
  }
  byte(v) {
    this.grow(1);
    this.bytes[this.n++] = v;
  }
  varint(v) {
    if (!(Number.isInteger(v) && v >= 0)) throw new Error(`cannot write ${v} as a varint`);
    while (v >= 0x80) {
      this.byte((v & 0x7f) | 0x80);
      v = Math.floor(v / 128);
    }
    this.byte(v);
  }
  zigzag(v) {
    this.varint(v < 0 ? -2 * v - 1 : 2 * v);
  }
  raw(b) {
    this.grow(b.length);
    this.bytes.set(b, this.n);
    this.n += b.length;
  }
  done() {
    return this.bytes.slice(0, this.n);
  }
}

const alpha = (a) => Math.round(Math.min(1, Math.max(0, a)) * 255);

function writeBody(drawing) {
  const w = new Writer();
  w.varint(drawing.fills.length);
  let last = [0, 0];
  const step = (v) => Math.round(v * kSteps);
  for (const f of drawing.fills) {
    const p = f.paint;
    w.byte((f.rule === 'evenodd' ? 1 : 0) | (p.linear ? 2 : 0));
    if (p.linear) {
      for (const v of p.linear) w.zigzag(step(v));
      w.varint(p.stops.length);
      for (const s of p.stops) {
        w.varint(Math.round(s.offset * 65535));
        w.raw([s.rgba[0], s.rgba[1], s.rgba[2], alpha(s.rgba[3])]);
      }
    } else w.raw([p.solid[0], p.solid[1], p.solid[2], alpha(p.solid[3])]);
    w.varint(f.path.length);
    for (const [v] of f.path) w.byte(kVerbs[v]);
    for (const [, ...pts] of f.path)
      for (let k = 0; k < pts.length; k += 2) {
        const x = step(pts[k]),
          y = step(pts[k + 1]);
        w.zigzag(x - last[0]);
        w.zigzag(y - last[1]);
        last = [x, y];
      }
  }
  return w.done();
}

/// The file of one art file's drawings ([{id, fills}], as compileArt makes them).
export function encodeLists(drawings) {
  const bodies = drawings.map(writeBody);
  const w = new Writer();
  w.raw(new TextEncoder().encode('DLS1'));
  w.varint(kSteps);
  w.varint(drawings.length);
  drawings.forEach((d, k) => {
    const name = new TextEncoder().encode(d.id);
    w.varint(name.length);
    w.raw(name);
    w.varint(bodies[k].length);
  });
  for (const b of bodies) w.raw(b);
  return w.done();
}

/// A bundle of list files: [[art file name, the bytes encodeLists made]].
export function encodeBundle(files) {
  const w = new Writer();
  const text = new TextEncoder();
  w.raw(text.encode('DLB1'));
  w.varint(files.length);
  for (const [name, bytes] of files) {
    const n = text.encode(name);
    w.varint(n.length);
    w.raw(n);
    w.varint(bytes.length);
  }
  for (const [, bytes] of files) w.raw(bytes);
  return w.done();
}
