// The Linux build under the tests' X server, worked with real X input
// through xdotool, its title and pixels read back through X: the desktop
// side of the differential, with the same methods as EditorPage.
import {execFile, spawn} from 'node:child_process';
import {promisify} from 'node:util';
import {FIRST_TITLE, waitUntil} from './page.mjs';

const run = promisify(execFile);
const X_BUTTONS = {left: 1, middle: 2, right: 3};

async function xdotool(...args) {
  const {stdout} = await run('xdotool', args.map(String));
  return stdout.trim();
}

async function geometry(window) {
  const shell = await xdotool('getwindowgeometry', '--shell', window);
  const value = (name) => Number(shell.match(new RegExp(`^${name}=(-?\\d+)`, 'm'))[1]);
  return {x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT')};
}

async function findWindow(name) {
  const {stdout} = await run('xdotool', ['search', '--onlyvisible', '--name', `^${name}$`]).catch(() => ({stdout: ''}));
  return stdout.trim().split('\n').filter(Boolean).pop();
}

// The root window's resources, as a desktop at another scale sets them
// (`Xft.dpi: 192`); null removes them.
async function setResources(resources) {
  if (resources === null) await run('xprop', ['-root', '-remove', 'RESOURCE_MANAGER']);
  else await run('xprop', ['-root', '-f', 'RESOURCE_MANAGER', '8s', '-set', 'RESOURCE_MANAGER', resources]);
}

export class XEditor {
  // `scale`: start it on a desktop at that scale (Xft.dpi), which is put
  // back once its window is up; positions and titles stay logical.
  static async start(program, {scale = 1} = {}) {
    await xdotool('mousemove', 5, 5);  // no hover at the start
    if (scale !== 1) await setResources(`Xft.dpi:\t${96 * scale}\n`);
    const child = spawn(program, [], {stdio: 'ignore'});
    const editor = new XEditor(child);
    editor.scale = scale;
    try {
      editor.window = await waitUntil(() => findWindow(FIRST_TITLE.replace(/[()]/g, '\\$&')),
                                      {timeout: 15000, what: 'the editor window'});
    } finally {
      if (scale !== 1) await setResources(null);
    }
    editor.origin = await geometry(editor.window);
    return editor;
  }

  constructor(child) {
    this.child = child;
    this.held = new Set();
  }

  // The first device pixel of logical position (x, y).
  async move(x, y) {
    await xdotool('mousemove', '--sync', this.origin.x + Math.ceil(x * this.scale),
                  this.origin.y + Math.ceil(y * this.scale));
  }

  // Buttons held are the X server's: one left held by a failed step is let
  // go at close, or it would reach the next window.
  press(button) {
    this.held.add(button);
    return xdotool('mousedown', X_BUTTONS[button]);
  }

  release(button) {
    this.held.delete(button);
    return xdotool('mouseup', X_BUTTONS[button]);
  }

  title() {
    return xdotool('getwindowname', this.window);
  }

  async waitTitle(expected) {
    await waitUntil(async () => (await this.title()) === expected, {what: `the title "${expected}"`});
  }

  async frame() {
    const {stdout} = await run('import', ['-window', this.window, '-depth', '8', 'rgb:-'],
                               {encoding: 'buffer', maxBuffer: 64 << 20});
    return {width: this.origin.width, height: this.origin.height, rgb: stdout};
  }

  // X draws in order: once the title shows a later click, every frame
  // before it is on screen.
  settledFrame() {
    return this.frame();
  }

  async waitFrame(check, what = 'the expected frame') {
    let last = null;
    await waitUntil(async () => check(last = await this.frame()), {what});
    return last;
  }

  // freeglut's menu is a window of its own, its two items one above the other.
  // As a person does, the click waits until the menu shows the item under the
  // pointer highlighted: a menu just mapped is blank until freeglut has drawn
  // it, and a press that came before freeglut saw the pointer on an item
  // closed the menu with nothing chosen.
  async pointAtMenuItem(index, x, y) {
    await this.move(x, y);
    await this.press('right');
    await this.release('right');
    const menu = await waitUntil(() => findWindow('freeglut menu'), {what: 'the menu'});
    const g = await geometry(menu);
    const rowOf = (i) => Math.floor(g.height * (2 * i + 1) / 4);
    const device = {x: g.x + Math.floor(g.width / 2), y: g.y + rowOf(index)};
    await xdotool('mousemove', '--sync', device.x, device.y);
    // Each item's background, right of its label: the item under the
    // pointer's differs from the other's once the menu is drawn so.
    const background = (rgb, i) => rgb.subarray(((rowOf(i) * g.width) + g.width - 4) * 3, ((rowOf(i) * g.width) + g.width - 3) * 3).join();
    await waitUntil(async () => {
      const {stdout: rgb} = await run('import', ['-window', menu, '-depth', '8', 'rgb:-'], {encoding: 'buffer', maxBuffer: 1 << 20});
      return rgb.length >= g.width * g.height * 3 && background(rgb, index) !== background(rgb, 1 - index);
    }, {what: `the menu's item ${index} highlighted`});
    return {x: Math.floor((device.x - this.origin.x) / this.scale), y: Math.floor((device.y - this.origin.y) / this.scale)};
  }

  async close() {
    for (const button of [...this.held]) await this.release(button).catch(() => {});
    this.child.kill('SIGKILL');
    await waitUntil(async () => !(await findWindow(FIRST_TITLE.replace(/[()]/g, '\\$&'))),
                    {what: 'the editor window to go'}).catch(() => {});
  }
}
