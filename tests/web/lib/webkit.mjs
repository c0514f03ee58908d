// WebKitGTK's MiniBrowser, the engine of Safari and of every browser on an
// iPhone or an iPad, behind the part of puppeteer's Browser and Page that
// the tests use, so that the same tests run in it: WebKitWebDriver
// (WebDriver classic) opens pages and runs scripts in them, and the input
// is real X input on the browser's window (xdotool's XTest events on the
// tests' X server), as a person's mouse and keyboard give it.
// WebKitWebDriver presses a held button again at the start of every action
// sequence, so a gesture split across calls cannot be played through it.
//
// What WebDriver classic lacks here, and how it is made up for:
// - The console: MiniBrowser's console-to-stdout setting does not reach
//   pages opened under automation, and the driver keeps no log. Each
//   document keeps what it writes and throws from when it has loaded
//   (what goes wrong while it loads shows as the page's own message), and
//   the page hands it to the `console` and `pageerror` listeners.
// - Scripts before the page's own: none; `evaluateOnNewDocument` runs them
//   once the page has loaded.
// - Frames: drawn from the X server (WebKitGTK's element screenshots come
//   out shifted here), in device pixels.
// - The scale and the colour scheme: WebKitGTK takes them from GDK_SCALE
//   and GTK's theme when it starts, so a browser is launched with them.
// - The accessibility tree: WebKitGTK gives it to screen readers over
//   AT-SPI, read on a D-Bus session and an AT-SPI bus of the browser's own.
import {execFile, spawn} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {createServer} from 'node:net';
import {join} from 'node:path';
import {promisify} from 'node:util';
import {waitUntil} from './page.mjs';
import {grabScreen} from './x-screen.mjs';

const run = promisify(execFile);

// Debian installs it under the machine's multiarch folder.
export function miniBrowser() {
  for (const folder of readdirSync('/usr/lib')) {
    const path = join('/usr/lib', folder, 'webkit2gtk-4.1', 'MiniBrowser');
    if (existsSync(path)) return path;
  }
  throw new Error('MiniBrowser not found: install libwebkit2gtk-4.1-0 (scripts/web.sh does)');
}

// A dbus-daemon with `args`, once it says its address.
export async function startBus(args, what, env = undefined) {
  const process = spawn('dbus-daemon', ['--nofork', '--print-address=1', ...args], {stdio: ['ignore', 'pipe', 'ignore'], env});
  try {
    const address = await new Promise((done, fail) => {
      const late = setTimeout(() => fail(new Error(`timed out waiting for ${what} (dbus-daemon)`)), 30000);
      process.stdout.once('data', (line) => { clearTimeout(late); done(String(line).trim()); });
      process.once('exit', () => { clearTimeout(late); fail(new Error(`${what} (dbus-daemon) ended`)); });
    });
    return {process, address};
  } catch (error) {
    process.kill();
    throw error;
  }
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const {port} = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// X input through one xdotool that reads its commands from its standard
// input ("xdotool -"), each followed by getmouselocation, whose answer, a
// round trip to the X server, says that the server has taken what came
// before: starting an xdotool for every key and move took some 50 ms of
// WebKit's 75 ms per key. The commands that find, raise or focus windows
// still start one each: in a script, a window found would become the one
// that later keys are sent to, as events of another kind.
const INPUT = new Set(['mousemove', 'mousedown', 'mouseup', 'click', 'key', 'keydown', 'keyup', 'getmouselocation']);
let input = null;

function inputProcess() {
  if (input && !input.ended) return input;
  const child = spawn('xdotool', ['-'], {stdio: ['pipe', 'pipe', 'ignore']});
  const self = {child, ended: false, lines: [], waiting: null, queue: Promise.resolve()};
  const end = (why) => {
    self.ended = true;
    if (self.waiting) self.waiting.fail(new Error(`xdotool ended: ${why}`));
  };
  child.on('exit', (code, signal) => end(signal || code));
  child.on('error', (error) => end(error.message));
  child.stdin.on('error', () => {});
  let partial = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (text) => {
    const lines = (partial + text).split('\n');
    partial = lines.pop();
    self.lines.push(...lines);
    if (self.waiting && self.lines.length >= self.waiting.count) self.waiting.done(self.lines.splice(0, self.waiting.count));
  });
  // Idle, it keeps no test process alive; it ends with its standard input.
  child.unref();
  child.stdout.unref();
  child.stdin.unref();
  return (input = self);
}

