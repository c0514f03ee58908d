// Makes the page's files light (the bench's weight: the html, page.js and the
// program's script, gzip'd, beside the .wasm), with Debian's terser
// (node-terser) and the acorn parser that Debian's emscripten brings:
//   node cmake/web-minify.cjs program <hermite-editor.js>  (after the link, in place)
//   node cmake/web-minify.cjs page <in.js> <out.js>        (page.js)
//   node cmake/web-minify.cjs html <in.html> <out.html>    (index.html, embed.html)
// Run with NODE_PATH naming the folder that holds terser and acorn
// (/usr/share/nodejs on Debian), as cmake/web-page.cmake and
// cmake/web-site.cmake run it.
//
// The program's script: each of the GLUT layer's objects (`$WebSize` in
// web/glut/size_web.js, which Emscripten writes as `var WebSize = {...}`)
// becomes one variable per key (`WebSize.fit` is `WebSize$fit`), then terser
// shortens every name of the script but the globals others use, and drops
// what nothing uses. So an object of the layer is only ever used as
// `WebX.key`, with a key it declares, and its methods never use `this`:
// anything else stops the build here, naming it.
//
// The globals kept by name: `Module`, which page.js makes and the language
// scripts call; and what the tests call in the page: the state record's
// reader `_webEditorState`, `HEAPF64` where it lies, and the tests' build's
// `_webTestDrawStrip`. The program's other names are globals too, of a letter
// or two: page.js, which shares the page's globals with it, keeps its own
// names inside a function, and makes only `Module` (checked here). Its
// `ENGLISH` keeps its name: the Orca test reads English's words there, as
// JSON after `var ENGLISH=`.
'use strict';
const fs = require('fs');
const path = require('path');

const KEPT_GLOBALS = ['Module', 'HEAPF64', '_webEditorState', '_webTestDrawStrip'];
const PAGE_GLOBALS = ['Module', 'ENGLISH'];

function need(name) {
  try {
    return require(name);
  } catch (error) {
    throw new Error(`${name} is not found (NODE_PATH=${process.env.NODE_PATH || ''}): on Debian, ` +
                    `apt-get install ${name === 'terser' ? 'node-terser' : 'node-acorn'} (scripts/web.sh installs it)`);
  }
}

// `var WebX = {k: v, ...};` -> `var WebX$k = v, ...;`, and `WebX.k` -> `WebX$k`.
function flatten(code) {
  const acorn = need('acorn');
  const walk = need('acorn-walk');
  const ast = acorn.parse(code, {ecmaVersion: 2020});
  const objects = new Map();
  for (const node of ast.body) {
    if (node.type !== 'VariableDeclaration') continue;
    for (const declaration of node.declarations) {
      if (!/^Web[A-Z]/.test(declaration.id.name)) continue;
      const name = declaration.id.name;
      if (!declaration.init || declaration.init.type !== 'ObjectExpression' || node.declarations.length != 1) {
        throw new Error(`${name} is not declared alone as an object`);
      }
      const keys = new Set();
      for (const property of declaration.init.properties) {
        if (property.type !== 'Property' || property.computed || property.key.type !== 'Identifier' ||
            property.kind !== 'init') {
          throw new Error(`${name} has a key that is not a plain name`);
        }
        keys.add(property.key.name);
      }
      objects.set(name, {keys, statement: node, object: declaration.init});
    }
  }
  if (!objects.size) throw new Error('no object of the GLUT layer in the script (is it minified already?)');
  // What each object's text becomes, and each use.
  const edits = [];
  walk.fullAncestor(ast, (node, _state, ancestors) => {
    if (node.type === 'ThisExpression') throw new Error(`\`this\` at ${node.start}: the layer's methods are plain functions`);
    if (node.type !== 'Identifier' || !objects.has(node.name)) return;
    const parent = ancestors[ancestors.length - 2];
    if (parent.type === 'VariableDeclarator' && parent.id === node) return;
    if (parent.type === 'MemberExpression' && !parent.computed && parent.property === node) return;
    if (parent.type === 'Property' && !parent.computed && parent.key === node) return;
    if (parent.type === 'MemberExpression' && !parent.computed && parent.object === node) {
      const key = parent.property.name;
      if (!objects.get(node.name).keys.has(key)) throw new Error(`${node.name}.${key}: ${node.name} has no key ${key}`);
      edits.push({start: parent.start, end: parent.end, text: `${node.name}$${key}`});
      return;
    }
    throw new Error(`${node.name} used other than as ${node.name}.key, at ${code.slice(parent.start, parent.start + 60)}`);
  });
  for (const [name, {statement, object}] of objects) {
    edits.push({start: statement.start, end: statement.end, object: {name, properties: object.properties}});
  }
  edits.sort((a, b) => a.start - b.start);
  // The text from start to end with the edits inside it; an object's
  // values hold uses of the others.
  let next = 0;
  const rewrite = (start, end) => {
    let out = '';
    let at = start;
    while (next < edits.length && edits[next].start < end) {
      const edit = edits[next++];
      out += code.slice(at, edit.start);
      if (edit.object) {
        const {name, properties} = edit.object;
        out += `var ${properties.map((p) => `${name}$${p.key.name}=${rewrite(p.value.start, p.value.end)}`).join(',')};`;
      } else {
        out += edit.text;
      }
      at = edit.end;
    }
    return out + code.slice(at, end);
  };
  return rewrite(0, code.length);
}

