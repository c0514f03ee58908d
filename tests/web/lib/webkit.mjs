// WebKitGTK's MiniBrowser, the engine of Safari and of every browser on an
// iPhone or an iPad. WebKitWebDriver (WebDriver classic) opens pages and
// runs scripts in them; the input is real X input on the browser's window
// (xdotool's XTest events on the tests' X server), as a person's mouse and
// keyboard give it: WebKitWebDriver presses a held button again at the
// start of every action sequence, so a gesture split across calls cannot
// be played through it.
import {execFile, spawn} from 'node:child_process';
import {existsSync, readdirSync} from 'node:fs';
import {createServer} from 'node:net';
import {join} from 'node:path';
import {promisify} from 'node:util';
import {waitUntil} from './page.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Debian installs it under the machine's multiarch folder.
export function miniBrowser() {
  for (const folder of readdirSync('/usr/lib')) {
    const path = join('/usr/lib', folder, 'webkit2gtk-4.1', 'MiniBrowser');
    if (existsSync(path)) return path;
  }
  throw new Error('MiniBrowser not found: install libwebkit2gtk-4.1-0 (scripts/web.sh does)');
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const {port} = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

const xdotool = async (...args) => (await promisify(execFile)('xdotool', args)).stdout.trim();

const BUTTONS = {left: 1, middle: 2, right: 3};

export class WebKitEditor {
  // One MiniBrowser window showing `url`, once the editor has drawn.
  static async open(url) {
    if (!process.env.DISPLAY) throw new Error('MiniBrowser runs in a window: set DISPLAY to the tests\' X server');
    const port = await freePort();
    const editor = new WebKitEditor();
    editor.driver = spawn('WebKitWebDriver', [`--port=${port}`], {stdio: 'ignore'});
    editor.base = `http://127.0.0.1:${port}`;
    await waitUntil(() => fetch(`${editor.base}/status`).then((r) => r.ok, () => false), {what: 'WebKitWebDriver'});
    const session = await editor.call('POST', '/session', {capabilities: {alwaysMatch: {'webkitgtk:browserOptions': {
      binary: miniBrowser(), args: ['--automation'],
    }}}});
    editor.session = `/session/${session.sessionId}`;
    // Room for the whole page, as the other browsers' windows have.
    await editor.call('POST', `${editor.session}/window/rect`, {x: 0, y: 0, width: 1000, height: 800});
    await editor.call('POST', `${editor.session}/url`, {url});
    await waitUntil(() => editor.run('return performance.getEntriesByName("hermite-first-frame").length > 0'),
                    {timeout: 15000, what: 'the first frame'});
    // The console, from here on, and what is thrown: MiniBrowser's
    // console-to-stdout setting does not reach pages opened under
    // automation, so the page keeps them. Whatever went wrong while it
    // loaded shows in its message.
    await editor.run(`window.__hermiteConsole = [];
      for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
        const write = console[level];
        console[level] = (...parts) => { window.__hermiteConsole.push(level + ': ' + parts.join(' ')); write.apply(console, parts); };
      }
      window.addEventListener('error', (e) => window.__hermiteConsole.push('thrown: ' + e.message));
      window.addEventListener('unhandledrejection', (e) => window.__hermiteConsole.push('rejected: ' + e.reason));`);
    await editor.locate();
    return editor;
  }

  constructor() {
    this.origin = null;
  }

  async call(method, path, body) {
    const response = await fetch(this.base + path, {
      method, headers: {'Content-Type': 'application/json'}, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const {value} = await response.json();
    if (value && value.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  // A script's body in the page, with `arguments`.
  run(script, ...args) {
    return this.call('POST', `${this.session}/execute/sync`, {script, args});
  }

  url() {
    return this.call('GET', `${this.session}/url`);
  }

  // What the page wrote to its console or threw since it drew first, and
  // its failure message if one shows.
  console() {
    return this.run(`const message = document.getElementById('message');
      return window.__hermiteConsole.concat(message && !message.hidden ? ['message: ' + message.textContent] : []);`);
  }

  // The drawing area's top-left corner on the screen: the real pointer is
  // moved onto the page and the position the page saw is read back.
  async locate() {
    this.window = (await xdotool('search', '--onlyvisible', '--class', 'MiniBrowser')).split('\n')[0];
    // Its keys: there is no window manager to give it the focus.
    await xdotool('windowfocus', '--sync', this.window);
    const geometry = await xdotool('getwindowgeometry', this.window);
    const [x, y] = geometry.match(/Position: (-?\d+),(-?\d+)/).slice(1).map(Number);
    await this.run(`window.__hermiteSeen = null;
      window.addEventListener('pointermove', (e) => { window.__hermiteSeen = [e.clientX, e.clientY]; }, true);`);
    let seen = null;
    for (let step = 0; !seen && step < 20; ++step) {
      await xdotool('mousemove', '--sync', String(x + 200 + step), String(y + 200 + step));
      await sleep(50);
      seen = await this.run('return window.__hermiteSeen');
      if (seen) seen = [x + 200 + step - seen[0], y + 200 + step - seen[1]];
    }
    if (!seen) throw new Error('the page saw no pointer move');
    const box = await this.run('const r = document.getElementById("canvas").getBoundingClientRect(); return [r.left, r.top];');
    this.view = {x: seen[0], y: seen[1]};  // the page's corner on the screen
    this.origin = {x: seen[0] + box[0], y: seen[1] + box[1]};
  }

  // Onto (x, y) of the drawing area, and, where that is on the page, until
  // the page has seen the move: WebKit passes moves on in its own time,
  // and a key sent meanwhile could overtake them.
  async move(x, y) {
    const screen = [Math.round(this.origin.x + x), Math.round(this.origin.y + y)];
    await xdotool('mousemove', '--sync', String(screen[0]), String(screen[1]));
    const client = [screen[0] - this.view.x, screen[1] - this.view.y];
    if (client[0] < 0 || client[1] < 0) return;
    await waitUntil(() => this.run('const s = window.__hermiteSeen; return !!s && s[0] === arguments[0] && s[1] === arguments[1];',
                                   ...client), {what: `the page to see the pointer at (${x}, ${y})`});
  }

  press(button) {
    return xdotool('mousedown', String(BUTTONS[button]));
  }

  release(button) {
    return xdotool('mouseup', String(BUTTONS[button]));
  }

  // X key names: Tab, Return, space, Escape, shift+F10 ...
  key(name) {
    return xdotool('key', name);
  }

  title() {
    return this.run('return document.title');
  }

  async waitTitle(expected) {
    await waitUntil(async () => (await this.title()) === expected, {what: `the title "${expected}"`})
        .catch(async () => {
          throw new Error(`expected the title "${expected}", it is "${await this.title()}"`);
        });
  }

  menuOpen() {
    return this.run('return !document.getElementById("menu").hidden');
  }

  // Where item `index` of the open menu is, relative to the drawing area.
  async menuItem(index) {
    await waitUntil(() => this.menuOpen(), {what: 'the menu to open'});
    const at = await this.run(`const r = document.querySelectorAll('#menu [role=menuitem]')[arguments[0]].getBoundingClientRect();
      const c = document.getElementById('canvas').getBoundingClientRect();
      return [r.left + r.width / 2 - c.left, r.top + r.height / 2 - c.top];`, index);
    return {x: Math.round(at[0]), y: Math.round(at[1])};
  }

  // The drawing area as WebKit shows it on the screen, read from the X
  // server (WebKitGTK's element screenshots come out shifted here).
  async frame() {
    const size = await this.run('const c = document.getElementById("canvas"); return [c.clientWidth, c.clientHeight];');
    const [width, height] = size;
    const {stdout} = await promisify(execFile)('import', [
      '-window', 'root', '-crop', `${width}x${height}+${Math.round(this.origin.x)}+${Math.round(this.origin.y)}`,
      '-depth', '8', 'rgb:-'], {encoding: 'buffer', maxBuffer: 64 << 20});
    return {width, height, rgb: stdout};
  }

  async close() {
    await this.call('DELETE', this.session).catch(() => {});
    this.driver.kill();
  }
}