function xdotoolInput(args) {
  const self = inputProcess();
  const command = args.join(' ');
  const answer = () => new Promise((done, fail) => {
    const count = args[0] === 'getmouselocation' ? 2 : 1;
    const late = setTimeout(() => {
      self.child.kill();
      fail(new Error(`xdotool did not answer within 30 s after: ${command}`));
    }, 30000);
    self.waiting = {count, done: (lines) => { clearTimeout(late); done(lines); },
                    fail: (error) => { clearTimeout(late); fail(error); }};
    self.child.stdout.ref();
    self.child.stdin.write(`${command}\ngetmouselocation\n`);
  }).finally(() => {
    self.waiting = null;
    self.child.stdout.unref();
  });
  const next = self.queue.then(answer);
  self.queue = next.catch(() => {});
  return next.then((lines) => {
    const ack = lines.pop();
    if (!/^x:-?\d+ y:-?\d+ /.test(ack)) throw new Error(`xdotool answered "${ack}" after: ${command}`);
    return lines.join('\n').trim();
  });
}

const xdotool = async (...args) => {
  args = args.map(String);
  if (INPUT.has(args[0]) && args.every((arg) => /^[-\w.]+$/.test(arg))) return xdotoolInput(args);
  return (await run('xdotool', args)).stdout.trim();
};

const BUTTONS = {left: 1, middle: 2, right: 3};

// puppeteer's key names as X keysyms.
const KEYSYMS = {
  'Enter': 'Return', ' ': 'space', 'ArrowLeft': 'Left', 'ArrowRight': 'Right', 'ArrowUp': 'Up', 'ArrowDown': 'Down',
  'PageUp': 'Prior', 'PageDown': 'Next', 'Shift': 'Shift_L', 'Control': 'Control_L', 'Alt': 'Alt_L',
  'Meta': 'Meta_L', 'ContextMenu': 'Menu',
  'Backspace': 'BackSpace', '-': 'minus', '.': 'period', ',': 'comma', '[': 'bracketleft', '+': 'plus', '?': 'question', '/': 'slash',
};
const keysym = (key) => KEYSYMS[key] || key;

// Installed in every document the tests look into: its console, what it
// throws, the last pointer position, and the number of key events and of
// button events (presses, releases, wheel turns) it saw.
const WATCH = `if (!window.__hermiteWatch) {
  // The browser's own frame clock, whatever a test puts in its place.
  const watch = window.__hermiteWatch = {console: [], seen: null, keys: 0, buttons: 0,
                                         frame: requestAnimationFrame.bind(window)};
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const write = console[level];
    console[level] = (...parts) => { watch.console.push(['console', level + ': ' + parts.join(' ')]); write.apply(console, parts); };
  }
  window.addEventListener('error', (e) => watch.console.push(['pageerror', e.message]));
  window.addEventListener('unhandledrejection', (e) => watch.console.push(['pageerror', String(e.reason && e.reason.message || e.reason)]));
  window.addEventListener('pointermove', (e) => { watch.seen = [e.clientX, e.clientY]; }, true);
  window.addEventListener('keydown', () => { ++watch.keys; }, true);
  window.addEventListener('keyup', () => { ++watch.keys; }, true);
  for (const type of ['pointerdown', 'pointerup', 'wheel']) window.addEventListener(type, () => { ++watch.buttons; }, true);
  // A button pressed or let go while another is held comes as a move.
  window.addEventListener('pointermove', (e) => { if (e.button !== -1) ++watch.buttons; }, true);
}`;

// A document, the page's or a frame's: scripts run in it with `within`.
class Document {
  // A function, run in the document with `args`; a promise it returns is
  // awaited there. A string is run as a script (axe's, say).
  evaluate(fn, ...args) {
    return this.script(`(${typeof fn === 'function' ? fn : `() => { ${fn}\n}`})`, args);
  }

