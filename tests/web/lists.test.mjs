// The art's display lists as the build makes them: what falls outside the art is refused with
// the element and the reason; what is inside comes out filling the same points the art does
// (clip paths worked in, transforms applied, strokes outlined, gradients placed); and the page's
// reader gets back what was written, or says why a file cannot be read.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { before, test } from 'node:test';
import vm from 'node:vm';

import CanvasKitInit from 'canvaskit-wasm';

import { compileArt } from '../../platform/web/lists/art.mjs';
import { encodeBundle, encodeLists, kSteps } from '../../platform/web/lists/format.mjs';

let ck;
before(async () => {
  ck = await CanvasKitInit();
});

const svg = (body, root = '') =>
  `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="540" height="960"${root}>\n${body}\n</svg>`;

test('what the art never uses is refused, naming the element, its line and the reason', () => {
  const cases = [
    ['<g id="a"><text/></g>', /<text> on line 2: the game's art never uses this element/],
    ['<g id="a"><mask id="m"/></g>', /<mask> on line 2: the game's art never uses this element/],
    ['<g id="a" opacity="0.5"/>', /<g> on line 2: the art never gives it the attribute 'opacity'/],
    [
      '<g id="a"><path d="M0 0L1 1" stroke-dasharray="2"/></g>',
      /<path> on line 2: .*'stroke-dasharray'/,
    ],
    [
      '<g id="a" transform="matrix(1 0 0 1 0 0)"/>',
      /<g> on line 2: attribute 'transform' .* uses 'matrix'/,
    ],
    ['<g id="a" transform="rotate(1 2)"/>', /gives rotate numbers it does not take/],
    [
      '<g id="a"><path d="M0 0 X 1 2"/></g>',
      /<path> on line 2: attribute 'd' .* not a path command/,
    ],
    [
      '<g id="a"><path d="M0 0L1e3 0"/></g>',
      /attribute 'd' .* not a path command or a plain number/,
    ],
    ['<g id="a"><path d="M0 0A 5 5 0 2 1 10 0"/></g>', /arc flag/],
    [
      '<g id="a"><rect width="5" height="5" fill="red"/></g>',
      /attribute 'fill' \("red"\) is not a colour/,
    ],
    [
      '<g id="a"><rect width="5" height="5" fill-opacity="1.5"/></g>',
      /'fill-opacity' .* lies outside 0 to 1/,
    ],
    [
      '<g id="a"><rect width="5" height="5" fill="url(#nowhere)"/></g>',
      /refers to 'nowhere', which is no linearGradient/,
    ],
    [
      '<clipPath id="c"><rect width="1" height="1"/></clipPath><g id="a"><rect width="5" height="5" fill="url(#c)"/></g>',
      /refers to 'c', which is no linearGradient/,
    ],
    [
      '<g id="a" clip-path="url(#b)"/><g id="b"/>',
      /<g> on line 2: .*'clip-path' refers to 'b', which is no clipPath/,
    ],
    [
      '<g id="a"><clipPath id="c"><g/></clipPath><g clip-path="url(#c)"><rect width="5" height="5"/></g></g>',
      /<g> on line 2: a clip path holds shapes only/,
    ],
    [
      '<linearGradient id="l"><rect width="1" height="1"/></linearGradient><g id="a"><rect width="5" height="5" fill="url(#l)"/></g>',
      /<rect> on line 2: a gradient holds stops only/,
    ],
    [
      '<linearGradient id="l" gradientUnits="userSpaceOnUse" x1="0" x2="1"/><g id="a"><rect width="5" height="5" fill="url(#l)"/></g>',
      /<linearGradient> on line 2: its ends are not all given/,
    ],
    ['<g id="a"><x:p xmlns:x="urn:x"/></g>', /<x:p> on line 2: it is not an SVG element/],
    ['<g id="a" xmlns:x="urn:x"/>', /it declares the namespace 'urn:x'/],
    ['<g id="a">\nsome words</g>', /<g> on line 2: it holds text/],
    ['<g id="a"><![CDATA[x]]></g>', /CDATA/],
    ['<g id="a"><?pi x?></g>', /processing instruction/],
    ['<g id="a" fill="&ent;"/>', /the entity 'ent'/],
    ['<g id="a"><rect width="5" height="5"></g>', /not well-formed XML/],
    ['<svg width="1" height="1"/>', /<svg> on line 2: the art never nests one drawing in another/],
  ];
  for (const [body, why] of cases) assert.throws(() => compileArt(ck, svg(body)), why, body);
  const whole = [
    ['<!DOCTYPE svg><svg xmlns="http://www.w3.org/2000/svg"/>', /declares a document type/],
    [
      '<?xml version="1.0" encoding="ISO-8859-1"?><svg xmlns="http://www.w3.org/2000/svg"/>',
      /declares the encoding ISO-8859-1/,
    ],
    [
      '<html xmlns="http://www.w3.org/2000/svg"/>',
      /<html> on line 1: the document is not an SVG drawing/,
    ],
    ['<svg width="5"/>', /<svg> on line 1: it is not an SVG element/],
    [svg('') + '<svg/>', /after its drawing/],
    ['', /holds no element/],
  ];
  for (const [text, why] of whole) assert.throws(() => compileArt(ck, text), why, text);
});

// Whether the fills of a drawing cover a point (any fill, by its own rule).
function covers(fills, x, y) {
  return fills.some((f) => {
    const cmds = [];
    const verbs = {
      M: ck.MOVE_VERB,
      L: ck.LINE_VERB,
      Q: ck.QUAD_VERB,
      C: ck.CUBIC_VERB,
      Z: ck.CLOSE_VERB,
    };
    for (const [v, ...p] of f.path) cmds.push(verbs[v], ...p);
    const p = ck.Path.MakeFromCmds(cmds);
    p.setFillType(f.rule === 'evenodd' ? ck.FillType.EvenOdd : ck.FillType.Winding);
    const inside = p.contains(x, y);
    p.delete();
    return inside;
  });
}

test('clip paths, transforms and strokes come out as plain fills covering what the art covers', () => {
  // Each drawing with points it covers and points it leaves clear.
  const cases = [
    ['a square', '<rect x="0" y="0" width="10" height="10"/>', [[5, 5]], [[11, 5]]],
    [
      'cut by a clip',
      '<clipPath id="c"><rect x="5" y="0" width="20" height="20"/></clipPath>' +
        '<g clip-path="url(#c)"><rect x="0" y="0" width="10" height="10"/></g>',
      [[7, 5]],
      [
        [3, 5],
        [12, 5],
      ],
    ],
    // A weapon in a hand: the clip is everything but the hand (an evenodd hole), so the hilt
    // behind the fingers is cut away.
    [
      'behind a hand',
      '<clipPath id="c"><path d="M-100 -100H100V100H-100ZM-5 -5H5V5H-5Z" clip-rule="evenodd"/></clipPath>' +
        '<g clip-path="url(#c)"><rect x="-2" y="-50" width="4" height="100"/></g>',
      [
        [0, -20],
        [0, 20],
      ],
      [
        [0, 0],
        [0, 4],
      ],
    ],
    [
      'two clips, both cut',
      '<clipPath id="c1"><rect x="0" y="0" width="10" height="100"/></clipPath>' +
        '<clipPath id="c2"><rect x="0" y="0" width="100" height="10"/></clipPath><g clip-path="url(#c1)">' +
        '<g clip-path="url(#c2)"><rect x="-50" y="-50" width="200" height="200"/></g></g>',
      [[5, 5]],
      [
        [5, 20],
        [20, 5],
      ],
    ],
    // The clip lies in the clipped group's own coordinates, its transform included.
    [
      'a moved and scaled group',
      '<g transform="translate(100 0) scale(2)"><clipPath id="c"><rect x="0" y="0" width="5" height="5"/></clipPath>' +
        '<g clip-path="url(#c)"><circle cx="0" cy="0" r="20"/></g></g>',
      [
        [105, 5],
        [109, 9],
      ],
      [
        [99, 5],
        [111, 5],
        [105, -1],
      ],
    ],
    [
      'turned about a point',
      '<g transform="rotate(90 10 10)"><rect x="10" y="10" width="20" height="2"/></g>',
      [
        [9, 20],
        [9, 28],
      ],
      [[20, 11]],
    ],
    [
      'an ellipse',
      '<ellipse cx="0" cy="0" rx="20" ry="5"/>',
      [[18, 0]],
      [
        [0, 6],
        [15, 4],
      ],
    ],
    [
      'a rounded rect',
      '<rect x="0" y="0" width="20" height="20" rx="5"/>',
      [
        [10, 0.5],
        [3, 3],
      ],
      [[0.5, 0.5]],
    ],
    [
      'an arc',
      '<path d="M0 0A10 10 0 0 1 20 0Z"/>',
      [[10, -9]],
      [
        [10, 1],
        [10, -11],
      ],
    ],
    [
      'evenodd fill',
      '<path d="M0 0H30V30H0ZM10 10H20V20H10Z" fill-rule="evenodd"/>',
      [[5, 5]],
      [[15, 15]],
    ],
    [
      'nonzero fill',
      '<path d="M0 0H30V30H0ZM10 10H20V20H10Z"/>',
      [
        [5, 5],
        [15, 15],
      ],
      [],
    ],
    ['nothing filled', '<rect x="0" y="0" width="10" height="10" fill="none"/>', [], [[5, 5]]],
    // A stroke is centred on its line; a group's scale widens it.
    [
      'a stroke',
      '<path d="M0 0L100 0" stroke="#ffffff" stroke-width="4" fill="none"/>',
      [[50, 1.5]],
      [
        [50, 2.5],
        [-1, 0],
      ],
    ],
    [
      'a round-capped stroke, scaled',
      '<g transform="scale(2)"><path d="M0 0L50 0" stroke="#ffffff" stroke-width="4" ' +
        'stroke-linecap="round" fill="none"/></g>',
      [
        [50, 3.5],
        [-3.5, 0],
      ],
      [
        [50, 4.5],
        [-4.5, 0],
      ],
    ],
    [
      'a stroke cut by a clip',
      '<clipPath id="c"><rect x="0" y="-10" width="50" height="20"/></clipPath>' +
        '<g clip-path="url(#c)"><path d="M-100 0L100 0" stroke="#ffffff" stroke-width="4"/></g>',
      [[25, 1]],
      [
        [60, 0],
        [-10, 0],
      ],
    ],
  ];
  for (const [name, body, inside, outside] of cases) {
    const [d] = compileArt(ck, svg(`<g id="a">${body}</g>`));
    assert.equal(d.id, 'a');
    for (const [x, y] of inside)
      assert.ok(covers(d.fills, x, y), `${name}: (${x}, ${y}) is not covered`);
    for (const [x, y] of outside)
      assert.ok(!covers(d.fills, x, y), `${name}: (${x}, ${y}) is covered`);
  }
});

test('fills keep their colours, opacities and order, and each drawing its name', () => {
  const drawings = compileArt(
    ck,
    svg(
      '<g id="one"><g fill="#102030" fill-opacity="0.5"><rect width="5" height="5"/><circle r="2" fill="#abc"/></g></g>' +
        '<defs><linearGradient id="l"><stop offset="0" stop-color="#fff"/></linearGradient></defs>' +
        '<g id="two"><rect width="5" height="5" stroke="#ff0000" fill="url(#l)"/></g><g id="empty"/>'
    )
  );
  assert.deepEqual(
    drawings.map((d) => d.id),
    ['one', 'two', 'empty']
  );
  assert.deepEqual(
    drawings[0].fills.map((f) => f.paint.solid),
    [
      [0x10, 0x20, 0x30, 0.5],
      [0xaa, 0xbb, 0xcc, 0.5],
    ]
  );
  // A one-stop gradient is its colour; the stroke goes over the fill.
  assert.deepEqual(
    drawings[1].fills.map((f) => f.paint.solid),
    [
      [255, 255, 255, 1],
      [255, 0, 0, 1],
    ]
  );
  assert.deepEqual(drawings[2].fills, []);
});

// A placed gradient's position 0..1 at a point of the drawing.
function at(paint, x, y) {
  const [x1, y1, x2, y2] = paint.linear;
  const vx = x2 - x1,
    vy = y2 - y1;
  return ((x - x1) * vx + (y - y1) * vy) / (vx * vx + vy * vy);
}

test("a gradient runs across its shape's box or its own coordinates, through every transform", () => {
  const stops =
    '<stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#fff" stop-opacity="0.5"/>';
  const cases = [
    // The box's corners on a diagonal gradient of a box twice as wide as high: t is 0 at the
    // top-left, 1 at the bottom-right, a half at the two other corners.
    [
      'over a wide box',
      '<linearGradient id="l" x1="0" y1="0" x2="1" y2="1">',
      '<rect x="10" y="0" width="200" height="100" fill="url(#l)"/>',
      [
        [10, 0, 0],
        [210, 100, 1],
        [210, 0, 0.5],
        [10, 100, 0.5],
      ],
    ],
    [
      'down a box',
      '<linearGradient id="l" x1="0" y1="0" x2="0" y2="1">',
      '<rect x="0" y="100" width="540" height="400" fill="url(#l)"/>',
      [
        [0, 100, 0],
        [300, 300, 0.5],
        [540, 500, 1],
      ],
    ],
    [
      "in the group's coordinates",
      '<linearGradient id="l" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="10" y2="0">',
      '<g transform="translate(5 0) scale(3)"><rect x="0" y="0" width="10" height="10" fill="url(#l)"/></g>',
      [
        [5, 0, 0],
        [20, 7, 0.5],
        [35, 3, 1],
      ],
    ],
    // A quarter turn takes a diagonal gradient from falling to rising.
    [
      'turned with its group',
      '<linearGradient id="l" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="10" y2="10">',
      '<g transform="rotate(90)"><rect x="0" y="-10" width="10" height="10" fill="url(#l)"/></g>',
      [
        [0, 0, 0],
        [-10, 0, 0.5],
        [0, 10, 0.5],
        [-10, 10, 1],
      ],
    ],
  ];
  for (const [name, gradient, shape, points] of cases) {
    const [d] = compileArt(
      ck,
      svg(`<defs>${gradient}${stops}</linearGradient></defs><g id="a">${shape}</g>`)
    );
    const p = d.fills[0].paint;
    assert.deepEqual(
      p.stops,
      [
        { offset: 0, rgba: [0, 0, 0, 1] },
        { offset: 1, rgba: [255, 255, 255, 0.5] },
      ],
      name
    );
    for (const [x, y, t] of points)
      assert.ok(
        Math.abs(at(p, x, y) - t) < 1e-9,
        `${name}: at (${x}, ${y}) ${at(p, x, y)}, not ${t}`
      );
  }
});

// The page's reader, in a context of its own, with a Path2D that writes down what it is told.
function pageReader() {
  class Path2D {
    constructor() {
      this.cmds = [];
    }
    moveTo(...p) {
      this.cmds.push(['M', ...p]);
    }
    lineTo(...p) {
      this.cmds.push(['L', ...p]);
    }
    quadraticCurveTo(...p) {
      this.cmds.push(['Q', ...p]);
    }
    bezierCurveTo(...p) {
      this.cmds.push(['C', ...p]);
    }
    closePath() {
      this.cmds.push(['Z']);
    }
  }
  const context = vm.createContext({ Path2D, TextDecoder, TextEncoder });
  vm.runInContext(
    fs.readFileSync(new URL('../../platform/web/painter.js', import.meta.url), 'utf8') +
      '\nthis.dressupLists = dressupLists;',
    context
  );
  return context.dressupLists;
}

test('the page reads back every drawing as written, to the step, and says why a file or a bundle cannot be read', () => {
  const drawings = compileArt(
    ck,
    svg(
      '<defs><linearGradient id="l" x1="0" y1="0" x2="0" y2="1"><stop offset="0.25" stop-color="#123456"/>' +
        '<stop offset="1" stop-color="#fff" stop-opacity="0.5"/></linearGradient></defs>' +
        '<g id="a"><path d="M-300.3 2.01C1 2 3 4 500.77 6Q7 8 9 10Z" fill="#ff8000" fill-opacity="0.4" fill-rule="evenodd"/></g>' +
        '<g id="b"><rect x="1" y="2" width="30" height="40" fill="url(#l)"/></g>'
    )
  );
  const bytes = encodeLists(drawings);
  const other = encodeLists(compileArt(ck, svg('<g id="c"><rect width="1" height="1"/></g>')));
  const lists = pageReader();
  const bundle = encodeBundle([
    ['art/x.svg', bytes],
    ['art/y.svg', other],
  ]);
  const files = lists.readBundle(bundle);
  assert.deepEqual([...files.keys()], ['art/x.svg', 'art/y.svg']);
  const file = files.get('art/x.svg');
  assert.ok(file.has('a') && file.has('b') && !file.has('c'));
  assert.ok(files.get('art/y.svg').has('c'));
  for (const d of drawings) {
    const fills = file.fills(d.id);
    assert.equal(fills.length, d.fills.length, d.id);
    d.fills.forEach((f, k) => {
      const got = fills[k];
      assert.equal(got.rule, f.rule, d.id);
      assert.deepEqual(
        got.path.cmds.map((c) => c[0]),
        f.path.map((c) => c[0]),
        d.id
      );
      got.path.cmds.flat().forEach((v, i) => {
        const want = f.path.flat()[i];
        if (typeof v === 'number')
          assert.ok(Math.abs(v - want) <= 0.5 / kSteps + 1e-9, `${d.id}: ${v} for ${want}`);
      });
    });
  }
  assert.equal(file.fills('a')[0].style, 'rgba(255,128,0,0.4)');
  const g = file.fills('b')[0].linear;
  assert.deepEqual(
    Array.from(g.stops, (s) => s[1]),
    ['rgba(18,52,86,1)', 'rgba(255,255,255,0.5019607843137255)']
  );
  assert.ok(Math.abs(g.stops[0][0] - 0.25) < 1e-4);
  assert.throws(() => file.fills('c'), /has no drawing 'c'/);

  const faults = [
    [new TextEncoder().encode('<svg xmlns="http://www.w3.org/2000/svg"/>'), /not a display list/],
    [bytes.slice(0, bytes.length - 3), /do not add up to its size/],
    [bytes.slice(0, 9), /ends too soon/],
    [new Uint8Array([...bytes, 0]), /do not add up to its size/],
  ];
  for (const [broken, why] of faults)
    assert.throws(() => new lists.ListFile('art/x.dl', broken), why);

  const bundleFaults = [
    [bytes, /not a bundle of display lists/],
    [bundle.slice(0, bundle.length - 3), /do not add up to its size/],
    [bundle.slice(0, 8), /ends too soon/],
    [new Uint8Array([...bundle, 0]), /do not add up to its size/],
    [
      encodeBundle([
        ['art/x.svg', bytes],
        ['art/y.svg', new TextEncoder().encode('<svg/>')],
      ]),
      /the list of art\/y\.svg in it: it is not a display list/,
    ],
  ];
  for (const [broken, why] of bundleFaults) assert.throws(() => lists.readBundle(broken), why);
});
