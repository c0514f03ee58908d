// The page's own controls worked by one pointer, and what they show, for
// the tests that click them: positions in the top page's CSS pixels (the
// embed page's through its frame).
import {waitUntil} from './page.mjs';

// An element's centre, in the top page's CSS pixels (the embed page's
// through its frame), and its box.
export async function centreOf(e, selector) {
  const box = await e.doc.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height};
  });
  if (e.doc !== e.page) {
    const frame = await (await e.doc.frameElement()).evaluate((f) => {
      const r = f.getBoundingClientRect();
      return {x: r.left + f.clientLeft, y: r.top + f.clientTop};
    });
    box.x += frame.x;
    box.y += frame.y;
  }
  return box;
}

// A left click at a place of the page: a press and a release, nothing moved between.
export async function leftClickAt(e, x, y) {
  await e.page.mouse.move(x, y);
  await e.page.mouse.down();
  await e.page.mouse.up();
}

export async function clickOn(e, selector) {
  const at = await centreOf(e, selector);
  await leftClickAt(e, Math.round(at.x), Math.round(at.y));
  return at;
}

// A left click in the drawing area, at (x, y) of its units.
export async function clickIn(e, x, y) {
  await e.move(x, y);
  await e.press('left');
  await e.release('left');
}

export const status = (e) => e.doc.$eval('#status', (s) => s.textContent);
export const pressed = (e, selector) => e.doc.$eval(selector, (b) => b.getAttribute('aria-pressed'));
export const listed = (e) => e.doc.$$eval('#points-list li .point-line', (lines) => lines.map((l) => l.textContent));
export const moveButton = (n) => `#points-list li:nth-child(${n}) button`;

// The Points list open with its Move buttons: by its summary on the page,
// and on the embed page by the title line's Points button, as its list
// lies over the drawing area only while it is used.
export async function openPoints(e) {
  const embedded = await e.doc.evaluate(() => Boolean(document.getElementById('points-button')));
  if (embedded) {
    await clickOn(e, '#points-button');
  } else if (!(await e.doc.$eval('#points', (p) => p.open))) {
    await clickOn(e, '#points summary');
  }
  await waitUntil(() => e.doc.evaluate(() => {
    const points = document.getElementById('points');
    const list = document.getElementById('points-list');
    return points.open && list.children.length > 0 && list.getBoundingClientRect().height > 0;
  }), {what: 'the points list open with its Move buttons'});
}

export async function pressMove(e, n) {
  await openPoints(e);
  await clickOn(e, moveButton(n));
  await waitUntil(async () => (await status(e)).startsWith(`Point ${n} picked up`),
                  {what: `point ${n} picked up by its Move button`});
}

