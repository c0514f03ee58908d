// Lighthouse (pinned in package.json) on Debian's Chromium, headless, over
// the browser's debugging port: the scores of the categories asked for, the
// audits that fell short, the performance metrics when asked, and the
// longest main-thread task while the page loaded (0 when none took 50 ms).
import lighthouse, {desktopConfig} from 'lighthouse';
import {launch} from './browsers.mjs';

const METRICS = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift',
                 'speed-index'];

export async function lighthouseScores(url, {categories, desktop = false} = {}) {
  const browser = await launch('chromium');
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const flags = {port, output: 'json', logLevel: 'error', onlyCategories: categories};
    const {lhr} = await lighthouse(url, flags, desktop ? desktopConfig : undefined);
    const scores = {};
    for (const name of categories) scores[name] = Math.round(lhr.categories[name].score * 100);
    const failing = Object.values(lhr.audits)
        .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary')
        .map((a) => a.id);
    const metrics = {};
    for (const name of METRICS) if (lhr.audits[name]) metrics[name] = lhr.audits[name].numericValue;
    const tasks = lhr.audits['long-tasks']?.details?.items || [];
    const longest = tasks.reduce((most, task) => (task.duration > most.duration ? task : most), {duration: 0, url: ''});
    return {scores, failing, metrics, longestTask: {ms: longest.duration, url: longest.url}};
  } finally {
    await browser.close();
  }
}