  script(source, args) {
    return this.within(() => this.raw(source, args));
  }

  // In the queue already.
  raw(source, args) {
    return this.page.enter(this.frame).then(() => this.page.execute(`const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => ${source}.apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({value: value === undefined ? null : value}),
              (error) => done({error: String(error && error.stack || error)}));`, args));
  }

  within(work) {
    return this.page.within(work);
  }

  $eval(selector, fn, ...args) {
    return this.script(`((selector, ...rest) => {
      const element = document.querySelector(selector);
      if (!element) throw new Error('nothing matches ' + selector);
      return (${fn})(element, ...rest);
    })`, [selector, ...args]);
  }

  $$eval(selector, fn, ...args) {
    return this.script(`((selector, ...rest) => (${fn})(Array.from(document.querySelectorAll(selector)), ...rest))`,
                       [selector, ...args]);
  }

  watch() {
    return this.script(`(() => { ${WATCH} })`, []);
  }

  focus(selector) {
    return this.$eval(selector, (element) => element.focus());
  }

  waitForFunction(fn, {timeout = 30000} = {}) {
    return waitUntil(() => this.evaluate(fn), {timeout, what: String(fn)});
  }
}

// WebKit gives the keyboard's focus to the frame that scripts were last
// run in: the page stays in a frame until a script of another document.
class Frame extends Document {
  constructor(page, element) {
    super();
    this.page = page;
    this.element = element;
    this.frame = this;
  }

  async frameElement() {
    return new ElementHandle(this.page, this.element);
  }
}

class ElementHandle {
  constructor(page, element) {
    this.page = page;
    this.element = element;
  }

  evaluate(fn, ...args) {
    return this.page.script(`((element, ...rest) => (${fn})(element, ...rest))`, [this.element, ...args]);
  }

  async contentFrame() {
    const frame = new Frame(this.page, this.element);
    frame.id = await this.evaluate((element) => element.id);
    await frame.watch();
    this.page.frames.push(frame);
    return frame;
  }
}

export class WebKitPage extends Document {
  constructor(browser) {
    super();
    this.page = this;
    this.frame = null;  // the page's own document
    this.context = null;  // where WebDriver's scripts run
    this.browser = browser;
    this.session = browser.session;
    this.listeners = {console: [], pageerror: []};
    this.onLoad = [];
    this.frames = [];
    this.queue = Promise.resolve();
    this.scale = browser.scale;
    this.mouse = {
      move: (x, y) => this.pointerTo(x, y),
      down: ({button = 'left'} = {}) => this.input('mousedown', BUTTONS[button]),
      up: ({button = 'left'} = {}) => this.input('mouseup', BUTTONS[button]),
      wheel: ({deltaY}) => this.input('click', deltaY < 0 ? 4 : 5),
    };
    this.keyboard = {
      press: (key) => this.keyed('key', key),
      down: (key) => this.keyed('keydown', key),
      up: (key) => this.keyed('keyup', key),
    };
  }

  // WebDriver's commands one at a time: a script and the frame it is to
  // run in go together.
  within(work) {
    const next = this.queue.then(work, work);
    this.queue = next.catch(() => {});
    return next;
  }

  call(method, path, body) {
    return this.browser.call(method, path, body);
  }

  async enter(frame) {
    if (this.context === frame) return;
    await this.call('POST', `${this.session}/frame`, {id: frame ? frame.element : null});
    this.context = frame;
  }

  async execute(script, args) {
    const result = await this.call('POST', `${this.session}/execute/async`, {script, args});
    if (result && result.error) throw new Error(`in the page: ${result.error}`);
    return result ? result.value : undefined;
  }

  on(event, listener) {
    if (this.listeners[event]) this.listeners[event].push(listener);
  }

  url() {
    return this.within(() => this.call('GET', `${this.session}/url`));
  }

