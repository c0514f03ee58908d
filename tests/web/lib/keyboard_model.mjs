// What the keyboard pointer must do, checked as it goes, for tests that
// drive it at random: each arrow moves it by its step and the edges hold
// it; a Page key onto points is said and lands on a point that Enter then
// picks up; Enter picks up a point exactly when a pick box holds the pointer
// (none stacked on another), of the points the editor has heard the pointer
// over: as with the mouse, a click places without highlighting, so a second
// click before the pointer moves places another point there.
// Read from what the page shows (the marker and the status line) and the
// editor's own record of its points.
import assert from 'node:assert/strict';

// A small seeded generator (mulberry32), so that a failure can be replayed.
export function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const pick = (list) => list[Math.floor(next() * list.length)];
  return {next, int, pick};
}

// The editor's pick box, half-open in y.
const holds = ([px, py], [x, y]) => px - 10 <= x && x <= px + 10 && py - 10 < y && y <= py + 10;

const ARROWS = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};

// `e`: an EditorPage whose drawing area has the keys; `size()`: the area's
// width and height as the test knows them. Each action returns how many
// input events it sent.
export function keyboardModel(e, size) {
  // Each read is one script in the page: Firefox's automation takes some
  // 90 ms for the element handle that $eval goes through, and these are
  // read after every key.
  const marker = () => e.doc.evaluate(() => {
    const m = document.getElementById('pointer');
    return !m.hidden && [parseFloat(m.style.left) - 0.5, parseFloat(m.style.top) - 0.5];
  });
  const status = () => e.doc.evaluate(() => document.getElementById('status').textContent);
  const points = () => e.doc.evaluate(() => {
    const at = _webEditorState() >> 3;
    return Array.from({length: HEAPF64[at]}, (_, i) => [HEAPF64[at + 5 + 2 * i], HEAPF64[at + 6 + 2 * i]]);
  });
  const inside = ([x, y]) => x >= 0 && y >= 0 && x < size()[0] && y < size()[1];

  const model = {
    marker, status, points,
    // How many of the points (the first placed) the editor last heard the
    // pointer over; null: all of them.
    known: null,

    async shown(why) {
      const at = await marker();
      assert.ok(at && inside(at), `the marker shows the keyboard pointer in the ${size().join(' x ')} area ${why}: ${at}`);
      return at;
    },

    // Enter or Space: a click at the pointer (`title` gets its position),
    // or on a highlighted point a pick-up that the same key then drops.
    async activate(key, why, title = () => {}) {
      const at = await model.shown(why);
      const before = await points();
      await e.key(key);
      title(at);
      const said = await status();
      const picked = said.match(/^Point (\d+) picked up at/);
      // The editor picks up the first placed whose box holds the pointer.
      const heard = model.known === null ? before : before.slice(0, model.known);
      const under = heard.findIndex((point) => holds(point, at));
      if (!picked) {
        assert.ok(under < 0, `"${said}" with the keyboard pointer at ${at} on point ${under + 1} ${why}`);
        if (/^Point \d+ placed/.test(said) && model.known === null) model.known = before.length;
        return {said, events: 1};
      }
      const first = before.findIndex((point) => holds(point, at));
      assert.ok(Number(picked[1]) - 1 === (under < 0 ? first : under),
                `"${said}" with the keyboard pointer at ${at} ${why}`);
      await e.key(key);
      return {said, events: 2};
    },

    // A run of one arrow, with Shift or not.
    async arrows(key, count, fine) {
      let at = await model.shown(`before ${key}`);
      if (fine) await e.page.keyboard.down('Shift');
      for (let i = 0; i < count; ++i) {
        await e.key(key);
        const step = fine ? 1 : 10;
        const to = [Math.max(0, Math.min(size()[0] - 1, at[0] + ARROWS[key][0] * step)),
                    Math.max(0, Math.min(size()[1] - 1, at[1] + ARROWS[key][1] * step))];
        const from = at;
        at = await marker();
        assert.deepEqual(at, to, `${key}${fine ? ' with Shift' : ''} moves the keyboard pointer by its step`);
        if (at[0] !== from[0] || at[1] !== from[1]) model.known = null;  // the editor heard the move
      }
      if (fine) await e.page.keyboard.up('Shift');
      return count;
    },

    // A Page key: with points, it says which it went to; onto one in the
    // area, Enter picks up that one, or the first placed that is
    // picked up there.
    async page(key, title) {
      // A "Clear" just chosen is carried out by the next frame; until then
      // its points are as good as gone, and the key goes to none.
      const count = await e.doc.evaluate(() => {
        const at = _webEditorState() >> 3;
        return HEAPF64[at + 3] === 3 ? 0 : HEAPF64[at];
      });
      await e.key(key);
      if (!count) return 1;
      model.known = null;  // the editor is told where the key went
      const said = await status();
      const landed = said.match(/^On point (\d+) of (\d+), at (-?\d+), (-?\d+)(.*)\.$/);
      assert.ok(landed && Number(landed[2]) === count, `${key} with ${count} points says where it went: "${said}"`);
      if (landed[5].includes('outside')) return 1;
      const first = landed[5].match(/; point (\d+) is also here, and a click picks it up instead/);
      const {said: then, events} = await model.activate('Enter', `after ${key}`, title);
      assert.ok(then.startsWith(first ? `Point ${first[1]} picked up at `
                                      : `Point ${landed[1]} picked up at ${landed[3]}, ${landed[4]}.`),
                `Enter after ${key} onto point ${landed[1]}: "${then}"`);
      return 1 + events;
    },
  };
  return model;
}

