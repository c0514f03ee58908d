// Debian's Orca, the screen reader, on the tests' private X server: its own
// D-Bus session and accessibility bus (which the browsers then join), its
// own speech-dispatcher whose output module records each utterance (text,
// language, start, end) instead of playing it, and Orca's default settings
// in a home of its own. Orca runs under another process name
// (orca_run.py), so it never touches a person's Orca, nor theirs it.
import {spawn, execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {waitUntil} from './page.mjs';
import {startBus} from './webkit.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Why Orca cannot run here, or null.
export function orcaMissing() {
  const needs = [
    ['/usr/lib/python3/dist-packages/orca/orca.py', 'orca'],
    ['/usr/bin/speech-dispatcher', 'speech-dispatcher'],
    ['/usr/lib/speech-dispatcher-modules/sd_generic', 'speech-dispatcher'],
    ['/usr/bin/espeak-ng', 'espeak-ng'],
    ['/usr/libexec/at-spi-bus-launcher', 'at-spi2-core'],
    ['/usr/bin/openbox', 'openbox'],
  ];
  const missing = [...new Set(needs.filter(([path]) => !existsSync(path)).map(([, pkg]) => pkg))];
  if (missing.length) return `Debian's ${missing.join(', ')} not installed (scripts/web.sh installs them)`;
  if (process.env.HERMITE_TEST_DISPLAY) {
    return 'Orca remaps the keyboard of the display it runs on: it runs on the tests\' private X server only';
  }
  if (!process.env.DISPLAY) return 'no X server: run through scripts/web-group.sh';
  return null;
}

// The languages the recorder speaks, as espeak-ng names them.
const LANGUAGES = ['en', 'en-us', 'en-gb', 'de', 'de-de'];

function speechConfig(folder, log) {
  mkdirSync(join(folder, 'modules'), {recursive: true});
  // No sound card: ALSA's null device, which the module opens and never
  // uses, since its command plays nothing.
  writeFileSync(join(folder, 'speechd.conf'), [
    'AudioOutputMethod "alsa"', 'AudioALSADevice "null"', 'Timeout 0', 'LogLevel 3',
    // No symbol words of speech-dispatcher's own ("semi", "colon"): the
    // record keeps Orca's words as Orca sent them.
    'AddModule "recorder" "sd_generic" "recorder.conf"', 'DefaultModule recorder', ''].join('\n'));
  writeFileSync(join(folder, 'modules', 'recorder.conf'), [
    `GenericExecuteSynth "printf %s \\'$DATA\\' | ${join(HERE, 'orca-speak.sh')} ${log} \\'$LANGUAGE\\' \\'$VOICE\\'"`,
    ...LANGUAGES.map((language) => `GenericLanguage "${language}" "${language}" "utf-8"`),
    ...LANGUAGES.map((language) => `AddVoice "${language}" "MALE1" "${language}"`), ''].join('\n'));
}

// Whether an utterance's process still speaks: there, not a zombie that its
// module has yet to reap (killed as Orca cut it off), and still ours, not
// another process given its number since.
const alive = (pid) => {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const state = stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3);
    return state !== 'Z' && state !== 'X' && readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('orca-speak');
  } catch {
    return false;
  }
};

export class Orca {
  // Starts everything and waits for Orca's first words. Sets the process's
  // DBUS_SESSION_BUS_ADDRESS to its own session, for the browsers launched
  // after it.
  static async start() {
    const orca = new Orca();
    try {
      await orca.begin();
    } catch (error) {
      await orca.stop();
      throw error;
    }
    return orca;
  }

  constructor() {
    this.folder = mkdtempSync(join(tmpdir(), 'hermite-orca-'));
    this.log = join(this.folder, 'speech.log');
    this.debugFile = join(this.folder, 'orca-debug.txt');
    this.children = [];
    this.seen = 0;
  }

  spawn(command, args, env) {
    const child = spawn(command, args, {stdio: ['ignore', 'ignore', 'pipe'], env, detached: true});
    child.stderr.setEncoding('utf8');
    child.errors = '';
    child.stderr.on('data', (text) => { child.errors = (child.errors + text).slice(-4000); });
    this.children.push(child);
    return child;
  }

