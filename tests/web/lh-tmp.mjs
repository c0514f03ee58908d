import {serve, urlOf} from '../../scripts/serve-web.mjs';
import {lighthouseScores} from './lib/lighthouse.mjs';
const builds = [['2a291ea', '/tmp/ref-2a291ea'], ['0897ba2', '/tmp/ref-0897ba2'], ['fixed', '/work/main/build/web']];
const servers = await Promise.all(builds.map(([, dir]) => serve(dir)));
const runs = builds.map(() => []);
for (let block = 0; block < 3; ++block) {
  for (let b = 0; b < builds.length; ++b) {
    for (let i = 0; i < 5; ++i) {
      const r = await lighthouseScores(urlOf(servers[b]), {categories: ['performance']});
      runs[b].push(r);
      console.log(`block ${block + 1} ${builds[b][0]} run ${i + 1}: ${r.scores.performance} TBT ${Math.round(r.metrics['total-blocking-time'])} longest ${Math.round(r.longestTask.ms)} FCP ${Math.round(r.metrics['first-contentful-paint'])}`);
    }
  }
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
for (let b = 0; b < builds.length; ++b) {
  const s = runs[b].map((r) => r.scores.performance), t = runs[b].map((r) => Math.round(r.metrics['total-blocking-time'])), l = runs[b].map((r) => Math.round(r.longestTask.ms));
  console.log(`${builds[b][0]}: median ${median(s)} (${s.join(' ')}); TBT median ${median(t)} (${t.join(' ')}); longest median ${median(l)}`);
}
servers.forEach((s) => s.close());
