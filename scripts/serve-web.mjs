// Serves a folder over HTTP on 127.0.0.1, for the web page, as a static host
// should: each file with its type (.wasm as application/wasm, which
// streaming compilation needs), gzip'd when the browser takes it, with
// cache headers (the pages, the manifest and the service worker revalidated
// at every visit; everything else, which the pages ask for by this build's
// ?v= hash, kept for a year), and the page's Content-Security-Policy as a
// header, with frame-ancestors, which only a header can carry. Nothing
// outside the folder, nothing but GET and HEAD.
//   node scripts/serve-web.mjs <folder> [port]
import {createServer} from 'node:http';
import {readFileSync} from 'node:fs';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.svg', '.webmanifest']);
// Files whose names stay while their contents change with each build.
const REVALIDATED = new Set(['index.html', 'embed.html', 'manifest.webmanifest', 'sw.js']);

// The page's own policy, as its <meta> carries it.
export const PAGE_POLICY = readFileSync(new URL('../web/site/content-security-policy.txt', import.meta.url), 'utf8').trim();

// Who may show a page in a frame: nobody for the full page; for the embed
// page, this site and the origins named (a course site, say).
export function policyFor(path, frameAncestors = []) {
  const ancestors = /(^|\/)embed\.html$/.test(path) ? ["'self'", ...frameAncestors].join(' ') : "'none'";
  return `${PAGE_POLICY}; frame-ancestors ${ancestors}`;
}

// Starts serving `folder`; resolves to the server once it listens. With
// `hide`, files whose names it matches answer 404, as on a host that lost
// them; with `htmlFor`, they answer an HTML page and 200, as many hosts do
// for a file they lack. `frameAncestors` lists the origins that may frame
// the embed page.
export function serve(folder, {port = 0, hide = null, htmlFor = null, frameAncestors = []} = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (!file.startsWith(root + sep) || (hide && hide.test(path))) {
      response.writeHead(404).end();
      return;
    }
    if (htmlFor && htmlFor.test(path)) {
      response.writeHead(200, {'Content-Type': TYPES['.html'], 'Cache-Control': 'no-cache'})
        .end('<!DOCTYPE html><html lang="en"><title>Not here</title><p>Page not found.</p></html>');
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const name = file.slice(file.lastIndexOf(sep) + 1);
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Security-Policy': policyFor(path, frameAncestors),
      'X-Content-Type-Options': 'nosniff',
      'Cache-Control': REVALIDATED.has(name) ? 'no-cache' : 'public, max-age=31536000, immutable',
      'Vary': 'Accept-Encoding',
    };
    if (COMPRESSIBLE.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = gzipSync(body, {level: 9});
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

export function urlOf(server) {
  return `http://127.0.0.1:${server.address().port}/`;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node scripts/serve-web.mjs <folder> [port]');
    process.exit(2);
  }
  const server = await serve(folder, {port: Number(port || 8080)});
  console.log(`Serving ${resolve(folder)} at ${urlOf(server)} (Ctrl+C stops)`);
}