async function terse(code, globals, extra) {
  const {minify} = need('terser');
  const result = await minify(code, {
    ecma: 2020,
    // The globals others use are kept even where the script itself uses none.
    compress: {toplevel: true, top_retain: globals, passes: 3, ecma: 2020, unsafe_arrows: true, ...extra.compress},
    mangle: {toplevel: true, reserved: globals},
    format: {wrap_func_args: false, ...extra.format},
  });
  return result.code;
}

// The names a script declares at its top, which are the page's globals.
function topLevelNames(code) {
  const names = [];
  for (const node of need('acorn').parse(code, {ecmaVersion: 2020}).body) {
    if (node.type === 'VariableDeclaration') names.push(...node.declarations.map((d) => d.id.name));
    if (node.type === 'FunctionDeclaration' || node.type === 'ClassDeclaration') names.push(node.id.name);
  }
  return names;
}

// Whitespace that holds a line break is one space, as the browser shows
// it (the pages have no <pre> or <textarea>); no comments.
function html(text) {
  return text.replace(/<!--[\s\S]*?-->/g, '').replace(/\s*\n\s*/g, ' ').trim() + '\n';
}

// In place of `file`, through a file beside it: never half written.
function write(file, text) {
  fs.writeFileSync(`${file}.tmp`, text);
  fs.renameSync(`${file}.tmp`, file);
}

async function main() {
  const [kind, input, output = input] = process.argv.slice(2);
  const text = fs.readFileSync(input, 'utf8');
  if (kind === 'program') {
    // The script as the link wrote it stays beside the site, for whoever
    // reads a trace.
    fs.writeFileSync(path.join(path.dirname(input), '..', `${path.basename(input, '.js')}.unminified.js`), text);
    // The views of the memory that nothing reads are not made.
    const unread = ['Int8Array', 'Int16Array', 'Int32Array', 'Uint16Array', 'Uint32Array', 'Float32Array'];
    write(output, await terse(flatten(text), KEPT_GLOBALS, {compress: {pure_funcs: unread}}));
  } else if (kind === 'page') {
    // ENGLISH in a statement of its own, and its texts and keys as JSON writes them.
    const out = await terse(text, PAGE_GLOBALS, {compress: {join_vars: false}, format: {quote_style: 2, keep_quoted_props: true}});
    if (!out.includes('var ENGLISH={')) throw new Error('page.js lost `var ENGLISH={`');
    // Its names and the program's share the page's globals, and the
    // program's are shortened to a letter or two: page.js keeps its own
    // inside a function, and makes only Module.
    const globals = topLevelNames(out).filter((name) => name !== 'Module');
    if (globals.length) throw new Error(`page.js makes globals besides Module, which the program's names may take: ${globals.join(', ')}`);
    write(output, out);
  } else if (kind === 'html') {
    write(output, html(text));
  } else {
    throw new Error(`no such kind: ${kind}`);
  }
}

main().catch((error) => {
  console.error(`web-minify.cjs: ${error.message}`);
  // A program's script left as the link wrote it would be taken for done:
  // gone, the next build links it again.
  if (process.argv[2] === 'program') fs.rmSync(process.argv[3], {force: true});
  process.exit(1);
});
