// Gestures that work the same on the page and on the desktop build, and the
// scripted session that the differential plays on both.
import {greySquareAround, squareAt} from './frames.mjs';

export const titleFor = (x, y) => `${x} ${y}`;

// Waits for the title that its button events write: on the page a left
// press on empty space reaches the editor only with its release.
export async function click(editor, button, x, y) {
  await editor.move(x, y);
  await editor.press(button);
  await editor.release(button);
  await editor.waitTitle(titleFor(x, y));
}

// A middle click in a corner, which changes nothing but the title: once it
// shows, every frame before it is drawn.
export async function settled(editor) {
  const y = (await editor.title()) === '630 470' ? 460 : 470;
  await click(editor, 'middle', 630, y);
  return editor.settledFrame();
}

// Chooses a menu item with a right click and a left click on the item, as on
// the desktop; the choice's release titles its position.
export async function chooseMenuItem(editor, index, x, y) {
  const item = await editor.pointAtMenuItem(index, x, y);
  await editor.press('left');
  await editor.release('left');
  await editor.waitTitle(titleFor(item.x, item.y));
  return item;
}

async function clickAndSettle(e, button, x, y) {
  await click(e, button, x, y);
  await settled(e);
}

async function waitGrey(e, x, y) {
  await e.waitFrame((f) => greySquareAround(f, x, y, e.scale), `the grey square around (${x}, ${y})`);
}

// The menu items sit in different places on the two: one more click makes
// the titles equal again.
async function choose(e, index) {
  await chooseMenuItem(e, index, 560, 60);
  await click(e, 'middle', 610, 20);
  await settled(e);
}

export const SESSION = [
  ['left click at (100, 100)', (e) => clickAndSettle(e, 'left', 100, 100)],
  ['left click at (300, 100)', (e) => clickAndSettle(e, 'left', 300, 100)],
  ['left click at (300, 300)', (e) => clickAndSettle(e, 'left', 300, 300)],
  ['left click at (120, 380)', (e) => clickAndSettle(e, 'left', 120, 380)],
  ['left click at (500, 240)', (e) => clickAndSettle(e, 'left', 500, 240)],
  ['hover over (300, 300)', async (e) => {
    await e.move(303, 296);
    await waitGrey(e, 300, 300);
  }],
  ['drag it to (400, 220)', async (e) => {
    await e.press('left');
    await e.waitTitle(titleFor(303, 296));
    await e.move(350, 250);
    await e.move(400, 220);
    await e.waitFrame((f) => squareAt(f, 400, 220, e.scale), 'the dragged point at (400, 220)');
    await e.release('left');
    await e.waitTitle(titleFor(400, 220));
    await settled(e);
  }],
  ['middle click at (50, 450)', (e) => clickAndSettle(e, 'middle', 50, 450)],
  ['Hermite from the menu', (e) => choose(e, 0)],
  ['hover over (100, 100)', async (e) => {
    await e.move(98, 104);
    await waitGrey(e, 100, 100);
  }],
  ['drag it out of the drawing area to (-30, 520)', async (e) => {
    await e.press('left');
    await e.waitTitle(titleFor(98, 104));
    await e.move(40, 300);
    await e.move(-30, 520);
    await e.release('left');
    await e.waitTitle(titleFor(-30, 520));
    await settled(e);
  }],
  ['left click at (560, 400)', (e) => clickAndSettle(e, 'left', 560, 400)],
  ['Clear from the menu', (e) => choose(e, 1)],
  ['left click at (200, 200)', (e) => clickAndSettle(e, 'left', 200, 200)],
];


// The editor's limit, 100 points on a 10 x 10 grid placed row by row, each
// row the other way, then "Hermite": the longest curve there is (14,850
// vertices). No point lies within another's pick box, so every click places.
export const HUNDRED_POINTS = Array.from({length: 100}, (_, k) => {
  const row = Math.floor(k / 10);
  const column = row % 2 === 0 ? k % 10 : 9 - (k % 10);
  return [40 + 60 * column, 30 + 46 * row];
});

export const HUNDRED_SESSION = [
  ['100 points placed', async (e) => {
    for (const [x, y] of HUNDRED_POINTS) await click(e, 'left', x, y);
    await settled(e);
  }],
  ['Hermite from the menu', (e) => choose(e, 0)],
];

// Plays a session; after every step, the title and the frame.
export async function play(editor, session = SESSION) {
  const snapshots = [];
  for (const [what, step] of session) {
    try {
      await step(editor);
    } catch (error) {
      error.message = `${what}: ${error.message}`;
      throw error;
    }
    snapshots.push({what, title: await editor.title(), frame: await editor.frame()});
  }
  return snapshots;
}