  // WebKitGTK takes the colour scheme from GTK's theme when it starts.
  async emulateMediaFeatures(features) {
    for (const {name, value} of features) {
      if (name !== 'prefers-color-scheme' || value !== this.browser.colorScheme) {
        throw new Error(`WebKit takes ${name} when it starts: launch it with ${value}`);
      }
    }
  }

  evaluateOnNewDocument(fn) {
    this.onLoad.push(fn);
  }

  // The browser's window is sized so that its page has width x height.
  async setViewport({width, height, deviceScaleFactor = this.scale}) {
    if (deviceScaleFactor && deviceScaleFactor !== this.scale) {
      throw new Error(`WebKit takes its scale when it starts: launch it at ${deviceScaleFactor}, not ${this.scale}`);
    }
    await this.browser.sizeView(width, height);
    if (this.loaded) await this.browser.locate(this);
  }

  get view() {
    return this.browser.screenView;
  }

  async goto(url) {
    await this.within(() => this.call('POST', `${this.session}/url`, {url}, 120000));
    // A load that fails leaves the window on about:blank: in automation
    // WebKit shows no error page, and WebDriver's navigation does not fail.
    const current = await this.call('POST', `${this.session}/execute/sync`, {script: 'return location.href', args: []});
    if (url !== 'about:blank' && current === 'about:blank') {
      const error = new Error(`WebKit's load of ${url} failed: the window stayed on about:blank`);
      error.loadFailed = true;
      throw error;
    }
    this.frames = [];
    this.context = null;
    await this.watch();
    for (const fn of this.onLoad) await this.evaluate(fn);
    await this.browser.locate(this);
    this.loaded = true;
    this.collecting ||= setInterval(() => this.collect().catch(() => {}), 100);
  }

  // Hands what the documents wrote and threw to the listeners: while the
  // tests work, only the document scripts run in (another would take the
  // keyboard's focus), at the end all of them.
  async collect(all = false) {
    for (const doc of all ? [this, ...this.frames] : [this.context || this]) {
      const entries = await doc.evaluate(() => window.__hermiteWatch ? window.__hermiteWatch.console.splice(0) : []);
      for (const [kind, text] of entries) {
        for (const listener of this.listeners[kind]) {
          listener(kind === 'console' ? {type: () => text.split(':')[0], text: () => text.slice(text.indexOf(':') + 2)}
                                      : {message: text});
        }
      }
    }
  }

  async $(selector) {
    const found = await this.within(async () => {
      await this.enter(null);
      return this.call('POST', `${this.session}/element`, {using: 'css selector', value: selector});
    });
    return new ElementHandle(this, found);
  }

  // Onto (x, y) of the page, and, where that is on the page, until a
  // document there has seen the move: WebKit passes moves on in its own
  // time, and a key sent meanwhile could overtake them.
  async pointerTo(x, y) {
    const screen = [Math.round(this.view.x + x * this.scale), Math.round(this.view.y + y * this.scale)];
    const size = await this.evaluate(() => [innerWidth, innerHeight]);
    this.pointerOnPage = x >= 0 && y >= 0 && x < size[0] && y < size[1];
    // Where it is already, X moves nothing and the page sees nothing.
    const now = (await xdotool('getmouselocation')).match(/x:(-?\d+) y:(-?\d+)/).slice(1).map(Number);
    if (now[0] === screen[0] && now[1] === screen[1]) return;
    await xdotool('mousemove', '--sync', ...screen);
    if (!this.pointerOnPage) return;
    const near = (seen, at) => seen && Math.abs(seen[0] - at[0]) < 1 && Math.abs(seen[1] - at[1]) < 1;
    const client = [(screen[0] - this.view.x) / this.scale, (screen[1] - this.view.y) / this.scale];
    await waitUntil(async () => {
      if (near(await this.evaluate(() => window.__hermiteWatch.seen), client)) return true;
      for (const frame of this.frames) {
        const box = await (await frame.frameElement()).evaluate((f) => {
          const r = f.getBoundingClientRect();
          return [r.left + f.clientLeft, r.top + f.clientTop];
        });
        const inFrame = [client[0] - box[0], client[1] - box[1]];
        if (near(await frame.evaluate(() => window.__hermiteWatch.seen), inFrame)) return true;
      }
      return false;
    }, {what: `the page to see the pointer at (${x}, ${y})`});
  }

