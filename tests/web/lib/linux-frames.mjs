// The Linux build's side of the differential, played once for every
// engine's run: the first run that needs a session at a scale plays it
// under X and keeps its titles and frames in HERMITE_WEB_LINUX_FRAMES;
// the others, side by side or after it, wait for it and read them back.
// What is kept is keyed by the program's bytes and the sources that play
// it, so an old build's or an old session's frames never count;
// scripts/web.sh also empties the folder at its start, so that each test
// command plays them anew. Without the variable, each run plays its own.
import {createHash} from 'node:crypto';
import {existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {waitUntil} from './page.mjs';

const CACHE = process.env.HERMITE_WEB_LINUX_FRAMES;
const HERE = dirname(fileURLToPath(import.meta.url));
// What the frames depend on besides the program.
const SOURCES = ['session.mjs', 'x-editor.mjs', 'frames.mjs'].map((file) => join(HERE, file));

function keyOf(program, name, scale) {
  const hash = createHash('sha256');
  for (const file of [program, ...SOURCES]) hash.update(readFileSync(file));
  return `${name}-${scale}-${hash.digest('hex').slice(0, 16)}`;
}

// Snapshots ({what, title, frame}) to a list of steps and one file of their pixels.
function save(base, snapshots) {
  const steps = snapshots.map(({what, title, frame}) => ({what, title, width: frame.width, height: frame.height}));
  const temporary = `${base}.${process.pid}`;
  writeFileSync(`${temporary}.rgb`, Buffer.concat(snapshots.map(({frame}) => frame.rgb)));
  writeFileSync(`${temporary}.json`, JSON.stringify(steps));
  // The pixels first: the list is what says they are there.
  renameSync(`${temporary}.rgb`, `${base}.rgb`);
  renameSync(`${temporary}.json`, `${base}.json`);
}

function load(base) {
  const steps = JSON.parse(readFileSync(`${base}.json`, 'utf8'));
  const rgb = readFileSync(`${base}.rgb`);
  let offset = 0;
  return steps.map(({what, title, width, height}) => {
    const frame = {width, height, rgb: rgb.subarray(offset, offset + width * height * 3)};
    offset += width * height * 3;
    return {what, title, frame};
  });
}

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
};

// Takes the lock (a folder, made or not at once) and gives true, or false
// while another live run holds it; a dead run's lock is taken over.
function tryLock(lock) {
  try {
    mkdirSync(lock);
    writeFileSync(join(lock, 'pid'), String(process.pid));
    return true;
  } catch (error) {
    if (error.code !== 'EEXIST') throw error;
  }
  let holder = NaN;
  try {
    holder = Number(readFileSync(join(lock, 'pid'), 'utf8'));
  } catch {
    return false;  // just made: its pid comes next
  }
  if (holder && !alive(holder)) rmSync(lock, {recursive: true, force: true});
  return false;
}

// The session `name` played by `play()` at `scale`: kept, or played now.
export async function linuxSession(program, name, scale, play) {
  if (!CACHE) return play();
  mkdirSync(CACHE, {recursive: true});
  const base = join(CACHE, keyOf(program, name, scale));
  const lock = `${base}.lock`;
  let locked = false;
  await waitUntil(() => existsSync(`${base}.json`) || (locked = tryLock(lock)),
                  {timeout: 900000, what: `the Linux build's "${name}" session at scale ${scale}, played by another run (${lock})`});
  try {
    if (existsSync(`${base}.json`)) return load(base);
    const snapshots = await play();
    save(base, snapshots);
    return snapshots;
  } finally {
    if (locked) rmSync(lock, {recursive: true, force: true});
  }
}
