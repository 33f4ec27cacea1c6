// Turns an art file into display lists: for each drawing, the shapes it fills, already in the
// drawing's own coordinates, with every transform applied, every stroke outlined and every clip
// path intersected into the shapes it clips. The page then paints a drawing with nothing but
// fills of Path2D, which is the fastest a canvas draws, and never has to clip.
//
// Only what the art is made of is understood; anything else is refused with the file, the
// element and the reason, so that a drawing never comes out silently different from the
// desktop's.

const kSvg = 'http://www.w3.org/2000/svg';
const kXlink = 'http://www.w3.org/1999/xlink';
// As the desktop's guard holds them: far beyond the art's own sizes, far below a float's.
const kLargestCoordinate = 1e5;
const kLargestScale = 100;

export class ArtError extends Error {}

// ---- Reading the XML: elements, attributes, comments and blank text, and nothing else ----

const kEntities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function unescape(text, fault) {
  return text.replace(/&([^;]*);?/g, (whole, name) => {
    if (!whole.endsWith(';')) fault('it holds a lone "&"');
    if (kEntities[name]) return kEntities[name];
    const m = /^#(x[0-9a-fA-F]+|[0-9]+)$/.exec(name);
    if (!m) fault(`it refers to the entity '${name}', which the art never uses`);
    return String.fromCodePoint(m[1][0] === 'x' ? parseInt(m[1].slice(1), 16) : parseInt(m[1], 10));
  });
}

/// Parses the text of an art file into a tree of {name, attrs, children, line}; throws ArtError.
export function parseXml(text) {
  let i = 0;
  const lineAt = (at) => text.slice(0, at).split('\n').length;
  const fault = (why, at = i) => {
    throw new ArtError(`line ${lineAt(at)}: ${why}`);
  };
  if (text.charCodeAt(0) === 0xfeff) i = 1;
  const skipMisc = () => {
    for (;;) {
      while (i < text.length && /\s/.test(text[i])) i++;
      if (text.startsWith('<!--', i)) {
        const end = text.indexOf('-->', i);
        if (end < 0) fault('a comment never ends');
        i = end + 3;
      } else if (text.startsWith('<?xml ', i) && i <= 1) {
        const end = text.indexOf('?>', i);
        if (end < 0) fault('the XML declaration never ends');
        const enc = /encoding\s*=\s*["']([^"']*)["']/.exec(text.slice(i, end));
        if (enc && enc[1].toUpperCase() !== 'UTF-8')
          fault(`it declares the encoding ${enc[1]} (the art is written in UTF-8 only)`);
        i = end + 2;
      } else return;
    }
  };
  skipMisc();
  const stack = [];
  let root = null;
  while (i < text.length) {
    if (stack.length === 0 && root) {
      skipMisc();
      if (i < text.length) fault('it holds something after its drawing');
      break;
    }
    if (text[i] !== '<') {
      const next = text.indexOf('<', i);
      const chunk = text.slice(i, next < 0 ? text.length : next);
      if (stack.length === 0) fault('it holds text outside its drawing');
      const el = stack[stack.length - 1];
      if (/\S/.test(chunk))
        throw new ArtError(
          `${where(el)}: it holds text, which the art never does (its letters are outlines)`
        );
      i = next < 0 ? text.length : next;
      continue;
    }
    if (text.startsWith('<!--', i)) {
      const end = text.indexOf('-->', i);
      if (end < 0) fault('a comment never ends');
      i = end + 3;
      continue;
    }
    if (text.startsWith('<!DOCTYPE', i) || text.startsWith('<!doctype', i))
      fault('it declares a document type');
    if (text.startsWith('<![CDATA[', i))
      fault('it holds a CDATA section, which the art never uses');
    if (text.startsWith('<?', i))
      fault('it holds a processing instruction, which the art never uses');
    if (text.startsWith('</', i)) {
      const m = /^<\/([A-Za-z_][\w:.-]*)\s*>/.exec(text.slice(i, i + 200));
      const open = stack.pop();
      if (!m || !open || m[1] !== open.qname)
        fault('it is not well-formed XML (a closing tag does not match)');
      i += m[0].length;
      continue;
    }
    const start = i;
    const tag = /^<([A-Za-z_][\w:.-]*)/.exec(text.slice(i, i + 200));
    if (!tag) fault('it is not well-formed XML (a "<" starts no tag)');
    i += tag[0].length;
    const attrs = new Map();
    for (;;) {
      const ws = /^\s*/.exec(text.slice(i, i + 100))[0];
      i += ws.length;
      if (text.startsWith('/>', i) || text[i] === '>') break;
      if (!ws) fault('it is not well-formed XML (attributes run together)');
      const a = /^([A-Za-z_][\w:.-]*)\s*=\s*("([^"<]*)"|'([^'<]*)')/.exec(text.slice(i));
      if (!a) fault('it is not well-formed XML (an attribute cannot be read)');
      if (attrs.has(a[1]))
        fault(`it is not well-formed XML (the attribute '${a[1]}' is given twice)`);
      attrs.set(
        a[1],
        unescape(a[3] ?? a[4], (why) => fault(why))
      );
      i += a[0].length;
    }
    const el = {
      qname: tag[1],
      name: tag[1],
      attrs,
      children: [],
      line: lineAt(start),
      parent: stack[stack.length - 1] ?? null,
    };
    if (el.parent) el.parent.children.push(el);
    else if (root) fault('it holds more than one drawing at its top level');
    else root = el;
    if (text.startsWith('/>', i)) i += 2;
    else {
      i += 1;
      stack.push(el);
    }
  }
  if (!root) fault('it holds no element');
  if (stack.length) fault('it is not well-formed XML (it ends inside an element)');
  return root;
}