  // Buttons and keys are the X server's: one left held by a failed test
  // would reach the next window on it. Over the page, until a document has
  // seen the button, as for the moves.
  async input(command, button) {
    this.browser.held[`button ${button}`] = command === 'mousedown' ? ['mouseup', button] : null;
    const counts = () => Promise.all([this, ...this.frames].map((doc) => doc.evaluate(
        () => window.__hermiteWatch ? window.__hermiteWatch.buttons : 0).catch(() => 0)));
    const before = this.pointerOnPage ? await counts() : null;
    await xdotool(command, button);
    if (!before) return;
    await waitUntil(async () => (await counts()).some((n, i) => n > before[i]),
                    {what: `the page to see button ${button} (${command})`});
  }

  // A key, into the frame that holds the page's focus (as a click there
  // puts it), and until the page has seen its events: WebKit queues keys
  // apart from the pointer.
  async keyed(command, key) {
    const focused = await this.evaluate(() => document.activeElement && document.activeElement.tagName === 'IFRAME' &&
                                               document.activeElement.id);
    const frame = focused ? this.frames.find((f) => f.id === focused) || null : null;
    await this.within(async () => {
      const keys = () => (frame || this).raw('(() => window.__hermiteWatch ? window.__hermiteWatch.keys : 0)', []);
      const before = await keys();
      if (command !== 'key') this.browser.held[`key ${key}`] = command === 'keydown' ? ['keyup', keysym(key)] : null;
      await xdotool(command, keysym(key));
      const events = command === 'key' ? 2 : 1;
      const seen = await waitUntil(async () => (await keys()) >= before + events, {timeout: 2000})
          .then(() => true, () => false);
      // A press must reach the page; a key's release may go where its press
      // sent the focus (Tab out of the page).
      if (!seen && command !== 'keyup' && (await keys()) === before) throw new Error(`the page never saw ${key}`);
    });
  }

  // The part of the page in `clip` (CSS pixels), as the screen shows it:
  // its pixels ({width, height, rgb}), not an encoded image.
  async screenshot({clip}) {
    // Once the page has drawn what was asked of it, and WebKit has put it
    // on the screen.
    const frame = () => this.evaluate(() => new Promise((done) => {
      const next = window.__hermiteWatch ? window.__hermiteWatch.frame : requestAnimationFrame;
      next(() => next(done));
    }));
    const box = [this.view.x + clip.x * this.scale, this.view.y + clip.y * this.scale, clip.width * this.scale,
                 clip.height * this.scale].map(Math.round);
    const grab = () => grabScreen(...box);
    // The screen shows the page's frame once another frame of the page's
    // own leaves it as it is.
    await frame();
    let shown = await grab();
    for (let tries = 0; tries < 20; ++tries) {
      await frame();
      const again = await grab();
      if (again.rgb.equals(shown.rgb)) return again;
      shown = again;
    }
    throw new Error('the screen never settled on a frame of the page');
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.browser.letGo();
    await this.collect(true).catch(() => {});
    clearInterval(this.collecting);
    await this.within(() => this.call('POST', `${this.session}/url`, {url: 'about:blank'})).catch(() => {});
    this.browser.page = null;
  }
}

// One MiniBrowser window: a page at a time.
export class WebKitBrowser {
  constructor() {
    this.held = {};  // buttons and keys pressed and not let go: how to let go
  }

