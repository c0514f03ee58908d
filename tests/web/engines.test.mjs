// The three engines held against each other: every session that the
// differential played in Chromium, Firefox and WebKit, each in a run of its
// own (HERMITE_WEB_FRAMES holds their records), must give the same titles
// and the same bytes after every step as every other session at that
// scale, on every page and with WebGL off too. CTest runs this after the
// three differential runs, which it needs.
import assert from 'node:assert/strict';
import {existsSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from './lib/tests.mjs';

const FRAMES = process.env.HERMITE_WEB_FRAMES;
const ENGINES = ['chromium', 'firefox', 'webkit'];
// WebKitGTK takes its scale from GDK_SCALE, a whole number.
const plays = (engine, scale) => engine !== 'webkit' || Number.isInteger(scale);

test('Chromium, Firefox and WebKit give the same titles and frames, byte for byte, at every scale', () => {
  assert.ok(FRAMES, 'HERMITE_WEB_FRAMES must be set: run through scripts/web.sh');
  const sessions = ENGINES.flatMap((engine) => {
    const file = join(FRAMES, `${engine}.json`);
    assert.ok(existsSync(file), `${engine}'s differential left its frames in ${file}`);
    return JSON.parse(readFileSync(file, 'utf8'));
  });
  const scales = [...new Set(sessions.map((s) => s.scale))].sort();
  assert.deepEqual(scales, [1, 1.25, 1.5, 2], 'sessions at every scale');
  const pages = [...new Set(sessions.map((s) => s.page))];
  for (const scale of scales) {
    const here = sessions.filter((s) => s.scale === scale);
    // Every engine that plays this scale played every page played at it.
    for (const page of new Set(here.map((s) => s.page))) {
      for (const engine of ENGINES.filter((e) => plays(e, scale))) {
        assert.ok(here.some((s) => s.engine === engine && s.page === page), `${engine} played ${page} at scale ${scale}`);
      }
    }
    const [first, ...others] = here;
    for (const other of others) {
      assert.equal(other.steps.length, first.steps.length, `steps of ${other.engine}'s ${other.page}`);
      other.steps.forEach((step, i) => {
        const against = `${other.engine}, ${other.page}, against ${first.engine}, ${first.page} (scale ${scale})`;
        assert.equal(step.title, first.steps[i].title, `the title after ${step.what}: ${against}`);
        assert.equal(step.frame, first.steps[i].frame, `the frame after ${step.what}: ${against}`);
      });
    }
  }
  assert.ok(pages.length >= 4, `the pages played: ${pages.join(', ')}`);
});
