// Where the game's controls stand on its stage, read from the manifest as the desktop's
// end-to-end test reads it (tests/e2e/title_to_stage.py, Layout): a control is found by the
// instance names leading to it, each with the frame its parent shows, and pressed at the centre
// of its topmost hittable drawing.
import fs from 'node:fs';
import path from 'node:path';

export class Layout {
  /// Reads manifest.json from an assets folder.
  constructor(assets) {
    const m = JSON.parse(fs.readFileSync(path.join(assets, 'manifest.json'), 'utf8'));
    this.classes = m.classes;
    this.drawings = m.drawings;
    this.root = m.root ?? 'app_root';
    this.width = m.stage.width;
    this.height = m.stage.height;
  }

  // Where an item stands on a frame of its parent: its place, then each key frame up to that
  // frame (a key names only what changes); the first key where no frame is given.
  static pose(item, frame = item.keys?.[0]?.frame ?? 1) {
    let { x = 0, y = 0, sx = 1, sy = 1 } = item;
    for (const k of item.keys ?? []) {
      if (k.frame > frame) break;
      ({ x = x, y = y, sx = sx, sy = sy } = k);
    }
    return [x, y, sx, sy];
  }

  item(cls, name, frame) {
    const found = (this.classes[cls].items ?? []).find(
      (i) => i.name === name && i.from <= frame && frame <= i.to
    );
    if (!found) throw new Error(`the manifest has no ${name} on frame ${frame} of ${cls}`);
    return found;
  }

  /// The names of the named instances a class shows on a frame, in the manifest's order.
  names(cls, frame) {
    const shown = (this.classes[cls].items ?? []).filter(
      (i) => i.name && i.from <= frame && frame <= i.to
    );
    return shown.map((i) => i.name);
  }

  // The centre of a drawing's hit box, or of the topmost hittable drawing of a class's frame.
  hit_centre(item, t, frame = 1) {
    if (item.drawing) {
      const hit = this.drawings[item.drawing].hit;
      if (!hit || hit[2] <= 0 || hit[3] <= 0) return null;
      return [t[0] + (hit[0] + hit[2] / 2) * t[2], t[1] + (hit[1] + hit[3] / 2) * t[3]];
    }
    const items = this.classes[item.class].items ?? [];
    for (const child of [...items].reverse()) {
      if (!(child.from <= frame && frame <= child.to) || child.visible === false) continue;
      const [x, y, sx, sy] = Layout.pose(child, frame);
      const found = this.hit_centre(child, [
        t[0] + x * t[2],
        t[1] + y * t[3],
        t[2] * sx,
        t[3] * sy,
      ]);
      if (found) return found;
    }
    return null;
  }

  /// The stage point of a control: steps are [instance name, frame its parent shows]; the
  /// control's own frame is `frame` (its first by default). From another class than the root
  /// with `from`.
  centre(steps, { from = this.root, frame = 1 } = {}) {
    let cls = from;
    let t = [0, 0, 1, 1];
    let item = null;
    for (const [name, parent_frame] of steps) {
      if (!cls) throw new Error(`${steps.map((s) => s[0]).join('.')}: a drawing has no children`);
      item = this.item(cls, name, parent_frame);
      const [x, y, sx, sy] = Layout.pose(item, parent_frame);
      t = [t[0] + x * t[2], t[1] + y * t[3], t[2] * sx, t[3] * sy];
      cls = item.class;
    }
    const c = this.hit_centre(item, t, frame);
    if (!c)
      throw new Error(`${steps.map((s) => s[0]).join('.')} has nothing to press in the manifest`);
    return c;
  }
}