// ---- What the art is made of: the elements and the attributes each may carry ----

const kNumber = /^[+-]?(\d+\.?\d*|\.\d+)$/;

function numbers(v) {
  const parts = v
    .trim()
    .split(/[\s,]+/)
    .filter((s) => s);
  if (!parts.every((p) => kNumber.test(p))) return null;
  return parts.map(Number);
}

const within = (lo, hi) => (v) => {
  const n = numbers(v);
  if (!n || n.length !== 1) return 'is not a plain number';
  if (!(n[0] >= lo && n[0] <= hi)) return `lies outside ${lo} to ${hi}`;
  return null;
};
const oneOf =
  (...words) =>
  (v) =>
    words.includes(v) ? null : 'is not one of the values the art uses';
const kId = /^[A-Za-z0-9_.-]{1,200}$/;
const kColour = /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/;
const kUrl = /^url\(#([A-Za-z0-9_.-]{1,200})\)$/;
const id = (v) => (kId.test(v) ? null : 'is not a plain name');
const colour = (v) => (kColour.test(v) ? null : 'is not a colour written #rgb or #rrggbb');
const paint = (v) =>
  v === 'none' || kColour.test(v) || kUrl.test(v)
    ? null
    : "is not a colour, 'none' or a reference url(#name)";
const url = (v) => (kUrl.test(v) ? null : 'is not a reference url(#name)');
const coordinate = within(-kLargestCoordinate, kLargestCoordinate);
const length = within(0, kLargestCoordinate);
const fraction = within(0, 1);
const rule = oneOf('nonzero', 'evenodd');
const transformCheck = (v) => {
  try {
    parseTransform(v);
    return null;
  } catch (e) {
    return e.message;
  }
};
const pathCheck = (v) => {
  try {
    parsePath(v);
    return null;
  } catch (e) {
    return e.message;
  }
};

const kPainted = {
  id,
  transform: transformCheck,
  fill: paint,
  'fill-opacity': fraction,
  'fill-rule': rule,
  'clip-rule': rule,
  stroke: paint,
  'stroke-width': length,
  'stroke-linecap': oneOf('butt', 'round', 'square'),
  'stroke-linejoin': oneOf('miter', 'round', 'bevel'),
  'clip-path': url,
};
const kElements = {
  svg: {
    width: within(1, 16384),
    height: within(1, 16384),
    overflow: oneOf('visible'),
    xmlns: oneOf(kSvg),
    'xmlns:xlink': oneOf(kXlink),
  },
  g: kPainted,
  defs: { id },
  clipPath: { id, transform: transformCheck },
  path: { ...kPainted, d: pathCheck },
  rect: {
    ...kPainted,
    x: coordinate,
    y: coordinate,
    width: length,
    height: length,
    rx: length,
    ry: length,
  },
  circle: { ...kPainted, cx: coordinate, cy: coordinate, r: length },
  ellipse: { ...kPainted, cx: coordinate, cy: coordinate, rx: length, ry: length },
  linearGradient: {
    id,
    x1: coordinate,
    y1: coordinate,
    x2: coordinate,
    y2: coordinate,
    gradientUnits: oneOf('userSpaceOnUse', 'objectBoundingBox'),
  },
  stop: { offset: fraction, 'stop-color': colour, 'stop-opacity': fraction },
};
const kShapes = new Set(['path', 'rect', 'circle', 'ellipse']);

function where(el) {
  return `<${el.name}> on line ${el.line}`;
}

// Refuses the first element outside the art's vocabulary.
function check(el, root) {
  const fault = (why) => {
    throw new ArtError(`${where(el)}: ${why}`);
  };
  if (el.qname.includes(':')) fault('it is not an SVG element');
  if (root && el.name !== 'svg') fault('the document is not an SVG drawing');
  if (root && el.attrs.get('xmlns') !== kSvg) fault('it is not an SVG element');
  if (!root && el.name === 'svg') fault('the art never nests one drawing in another');
  const allowed = kElements[el.name];
  if (!allowed) fault("the game's art never uses this element");
  for (const [name, value] of el.attrs) {
    if (name.startsWith('xmlns') && !root) fault(`it declares the namespace '${value}'`);
    const test = Object.hasOwn(allowed, name) ? allowed[name] : null;
    if (!test)
      fault(
        name.startsWith('xmlns')
          ? `it declares the namespace '${value}'`
          : `the art never gives it the attribute '${name}'`
      );
    const why = test(value);
    if (why)
      fault(
        `attribute '${name}' ("${value.length > 40 ? value.slice(0, 40) + '...' : value}") ${why}`
      );
  }
  for (const c of el.children) check(c, false);
}

// ---- Geometry: 2x3 matrices [a b c d e f], paths as commands in absolute coordinates ----

const kIdentity = [1, 0, 0, 1, 0, 0];
const multiply = (m, n) => [
  m[0] * n[0] + m[2] * n[1],
  m[1] * n[0] + m[3] * n[1],
  m[0] * n[2] + m[2] * n[3],
  m[1] * n[2] + m[3] * n[3],
  m[0] * n[4] + m[2] * n[5] + m[4],
  m[1] * n[4] + m[3] * n[5] + m[5],
];
const apply = (m, x, y) => [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];

/// translate, scale and rotate, one after another, as a matrix.
export function parseTransform(v) {
  let m = kIdentity;
  const re = /\s*([a-zA-Z]+)\s*\(([^)]*)\)\s*,?/y;
  let at = 0;
  while (at < v.length) {
    if (/^\s*$/.test(v.slice(at))) break;
    re.lastIndex = at;
    const f = re.exec(v);
    if (!f) throw new Error('is not a list of transforms');
    at = re.lastIndex;
    const n = numbers(f[2]);
    const fn = f[1];
    if (!['translate', 'scale', 'rotate'].includes(fn))
      throw new Error(`uses '${fn}', which the art never uses`);
    const counts = { translate: [1, 2], scale: [1, 2], rotate: [1, 3] }[fn];
    if (!n || n.length < counts[0] || n.length > counts[1] || (fn === 'rotate' && n.length === 2))
      throw new Error(`gives ${fn} numbers it does not take`);
    const largest = fn === 'scale' ? kLargestScale : kLargestCoordinate;
    if (n.some((x) => Math.abs(x) > largest))
      throw new Error(`gives ${fn} a number beyond any the art uses`);
    let t;
    if (fn === 'translate') t = [1, 0, 0, 1, n[0], n[1] ?? 0];
    else if (fn === 'scale') t = [n[0], 0, 0, n[1] ?? n[0], 0, 0];
    else {
      const r = (n[0] * Math.PI) / 180,
        c = Math.cos(r),
        s = Math.sin(r);
      t = [c, s, -s, c, 0, 0];
      if (n.length === 3)
        t = multiply(multiply([1, 0, 0, 1, n[1], n[2]], t), [1, 0, 0, 1, -n[1], -n[2]]);
    }
    m = multiply(m, t);
  }
  return m;
}