  // `scale`: its devicePixelRatio (GDK_SCALE); `disableWebGL`: started with
  // WebGL off; `scrollbars`: classic scrollbars that take room from the page;
  // `colorScheme`: 'dark' for GTK's dark theme, which pages see as
  // prefers-color-scheme: dark; `accessibility`: on a D-Bus session of its
  // own, where it gives screen readers its accessibility tree over AT-SPI
  // (accessibilityTree()).
  static async launch({scale = 1, disableWebGL = false, scrollbars = false, colorScheme = 'light',
                       accessibility = false} = {}) {
    if (!process.env.DISPLAY) throw new Error('MiniBrowser runs in a window: set DISPLAY to the tests\' X server');
    const browser = new WebKitBrowser();
    browser.scale = scale;
    browser.colorScheme = colorScheme;
    // Its settings, data and cache in folders of its own, which go with it:
    // nothing one launch keeps (a service worker, a cache, a page's storage
    // for a reused 127.0.0.1:<port> origin) reaches the next. In the
    // settings, GTK's overlay scrollbars can be turned off.
    browser.home = mkdtempSync(join(tmpdir(), 'hermite-webkit-'));
    for (const folder of ['gtk-3.0', 'data', 'cache']) mkdirSync(join(browser.home, folder));
    writeFileSync(join(browser.home, 'gtk-3.0', 'settings.ini'),
                  `[Settings]\ngtk-overlay-scrolling=${scrollbars ? 'false' : 'true'}\n`);
    const env = {...process.env, GDK_SCALE: String(scale), XDG_CONFIG_HOME: browser.home,
                 XDG_DATA_HOME: join(browser.home, 'data'), XDG_CACHE_HOME: join(browser.home, 'cache'),
                 GTK_THEME: colorScheme === 'dark' ? 'Adwaita:dark' : 'Adwaita'};
    if (accessibility) {
      // A D-Bus session and an AT-SPI bus of its own, the second given by
      // its address to the browser, to the reader and to the AT-SPI
      // registry that the bus starts: AT-SPI would otherwise take the bus
      // that the display names (its AT_SPI_BUS), which any other session
      // on the display may have set, and read another browser's tree, or
      // none.
      browser.bus = await startBus(['--session'], 'a D-Bus session for WebKit');
      const atspi = `unix:path=${join(browser.home, 'atspi-bus')}`;
      browser.busEnv = {DBUS_SESSION_BUS_ADDRESS: browser.bus.address, AT_SPI_BUS_ADDRESS: atspi};
      browser.atspi = await startBus(['--config-file=/usr/share/defaults/at-spi2/accessibility.conf', `--address=${atspi}`],
                                     'an AT-SPI bus for WebKit', {...process.env, ...browser.busEnv});
      Object.assign(env, browser.busEnv);
    }
    const args = ['--automation'];
    if (disableWebGL) args.push('--enable-webgl=false');
    // A loaded 2-core machine can be slow to start it, as the others; one
    // that never starts is tried once more.
    for (let attempt = 1; ; attempt++) {
      const port = await freePort();
      browser.driver = spawn('WebKitWebDriver', [`--port=${port}`], {stdio: 'ignore', env});
      browser.base = `http://127.0.0.1:${port}`;
      try {
        const ended = new Promise((_, fail) => browser.driver.once('exit', (code, signal) =>
          fail(new Error(`WebKitWebDriver ended (${signal || code}) before it started`))));
        ended.catch(() => {});
        await Promise.race([ended, waitUntil(() => fetch(`${browser.base}/status`, {signal: AbortSignal.timeout(5000)})
          .then((r) => r.ok, () => false), {timeout: 120000, what: `WebKitWebDriver on port ${port} to start`})]);
        const session = await browser.call('POST', '/session', {capabilities: {alwaysMatch: {
          'webkitgtk:browserOptions': {binary: miniBrowser(), args},
        }}}, 120000);
        browser.session = `/session/${session.sessionId}`;
        return browser;
      } catch (error) {
        browser.driver.kill();
        if (attempt === 2) {
          browser.stopBuses();
          rmSync(browser.home, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
          throw error;
        }
        process.stderr.write(`WebKit did not start (${error.message.split('\n')[0].trim()}); trying once more\n`);
      }
    }
  }

  // A WebDriver command, given `timeout` ms to answer.
  async call(method, path, body, timeout = 60000) {
    let value;
    try {
      const response = await fetch(this.base + path, {
        method, headers: {'Content-Type': 'application/json'}, body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(timeout),
      });
      ({value} = await response.json());
    } catch (error) {
      throw new Error(`WebDriver ${method} ${path}: no answer within ${timeout} ms (${error.message})`);
    }
    if (value && value.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }

  async newPage() {
    if (this.page) throw new Error('one page at a time in WebKit: close the last one first');
    this.page = new WebKitPage(this);
    if (!this.sized) await this.sizeView(1000, 800);
    return this.page;
  }

  // The window's size, less what it puts around the page, in CSS pixels.
  // WebKit resizes in its own time, slower under load: each try reads the
  // view once it is the size asked or has kept a size for 300 ms, and the
  // next corrects the window by what was missing.
  async sizeView(width, height) {
    if (this.sized && this.sized[0] === width && this.sized[1] === height) return;
    const view = () => this.call('POST', `${this.session}/execute/sync`, {script: 'return [innerWidth, innerHeight]', args: []});
    let outer = [width, height];
    let inner = null;
    for (let attempt = 0; attempt < 6; ++attempt) {
      await this.call('POST', `${this.session}/window/rect`, {x: 0, y: 0, width: outer[0], height: outer[1]});
      let last = null;
      let since = Date.now();
      inner = await waitUntil(async () => {
        const now = await view();
        if (now[0] === width && now[1] === height) return now;
        if (!last || now[0] !== last[0] || now[1] !== last[1]) [last, since] = [now, Date.now()];
        return Date.now() - since >= 300 && now;
      }, {timeout: 10000, what: `WebKit's view to take a size (${width} x ${height} asked)`});
      if (inner[0] === width && inner[1] === height) break;
      outer = [outer[0] + width - inner[0], outer[1] + height - inner[1]];
    }
    if (inner[0] !== width || inner[1] !== height) {
      throw new Error(`WebKit's view stayed at ${inner[0]} x ${inner[1]}, not the ${width} x ${height} asked`);
    }
    this.sized = [width, height];
    this.screenView = null;
  }

  // The X window the pages are shown in: this browser's, not another's on
  // the same X server, found before any other window of its is opened.
  async ownWindow() {
    if (!this.window) {
      const {stdout} = await run('pgrep', ['-P', String(this.driver.pid), '-f', 'MiniBrowser']);
      const pid = stdout.trim().split('\n')[0];
      this.window = await waitUntil(async () => (await xdotool('search', '--onlyvisible', '--pid', pid)
        .catch(() => '')).split('\n').filter(Boolean).pop(), {what: 'MiniBrowser\'s window'});
    }
    return this.window;
  }

  // A second window of the browser, on `url`, kept open beside the pages'
  // own until its close(): out of the way of the pages' pixels, and given
  // no input. WebDriver's commands go to one window at a time, so it opens
  // and closes only while no page is open.
  async openWindow(url) {
    if (this.page) throw new Error('a second window opens only while no page is open');
    await this.ownWindow();
    const main = await this.call('GET', `${this.session}/window`);
    const {handle} = await this.call('POST', `${this.session}/window/new`, {type: 'window'});
    const close = async () => {
      if (this.page) throw new Error('a second window closes only while no page is open');
      await this.call('POST', `${this.session}/window`, {handle});
      await this.call('DELETE', `${this.session}/window`).catch(() => {});
      await this.call('POST', `${this.session}/window`, {handle: main});
    };
    try {
      await this.call('POST', `${this.session}/window`, {handle});
      await this.call('POST', `${this.session}/window/rect`, {x: 1600, y: 1000, width: 600, height: 400});
      await this.call('POST', `${this.session}/url`, {url}, 120000);
      const current = await this.call('POST', `${this.session}/execute/sync`, {script: 'return location.href', args: []});
      if (current !== url) throw new Error(`WebKit's second window stayed on ${current}, not ${url}`);
      await this.call('POST', `${this.session}/window`, {handle: main});
    } catch (error) {
      await close().catch(() => {});
      throw error;
    }
    return {close};
  }

  // The page's top-left corner on the screen, in device pixels: the real
  // pointer is moved onto the page and the position the page saw is read
  // back. The window stays where it is, so this holds until it is resized.
  async locate(page) {
    await this.ownWindow();
    // On top, with the keys: there is no window manager to do either.
    await xdotool('windowraise', this.window);
    await xdotool('windowfocus', '--sync', this.window);
    if (this.screenView) return this.screenView;
    const geometry = await xdotool('getwindowgeometry', this.window);
    const [x, y] = geometry.match(/Position: (-?\d+),(-?\d+)/).slice(1).map(Number);
    // Down the window's left edge, past its toolbar, onto the page (and
    // left of a frame in it). What the page saw last may be older than the
    // move just made (the window opened under the pointer, or WebKit is
    // late under load), so a place found is kept only once a second move
    // lands where it says. A move over the toolbar is never seen, so each
    // is given a moment; where a loaded machine makes the page slower than
    // that at every step, the edge is gone down again with more patience.
    const seenNow = () => page.evaluate(() => window.__hermiteWatch.seen);
    const sees = (at, timeout) => waitUntil(async () => {
      const client = await seenNow();
      return client && Math.abs(client[0] - at[0]) < 1 && Math.abs(client[1] - at[1]) < 1;
    }, {timeout}).then(() => true, () => false);
    let seen = null;
    for (const patience of [250, 2000]) {
      for (let step = 0; !seen && step < 40; ++step) {
        const at = [x + 10 * this.scale, y + (10 + 5 * step) * this.scale];
        const before = JSON.stringify(await seenNow());
        await xdotool('mousemove', '--sync', ...at);
        const client = await waitUntil(async () => {
          const now = await seenNow();
          return JSON.stringify(now) !== before && now;
        }, {timeout: patience}).catch(() => null);
        if (!client) continue;
        const found = {x: at[0] - Math.round(client[0] * this.scale), y: at[1] - Math.round(client[1] * this.scale)};
        await xdotool('mousemove', '--sync', at[0] + 3 * this.scale, at[1] + 3 * this.scale);
        if (await sees([(at[0] + 3 * this.scale - found.x) / this.scale, (at[1] + 3 * this.scale - found.y) / this.scale],
                       4 * patience)) {
          seen = found;
        }
      }
      if (seen) break;
    }
    if (!seen) throw new Error('the page saw no pointer move, with 2 s for each');
    this.screenView = seen;
    return seen;
  }

  // What a screen reader finds on the page: the nodes under the web
  // document, in order, each with its depth, role, name, description, text,
  // attributes and focus (atspi_tree.py).
  // The page's own document, found by its address (the tree keeps pages
  // shown before), read until `ready` holds of it: WebKit builds the tree
  // in its own time.
  async accessibilityTree(ready = (nodes) => nodes.length > 0, {timeout = 10000} = {}) {
    if (!this.busEnv) throw new Error('launch WebKit with accessibility: true');
    const url = await this.page.url();
    let nodes = [];
    await waitUntil(async () => {
      const {stdout} = await run('/usr/bin/python3', [new URL('./atspi_tree.py', import.meta.url).pathname, url],
                                 {env: {...process.env, ...this.busEnv}, maxBuffer: 16 << 20, timeout: 30000});
      nodes = JSON.parse(stdout);
      return ready(nodes);
    }, {timeout, what: `the accessibility tree of ${url}`}).catch((error) => {
      error.message += ` (${nodes.length} nodes read)`;
      throw error;
    });
    return nodes;
  }

  async letGo() {
    for (const letGo of Object.values(this.held)) if (letGo) await xdotool(...letGo).catch(() => {});
    this.held = {};
  }

  async close() {
    await this.letGo();
    if (this.page) await this.page.close();
    await this.call('DELETE', this.session).catch(() => {});
    this.driver.kill();
    this.stopBuses();
    // WebKit's own processes outlive the driver by a moment and may still be
    // writing their caches there: asked again for a while, then left.
    try {
      rmSync(this.home, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
    } catch (error) {
      process.stderr.write(`WebKit's folder ${this.home} left behind: ${error.message}\n`);
    }
  }

  stopBuses() {
    for (const bus of [this.bus, this.atspi]) if (bus) bus.process.kill();
  }
}
