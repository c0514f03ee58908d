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

export class XEditor {
  static async start(program) {
    await xdotool('mousemove', 5, 5);  // no hover at the start
    const child = spawn(program, [], {stdio: 'ignore'});
    const editor = new XEditor(child);
    editor.window = await waitUntil(() => findWindow(FIRST_TITLE.replace(/[()]/g, '\\$&')),
                                    {timeout: 15000, what: 'the editor window'});
    editor.origin = await geometry(editor.window);
    return editor;
  }

  constructor(child) {
    this.child = child;
  }

  async move(x, y) {
    await xdotool('mousemove', '--sync', this.origin.x + x, this.origin.y + y);
  }

  press(button) {
    return xdotool('mousedown', X_BUTTONS[button]);
  }

  release(button) {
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
  async pointAtMenuItem(index, x, y) {
    await this.move(x, y);
    await this.press('right');
    await this.release('right');
    const menu = await waitUntil(() => findWindow('freeglut menu'), {what: 'the menu'});
    const g = await geometry(menu);
    const item = {x: g.x + Math.floor(g.width / 2) - this.origin.x,
                  y: g.y + Math.floor(g.height * (2 * index + 1) / 4) - this.origin.y};
    await this.move(item.x, item.y);
    return item;
  }

  async close() {
    this.child.kill('SIGKILL');
    await waitUntil(async () => !(await findWindow(FIRST_TITLE.replace(/[()]/g, '\\$&'))),
                    {what: 'the editor window to go'}).catch(() => {});
  }
}