// A path is a list of commands: ['M', x, y], ['L', x, y], ['Q', x1, y1, x, y],
// ['C', x1, y1, x2, y2, x, y], ['Z'].

// An elliptical arc of SVG's endpoint form as cubic curves (at most a quarter turn each).
function arcToCubics(x0, y0, rx, ry, angle, large, sweep, x, y, out) {
  if (x0 === x && y0 === y) return;
  rx = Math.abs(rx);
  ry = Math.abs(ry);
  if (rx === 0 || ry === 0) {
    out.push(['L', x, y]);
    return;
  }
  const phi = (angle * Math.PI) / 180,
    cp = Math.cos(phi),
    sp = Math.sin(phi);
  const dx = (x0 - x) / 2,
    dy = (y0 - y) / 2;
  const x1 = cp * dx + sp * dy,
    y1 = -sp * dx + cp * dy;
  const grow = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (grow > 1) {
    rx *= Math.sqrt(grow);
    ry *= Math.sqrt(grow);
  }
  const num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  let k = Math.sqrt(Math.max(0, num / den));
  if (large === sweep) k = -k;
  const cx1 = (k * rx * y1) / ry,
    cy1 = (-k * ry * x1) / rx;
  const cx = cp * cx1 - sp * cy1 + (x0 + x) / 2,
    cy = sp * cx1 + cp * cy1 + (y0 + y) / 2;
  const ang = (ux, uy, vx, vy) => Math.atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  const t1 = ang(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
  let dt = ang((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
  if (!sweep && dt > 0) dt -= 2 * Math.PI;
  if (sweep && dt < 0) dt += 2 * Math.PI;
  const n = Math.ceil(Math.abs(dt) / (Math.PI / 2) - 1e-9);
  const step = dt / n,
    h = (4 / 3) * Math.tan(step / 4);
  const point = (t) => {
    const ex = rx * Math.cos(t),
      ey = ry * Math.sin(t);
    return [cp * ex - sp * ey + cx, sp * ex + cp * ey + cy];
  };
  const tangent = (t) => {
    const ex = -rx * Math.sin(t),
      ey = ry * Math.cos(t);
    return [cp * ex - sp * ey, sp * ex + cp * ey];
  };
  for (let i = 0; i < n; i++) {
    const a = t1 + i * step,
      b = a + step;
    const [ax, ay] = point(a),
      [bx, by] = i === n - 1 ? [x, y] : point(b);
    const [tax, tay] = tangent(a),
      [tbx, tby] = tangent(b);
    out.push(['C', ax + h * tax, ay + h * tay, bx - h * tbx, by - h * tby, bx, by]);
  }
}

/// Path data as commands in absolute coordinates; throws naming what cannot be read.
export function parsePath(d) {
  const tokens = [];
  const re = /\s*,?\s*([MmLlHhVvCcSsQqTtAaZz]|[+-]?(?:\d+\.?\d*|\.\d+))/y;
  let at = 0;
  while (at < d.length) {
    if (/^[\s,]*$/.test(d.slice(at))) break;
    re.lastIndex = at;
    const m = re.exec(d);
    if (!m) throw new Error('holds something that is not a path command or a plain number');
    tokens.push(m[1]);
    at = re.lastIndex;
  }
  const out = [];
  let i = 0,
    cmd = null,
    x = 0,
    y = 0,
    sx = 0,
    sy = 0,
    lastC = null,
    lastQ = null;
  const num = () => {
    const t = tokens[i++];
    if (t === undefined || /[A-Za-z]/.test(t))
      throw new Error('holds a command without all its numbers');
    const v = Number(t);
    if (Math.abs(v) > kLargestCoordinate)
      throw new Error('holds a coordinate beyond any size the art uses');
    return v;
  };
  const flag = () => {
    const v = num();
    if (v !== 0 && v !== 1) throw new Error('holds an arc flag that is neither 0 nor 1');
    return v;
  };
  while (i < tokens.length) {
    if (/[A-Za-z]/.test(tokens[i])) cmd = tokens[i++];
    else if (cmd === null) throw new Error('does not start with a command');
    else if (cmd === 'M') cmd = 'L';
    else if (cmd === 'm') cmd = 'l';
    else if (cmd === 'Z' || cmd === 'z') throw new Error('holds numbers after a close');
    const rel = cmd === cmd.toLowerCase();
    const ox = rel ? x : 0,
      oy = rel ? y : 0;
    let c = null,
      q = null;
    switch (cmd.toUpperCase()) {
      case 'M':
        x = ox + num();
        y = oy + num();
        sx = x;
        sy = y;
        out.push(['M', x, y]);
        break;
      case 'L':
        x = ox + num();
        y = oy + num();
        out.push(['L', x, y]);
        break;
      case 'H':
        x = ox + num();
        out.push(['L', x, y]);
        break;
      case 'V':
        y = oy + num();
        out.push(['L', x, y]);
        break;
      case 'C': {
        const p = [ox + num(), oy + num(), ox + num(), oy + num(), ox + num(), oy + num()];
        out.push(['C', ...p]);
        c = [p[2], p[3]];
        [x, y] = [p[4], p[5]];
        break;
      }
      case 'S': {
        const [rx1, ry1] = lastC ? [2 * x - lastC[0], 2 * y - lastC[1]] : [x, y];
        const p = [ox + num(), oy + num(), ox + num(), oy + num()];
        out.push(['C', rx1, ry1, ...p]);
        c = [p[0], p[1]];
        [x, y] = [p[2], p[3]];
        break;
      }
      case 'Q': {
        const p = [ox + num(), oy + num(), ox + num(), oy + num()];
        out.push(['Q', ...p]);
        q = [p[0], p[1]];
        [x, y] = [p[2], p[3]];
        break;
      }
      case 'T': {
        const [qx, qy] = lastQ ? [2 * x - lastQ[0], 2 * y - lastQ[1]] : [x, y];
        const p = [ox + num(), oy + num()];
        out.push(['Q', qx, qy, ...p]);
        q = [qx, qy];
        [x, y] = p;
        break;
      }
      case 'A': {
        const rx = num(),
          ry = num(),
          angle = num(),
          large = flag(),
          sweep = flag();
        const ex = ox + num(),
          ey = oy + num();
        arcToCubics(x, y, rx, ry, angle, large, sweep, ex, ey, out);
        [x, y] = [ex, ey];
        break;
      }
      case 'Z':
        out.push(['Z']);
        x = sx;
        y = sy;
        break;
    }
    lastC = c;
    lastQ = q;
  }
  if (out.length && out[0][0] !== 'M') throw new Error('does not start with a move');
  return out;
}

// The quarter of a circle as a cubic: how far its control points lie along the tangents.
const kKappa = 0.5522847498307936;

function ellipsePath(cx, cy, rx, ry) {
  const kx = rx * kKappa,
    ky = ry * kKappa;
  return [
    ['M', cx + rx, cy],
    ['C', cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry],
    ['C', cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy],
    ['C', cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry],
    ['C', cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy],
    ['Z'],
  ];
}

function rectPath(x, y, w, h, rx, ry) {
  if (rx <= 0 || ry <= 0)
    return [['M', x, y], ['L', x + w, y], ['L', x + w, y + h], ['L', x, y + h], ['Z']];
  rx = Math.min(rx, w / 2);
  ry = Math.min(ry, h / 2);
  const kx = rx * (1 - kKappa),
    ky = ry * (1 - kKappa);
  return [
    ['M', x + rx, y],
    ['L', x + w - rx, y],
    ['C', x + w - kx, y, x + w, y + ky, x + w, y + ry],
    ['L', x + w, y + h - ry],
    ['C', x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h],
    ['L', x + rx, y + h],
    ['C', x + kx, y + h, x, y + h - ky, x, y + h - ry],
    ['L', x, y + ry],
    ['C', x, y + ky, x + kx, y, x + rx, y],
    ['Z'],
  ];
}

function transformPath(path, m) {
  if (m.every((v, k) => v === kIdentity[k])) return path;
  return path.map(([v, ...p]) => {
    const q = [];
    for (let k = 0; k < p.length; k += 2) q.push(...apply(m, p[k], p[k + 1]));
    return [v, ...q];
  });
}

// The box a gradient of the shape's own size spans: its outline's, curves' bulges included and
// their control points not.
function bounds(ck, path) {
  const p = toSkia(ck, path, 'nonzero');
  const [x0, y0, x1, y1] = p.computeTightBounds();
  p.delete();
  return [x0, y0, x1 - x0, y1 - y0];
}

// ---- Skia's paths: the clip paths worked into the shapes ----

function toSkia(ck, path, fillRule) {
  const cmds = [];
  for (const [v, ...p] of path) {
    const verb = {
      M: ck.MOVE_VERB,
      L: ck.LINE_VERB,
      Q: ck.QUAD_VERB,
      C: ck.CUBIC_VERB,
      Z: ck.CLOSE_VERB,
    }[v];
    cmds.push(verb, ...p);
  }
  const p = ck.Path.MakeFromCmds(cmds);
  p.setFillType(fillRule === 'evenodd' ? ck.FillType.EvenOdd : ck.FillType.Winding);
  return p;
}

// Splits a conic (a rational quadratic) in two halves of the same kind.
function chopConic(p0, p1, p2, w) {
  const m = [
    (p0[0] + 2 * w * p1[0] + p2[0]) / (2 + 2 * w),
    (p0[1] + 2 * w * p1[1] + p2[1]) / (2 + 2 * w),
  ];
  const half = Math.sqrt((1 + w) / 2);
  const a = [(p0[0] + w * p1[0]) / (1 + w), (p0[1] + w * p1[1]) / (1 + w)];
  const b = [(w * p1[0] + p2[0]) / (1 + w), (w * p1[1] + p2[1]) / (1 + w)];
  return [
    [p0, a, m, half],
    [m, b, p2, half],
  ];
}

// Canvas paths know no conics (Skia's circles and round joins): each becomes quadratics, close
// enough after three halvings (a quarter circle of radius 1000 is off by under 0.01).
function conicToQuads(p0, p1, p2, w, out, depth = 3) {
  if (depth === 0 || Math.abs(w - 1) < 1e-6) {
    out.push(['Q', p1[0], p1[1], p2[0], p2[1]]);
    return;
  }
  for (const [a, b, c, ww] of chopConic(p0, p1, p2, w)) conicToQuads(a, b, c, ww, out, depth - 1);
}

function fromSkia(ck, p) {
  const cmds = p.toCmds();
  const out = [];
  let x = 0,
    y = 0;
  for (let k = 0; k < cmds.length;) {
    const v = cmds[k++];
    if (v === ck.MOVE_VERB) {
      [x, y] = [cmds[k++], cmds[k++]];
      out.push(['M', x, y]);
    } else if (v === ck.LINE_VERB) {
      [x, y] = [cmds[k++], cmds[k++]];
      out.push(['L', x, y]);
    } else if (v === ck.QUAD_VERB) {
      const q = [cmds[k++], cmds[k++], cmds[k++], cmds[k++]];
      out.push(['Q', ...q]);
      [x, y] = [q[2], q[3]];
    } else if (v === ck.CONIC_VERB) {
      const q = [cmds[k++], cmds[k++], cmds[k++], cmds[k++]],
        w = cmds[k++];
      conicToQuads([x, y], [q[0], q[1]], [q[2], q[3]], w, out);
      [x, y] = [q[2], q[3]];
    } else if (v === ck.CUBIC_VERB) {
      const c = [cmds[k++], cmds[k++], cmds[k++], cmds[k++], cmds[k++], cmds[k++]];
      out.push(['C', ...c]);
      [x, y] = [c[4], c[5]];
    } else if (v === ck.CLOSE_VERB) out.push(['Z']);
    else throw new Error(`Skia gave a path verb ${v} that is not known here`);
  }
  return { path: out, rule: p.getFillType() === ck.FillType.EvenOdd ? 'evenodd' : 'nonzero' };
}

// ---- Paints ----

function rgb(hex) {
  const h =
    hex.length === 4
      ? hex
          .slice(1)
          .split('')
          .map((c) => c + c)
          .join('')
      : hex.slice(1);
  return [parseInt(h.slice(0, 2), 16), parseInt(h.slice(2, 4), 16), parseInt(h.slice(4, 6), 16)];
}

// A gradient in the drawing's coordinates. A linear gradient's colour is a linear function of
// the point; under the shape's matrix it stays one, and any linear function is some canvas
// gradient's: its vector along the function's slope, its start where the function is 0.
function placeGradient(grad, m, box) {
  const num = (name, fallback) => (grad.attrs.has(name) ? Number(grad.attrs.get(name)) : fallback);
  const units = grad.attrs.get('gradientUnits') ?? 'objectBoundingBox';
  let g = m;
  if (units === 'objectBoundingBox') {
    if (!(box[2] > 0 && box[3] > 0)) return null; // a box of no area shows no gradient
    g = multiply(m, [box[2], 0, 0, box[3], box[0], box[1]]);
  } else if (!['x1', 'y1', 'x2', 'y2'].every((k) => grad.attrs.has(k))) {
    throw new ArtError(`${where(grad)}: its ends are not all given, which the art always does`);
  }
  const x1 = num('x1', 0),
    y1 = num('y1', 0),
    x2 = num('x2', 1),
    y2 = num('y2', 0);
  const vx = x2 - x1,
    vy = y2 - y1,
    len2 = vx * vx + vy * vy;
  const stops = [];
  let last = 0;
  for (const s of grad.children) {
    if (s.name !== 'stop') throw new ArtError(`${where(s)}: a gradient holds stops only`);
    const offset = Math.max(last, Number(s.attrs.get('offset') ?? 0));
    last = offset;
    const [r, gg, b] = rgb(s.attrs.get('stop-color') ?? '#000000');
    stops.push({ offset, rgba: [r, gg, b, Number(s.attrs.get('stop-opacity') ?? 1)] });
  }
  if (stops.length === 0) return null;
  if (len2 === 0 || stops.length === 1) return { solid: stops[stops.length - 1].rgba };
  // t(u) = ((u - p1) . v) / |v|^2 in the gradient's space, u = inverse(g) q.
  const det = g[0] * g[3] - g[1] * g[2];
  if (Math.abs(det) < 1e-12) return { solid: stops[stops.length - 1].rgba };
  const inv = [
    g[3] / det,
    -g[1] / det,
    -g[2] / det,
    g[0] / det,
    (g[2] * g[5] - g[3] * g[4]) / det,
    (g[1] * g[4] - g[0] * g[5]) / det,
  ];
  // t(q) = a.q + c
  const ax = (inv[0] * vx + inv[1] * vy) / len2;
  const ay = (inv[2] * vx + inv[3] * vy) / len2;
  const c = ((inv[4] - x1) * vx + (inv[5] - y1) * vy) / len2;
  const a2 = ax * ax + ay * ay;
  const p1 = [(-c * ax) / a2, (-c * ay) / a2];
  return { linear: [p1[0], p1[1], p1[0] + ax / a2, p1[1] + ay / a2], stops };
}

// ---- The compiler ----

/// The drawings of one art file as display lists: [{id, fills: [{path, rule, paint}]}], in the
/// file's order. A paint is {solid: [r, g, b, a]} or {linear: [x1, y1, x2, y2], stops}. Throws
/// ArtError naming the element and the reason for anything the art does not use.
export function compileArt(ck, text) {
  const root = parseXml(text);
  check(root, true);
  const ids = new Map();
  const walk = (el) => {
    // A name given twice stands for its first element, as in the browser and the desktop (the
    // art repeats a drawing's clip paths whole).
    if (el.attrs.has('id') && !ids.has(el.attrs.get('id'))) ids.set(el.attrs.get('id'), el);
    el.children.forEach(walk);
  };
  walk(root);
  const ref = (el, attr, kind, value = el.attrs.get(attr)) => {
    const name = kUrl.exec(value)[1];
    const target = ids.get(name);
    if (!target || target.name !== kind)
      throw new ArtError(
        `${where(el)}: attribute '${attr}' refers to '${name}', which is no ${kind} of this file`
      );
    return target;
  };

  // A clip path's region in the drawing's coordinates, as a Skia path (the caller deletes it).
  const clipRegion = (clip, m) => {
    const cm = multiply(m, parseTransform(clip.attrs.get('transform') ?? ''));
    let region = null;
    for (const child of clip.children) {
      if (!kShapes.has(child.name))
        throw new ArtError(`${where(child)}: a clip path holds shapes only`);
      if (child.attrs.has('clip-path'))
        throw new ArtError(`${where(child)}: the art never clips a clip path's shape`);
      const shape = geometry(child);
      if (!shape) continue;
      const p = toSkia(
        ck,
        transformPath(shape, multiply(cm, parseTransform(child.attrs.get('transform') ?? ''))),
        child.attrs.get('clip-rule') ?? clip.attrs.get('clip-rule') ?? 'nonzero'
      );
      if (!region) region = p;
      else {
        const u = ck.Path.MakeFromOp(region, p, ck.PathOp.Union);
        region.delete();
        p.delete();
        region = u;
      }
    }
    return region ?? toSkia(ck, [], 'nonzero');
  };

  const drawings = [];
  for (const top of root.children) {
    if (
      !top.attrs.has('id') ||
      top.name === 'defs' ||
      top.name === 'linearGradient' ||
      top.name === 'clipPath'
    )
      continue;
    const fills = [];
    const visit = (el, m, style, clip) => {
      if (el.name === 'defs' || el.name === 'clipPath' || el.name === 'linearGradient') return;
      const own = multiply(m, parseTransform(el.attrs.get('transform') ?? ''));
      const s = { ...style };
      for (const k of [
        'fill',
        'fill-opacity',
        'fill-rule',
        'clip-rule',
        'stroke',
        'stroke-width',
        'stroke-linecap',
        'stroke-linejoin',
      ])
        if (el.attrs.has(k)) s[k] = el.attrs.get(k);
      let region = clip;
      if (el.attrs.has('clip-path')) {
        const mine = clipRegion(ref(el, 'clip-path', 'clipPath'), own);
        if (clip) {
          region = ck.Path.MakeFromOp(clip, mine, ck.PathOp.Intersect);
          mine.delete();
        } else region = mine;
      }
      if (el.name === 'g') for (const c of el.children) visit(c, own, s, region);
      else if (kShapes.has(el.name)) shape(el, own, s, region);
      else throw new ArtError(`${where(el)}: it cannot stand inside a drawing`);
      if (region !== clip) region.delete();
    };
    const paintOf = (el, attr, value, opacity, m, local) => {
      if (value === 'none') return null;
      if (value.startsWith('url(')) {
        const p = placeGradient(ref(el, attr, 'linearGradient', value), m, bounds(ck, local));
        if (!p) return null;
        if (p.solid) return { solid: [p.solid[0], p.solid[1], p.solid[2], p.solid[3] * opacity] };
        return {
          linear: p.linear,
          stops: p.stops.map((st) => ({
            offset: st.offset,
            rgba: [...st.rgba.slice(0, 3), st.rgba[3] * opacity],
          })),
        };
      }
      return { solid: [...rgb(value), opacity] };
    };
    const add = (path, rule, paint, clip) => {
      if (!paint || path.length === 0) return;
      let p = toSkia(ck, path, rule);
      if (clip) {
        const cut = ck.Path.MakeFromOp(p, clip, ck.PathOp.Intersect);
        p.delete();
        if (!cut) throw new ArtError('Skia could not intersect a shape with its clip path');
        p = cut;
      }
      if (!p.isEmpty()) fills.push({ ...fromSkia(ck, p), paint });
      p.delete();
    };
    const shape = (el, m, s, clip) => {
      const local = geometry(el);
      if (!local) return;
      const fillPaint = paintOf(
        el,
        'fill',
        s.fill ?? '#000000',
        Number(s['fill-opacity'] ?? 1),
        m,
        local
      );
      add(transformPath(local, m), s['fill-rule'] ?? 'nonzero', fillPaint, clip);
      const strokeValue = s.stroke ?? 'none';
      const width = Number(s['stroke-width'] ?? 1);
      if (strokeValue !== 'none' && width > 0) {
        // Outlined in the shape's own space, so that a scale of its group widens it as it should.
        const p = toSkia(ck, local, 'nonzero');
        const cap = {
          butt: ck.StrokeCap.Butt,
          round: ck.StrokeCap.Round,
          square: ck.StrokeCap.Square,
        }[s['stroke-linecap'] ?? 'butt'];
        const join = {
          miter: ck.StrokeJoin.Miter,
          round: ck.StrokeJoin.Round,
          bevel: ck.StrokeJoin.Bevel,
        }[s['stroke-linejoin'] ?? 'miter'];
        const outline = p.makeStroked({ width, cap, join, miter_limit: 4, precision: 8 });
        p.delete();
        if (!outline) throw new ArtError(`${where(el)}: Skia could not outline its stroke`);
        const o = fromSkia(ck, outline);
        outline.delete();
        add(
          transformPath(o.path, m),
          'nonzero',
          paintOf(el, 'stroke', strokeValue, 1, m, local),
          clip
        );
      }
    };
    visit(top, kIdentity, {}, null);
    drawings.push({ id: top.attrs.get('id'), fills });
  }
  return drawings;
}

// A shape's outline in its own coordinates, or null when it draws nothing.
function geometry(el) {
  const n = (k, fallback = 0) => (el.attrs.has(k) ? Number(el.attrs.get(k)) : fallback);
  switch (el.name) {
    case 'path': {
      const p = parsePath(el.attrs.get('d') ?? '');
      return p.length ? p : null;
    }
    case 'rect': {
      const w = n('width'),
        h = n('height');
      if (!(w > 0 && h > 0)) return null;
      const rx = el.attrs.has('rx') ? n('rx') : n('ry'),
        ry = el.attrs.has('ry') ? n('ry') : rx;
      return rectPath(n('x'), n('y'), w, h, rx, ry);
    }
    case 'circle':
      return n('r') > 0 ? ellipsePath(n('cx'), n('cy'), n('r'), n('r')) : null;
    case 'ellipse':
      return n('rx') > 0 && n('ry') > 0 ? ellipsePath(n('cx'), n('cy'), n('rx'), n('ry')) : null;
  }
  return null;
}