  async begin() {
    const home = join(this.folder, 'home');
    const runtime = join(this.folder, 'run');
    for (const dir of [home, runtime, join(home, '.config'), join(this.folder, 'orca-settings')]) {
      mkdirSync(dir, {recursive: true, mode: 0o700});
    }
    writeFileSync(this.log, '');
    this.bus = await startBus(['--session'], 'a D-Bus session for Orca');
    this.bus.process.stdout.destroy();
    process.env.DBUS_SESSION_BUS_ADDRESS = this.bus.address;
    // A home, runtime folder and settings of its own: Orca, speech-dispatcher
    // and the browsers' accessibility layers read nothing of the person's,
    // and GSettings writes nowhere.
    this.env = {
      ...process.env, HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CONFIG_HOME: join(home, '.config'),
      XDG_DATA_HOME: join(home, '.local', 'share'), XDG_CACHE_HOME: join(home, '.cache'),
      GSETTINGS_BACKEND: 'memory', DBUS_SESSION_BUS_ADDRESS: this.bus.address, LANG: 'C.UTF-8',
      SPEECHD_ADDRESS: `unix_socket:${join(this.folder, 'speechd.sock')}`,
    };
    delete this.env.AT_SPI_BUS_ADDRESS;
    // A window manager: Orca follows the active window, which X alone never names.
    const wm = this.spawn('openbox', ['--sm-disable'], this.env);
    await waitUntil(() => !wm.exitCode && hasWindowManager(), {timeout: 30000, what: 'openbox'});
    // The accessibility bus, on this session and on the display's root window.
    const launcher = this.spawn('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], this.env);
    await waitUntil(() => launcher.exitCode === null && rootHasBus(), {timeout: 30000, what: 'the AT-SPI bus'});
    const sd = join(this.folder, 'speechd');
    speechConfig(sd, this.log);
    const speechd = this.spawn('speech-dispatcher', ['-s', '-t', '0', '-C', sd, '-S', join(this.folder, 'speechd.sock'),
                                                     '-L', this.folder, '-P', join(this.folder, 'speechd.pid')], this.env);
    await waitUntil(() => {
      if (speechd.exitCode !== null) throw new Error(`speech-dispatcher ended: ${speechd.errors}`);
      return existsSync(join(this.folder, 'speechd.sock'));
    }, {timeout: 30000, what: 'speech-dispatcher'});
    this.orca = this.spawn('/usr/bin/python3', [join(HERE, 'orca_run.py'), join(this.folder, 'orca-settings'), this.debugFile],
                           this.env);
    await waitUntil(() => {
      if (this.orca.exitCode !== null) throw new Error(`Orca ended: ${this.orca.errors}`);
      return this.utterances().length > 0 && !this.speaking();
    }, {timeout: 120000, what: 'Orca\'s first words'});
    this.seen = this.utterances().length;
  }

  // Every utterance so far: {text, language, start, end (null if cut off,
  // undefined while it goes on), pid}.
  utterances() {
    const rows = readFileSync(this.log, 'utf8').split('\n').filter(Boolean).map((line) => line.split('\t'));
    const ends = new Map(rows.filter((row) => row[0] === 'end').map((row) => [row[1], Number(row[2])]));
    return rows.filter((row) => row[0] === 'start').map(([, pid, start, language, , text]) => {
      const end = ends.get(pid) ?? (alive(Number(pid)) ? undefined : null);
      return {text: (text || '').replace(/\s+/g, ' ').trim(), language, start: Number(start), end, pid: Number(pid)};
    });
  }

  speaking() {
    return this.utterances().some((u) => u.end === undefined);
  }

  // Until Orca has said nothing for `ms` and nothing is being spoken; the
  // utterances since the last call. Time-outs are generous: a loaded
  // machine is slow, and long texts take their time to be spoken.
  async quiet(ms = 2500, timeout = 180000) {
    let count = -1;
    let since = Date.now();
    await waitUntil(() => {
      const now = this.utterances();
      if (now.length !== count || now.some((u) => u.end === undefined)) {
        count = now.length;
        since = Date.now();
        return false;
      }
      return Date.now() - since >= ms;
    }, {timeout, what: 'Orca to finish speaking'}).catch((error) => {
      // What it went on saying, to tell a loop from a voice that never ended.
      const said = this.utterances().slice(this.seen).slice(-40);
      error.message += `; since the last step:\n${said.map((u) => `    ${u.end === undefined ? '(speaking) ' : ''}` +
                                                         `${u.end === null ? '(cut off) ' : ''}[pid ${u.pid}] ${u.text}`)
        .join('\n')}`;
      throw error;
    });
    const all = this.utterances();
    const fresh = all.slice(this.seen);
    this.seen = all.length;
    return fresh;
  }

  // Until Orca has started saying something that `match` accepts.
  async heard(match, {timeout = 180000, what = 'Orca to say it'} = {}) {
    return waitUntil(() => this.utterances().slice(this.seen).find((u) => match(u.text)), {timeout, what});
  }

  // What the browser gives Orca of the page at `url`: its nodes, in order
  // (atspi_tree.py), read until `ready` holds of them.
  async tree(url, ready = (nodes) => nodes.length > 0) {
    let nodes = [];
    await waitUntil(() => {
      nodes = JSON.parse(execFileSync('/usr/bin/python3', [join(HERE, 'atspi_tree.py'), url],
                                      {encoding: 'utf8', env: this.env, stdio: ['ignore', 'pipe', 'ignore'],
                                       maxBuffer: 16 << 20, timeout: 30000}));
      return ready(nodes);
    }, {timeout: 30000, what: `the accessibility tree of ${url}`});
    return nodes;
  }

  // Orca's own record of its browse and focus modes since the start.
  debugLog() {
    return existsSync(this.debugFile) ? readFileSync(this.debugFile, 'utf8') : '';
  }

  async stop() {
    for (const child of this.children.reverse()) {
      if (child.exitCode === null && child.signalCode === null) {
        try {
          process.kill(-child.pid, 'SIGTERM');
        } catch {}
      }
    }
    await sleep(300);
    for (const child of this.children) {
      if (child.exitCode === null && child.signalCode === null) {
        try {
          process.kill(-child.pid, 'SIGKILL');
        } catch {}
      }
    }
    if (this.bus) this.bus.process.kill();
    if (!process.env.HERMITE_ORCA_KEEP) rmSync(this.folder, {recursive: true, force: true});
  }
}

function hasWindowManager() {
  try {
    return /window id/.test(execFileSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], {encoding: 'utf8', stdio: 'pipe'}));
  } catch {
    return false;
  }
}

function rootHasBus() {
  try {
    return /unix:/.test(execFileSync('xprop', ['-root', 'AT_SPI_BUS'], {encoding: 'utf8', stdio: 'pipe'}));
  } catch {
    return false;
  }
}

// Real key presses on the X server, which Orca sees as a person's:
// xdotool's names (Tab, Return, Right, Next, shift+F10...).
export function press(...keys) {
  execFileSync('xdotool', ['key', '--delay', '150', ...keys]);
}

export function type(text) {
  execFileSync('xdotool', ['type', '--delay', '30', text]);
}

export function activate(pid) {
  const windows = waitForWindows(pid);
  execFileSync('xdotool', ['windowactivate', '--sync', windows[windows.length - 1]]);
}

function waitForWindows(pid) {
  for (let tries = 0; tries < 300; tries++) {
    try {
      const found = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], {encoding: 'utf8'})
        .split('\n').filter(Boolean);
      if (found.length) return found;
    } catch {}
    execFileSync('sleep', ['0.1']);
  }
  throw new Error(`no window of process ${pid}`);
}

// Orca's key echo (its default): its words for each key pressed, which
// the tests leave out. A letter or a word of the page is never one.
const KEY_WORDS = new Set(['tab', 'return', 'enter', 'left', 'right', 'up', 'down', 'page down', 'page up', 'left shift',
                           'right shift', 'shift', 'left control', 'right control', 'control', 'f10', 'escape', 'space']);
export const isKeyEcho = (u) => KEY_WORDS.has(u.text.toLowerCase());
