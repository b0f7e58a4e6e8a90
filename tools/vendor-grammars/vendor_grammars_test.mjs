// Tests of vendor_grammars.mjs on a small package built here in the shape of tm-grammars (its
// generated index.js, grammars/, LICENSE and NOTICE), and of the committed output.
//   node --test tools/vendor-grammars/vendor_grammars_test.mjs

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

import { kWanted, readExportedLiteral, vendor } from './vendor_grammars.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const script = path.join(here, 'vendor_grammars.mjs');
const rule = '='.repeat(105);
const subRule = '-'.repeat(105);

// What the fixture gives a grammar other than MIT under the package's NOTICE.
const kFixtureLicences = {
  glsl: 'GPL-3.0',        // refused
  toml: undefined,        // states none: refused
  yaml: undefined,        // states none: the script knows its own
  haskell: 'BSD-3-Clause',
};

const made = [];
test.after(() => made.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));

function tempDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vendor-grammars-test-'));
  made.push(dir);
  return dir;
}

// A package with every wanted grammar (plus one the script does not want); `sql` declares
// injections.
function makePackage({ version = '1.32.22' } = {}) {
  const dir = tempDir();
  fs.mkdirSync(path.join(dir, 'grammars'));
  fs.writeFileSync(path.join(dir, 'package.json'), JSON.stringify({ name: 'tm-grammars', version }));
  fs.writeFileSync(path.join(dir, 'LICENSE'), 'MIT License\n\nCopyright (c) the fixture\n');
  const entries = [];
  for (const name of [...kWanted, 'cobol']) {
    const licence = name in kFixtureLicences ? kFixtureLicences[name] : 'MIT';
    let entry = `  {\n    aliases: [\n      '${name}-alias',\n    ],\n    displayName: '${name.toUpperCase()}',\n`;
    if (licence) entry += `    license: '${licence}',\n`;
    entry += `    name: '${name}',\n    scopeName: 'source.${name}',\n` +
             `    source: 'https://example.com/${name}.tmLanguage.json',\n  },\n`;
    entries.push(entry);
    const grammar = { name, scopeName: `source.${name}`, patterns: [{ match: name, name: `keyword.${name}` }] };
    if (name === 'sql') grammar.injections = { 'L:source.sql': { patterns: [] } };
    if (name === 'markdown') grammar.fileTypes = ['md', 'markdown'];
    // Written as the package ships it, not as JSON.stringify would: the copy keeps the bytes.
    fs.writeFileSync(path.join(dir, 'grammars', `${name}.json`), `${JSON.stringify(grammar, null, 1)}\r\n`);
  }
  fs.writeFileSync(path.join(dir, 'index.js'),
                   `/**\n * generated\n */\n\nexport const grammars = [\n${entries.join('')}]\n\n` +
                   'export const injections = [\n]\n');
  const mitFiles = [...kWanted, 'cobol'].filter((n) => !(n in kFixtureLicences)).map((n) => `${n}.json`);
  const section = (files, spdx, text) =>
    `${rule}\nFiles:   ${files.join(', ')}\nLicense: https://example.com/LICENSE\nSPDX:    ${spdx}\n` +
    `${subRule}\n${text}\n`;
  fs.writeFileSync(path.join(dir, 'NOTICE'),
                   'THIRD-PARTY SOFTWARE NOTICES AND INFORMATION\n\n' +
                   section(mitFiles, 'MIT', 'MIT text of the fixture') +
                   section(['glsl.json'], 'GPL-3.0', 'GPL text of the fixture') +
                   section(['haskell.json'], 'BSD-3-Clause', 'BSD text of the fixture'));
  return dir;
}

function snapshot(dir) {
  return Object.fromEntries(fs.readdirSync(dir).sort().map((f) => [f, fs.readFileSync(path.join(dir, f))]));
}

function run(pkg, out) {
  return execFileSync(process.execPath, [script, '--package', pkg, '--out', out], { encoding: 'utf8' });
}

// NOTICE's sections as {files, spdx, text}.
function noticeSections(text) {
  return text.split(`${rule}\n`).slice(1).map((part) => {
    const m = /^Files:\s+(.*)\nLicense:\s+.*\nSPDX:\s+(.*)\n-+\n([\s\S]*)$/.exec(part);
    assert.ok(m, `a NOTICE section of the expected form: ${part.slice(0, 60)}`);
    return { files: m[1].split(', '), spdx: m[2], text: m[3] };
  });
}

test('two runs write the same bytes, and the grammar files as the package has them', () => {
  const pkg = makePackage();
  const out = tempDir();
  run(pkg, out);
  const first = snapshot(out);
  fs.writeFileSync(path.join(out, 'stale.json'), '{}');  // a grammar of an older set goes
  run(pkg, out);
  assert.deepEqual(snapshot(out), first);
  assert.deepEqual(first['markdown.json'], fs.readFileSync(path.join(pkg, 'grammars', 'markdown.json')));
});

test('grammars outside the licence list are refused by name, and so are injections', () => {
  const pkg = makePackage();
  const out = tempDir();
  const log = run(pkg, out);
  assert.match(log, /^refused glsl: licence GPL-3\.0$/m);
  assert.match(log, /^refused toml: licence none stated$/m);
  assert.match(log, /^left out sql: it declares injections$/m);
  const manifest = JSON.parse(fs.readFileSync(path.join(out, 'manifest.json'), 'utf8'));
  const files = manifest.syntaxes.map((s) => s.file);
  for (const gone of ['glsl.json', 'toml.json', 'sql.json', 'cobol.json']) {
    assert.ok(!files.includes(gone), gone);
    assert.ok(!fs.existsSync(path.join(out, gone)), gone);
  }
  assert.equal(files.length, kWanted.length - 3);
  assert.deepEqual(manifest.syntaxes[0],
                   { name: 'MARKDOWN', scope: 'source.markdown', file: 'markdown.json', licence: 'MIT',
                     extensions: ['md', 'markdown'] });
  // Without fileTypes: the name and aliases, then the reviewed additions.
  assert.deepEqual(manifest.syntaxes.find((s) => s.file === 'cpp.json').extensions,
                   ['cpp', 'cpp-alias', 'cc', 'cxx', 'hpp', 'hh', 'hxx', 'h']);
  assert.doesNotMatch(fs.readFileSync(path.join(out, 'NOTICE'), 'utf8'), /GPL/);
});

test('NOTICE holds the licence of every kept grammar', () => {
  const out = tempDir();
  run(makePackage(), out);
  const manifest = JSON.parse(fs.readFileSync(path.join(out, 'manifest.json'), 'utf8'));
  const sections = noticeSections(fs.readFileSync(path.join(out, 'NOTICE'), 'utf8'));
  for (const s of manifest.syntaxes) {
    const section = sections.find((x) => x.files.includes(s.file));
    assert.ok(section, `NOTICE covers ${s.file}`);
    assert.equal(section.spdx, s.licence, s.file);
  }
  const yaml = sections.find((x) => x.files.includes('yaml.json'));
  assert.match(yaml.text, /Copyright \(c\) 2015 FichteFoll/);
  assert.match(sections.find((x) => x.files.includes('haskell.json')).text, /^BSD text of the fixture\n+$/);
});

test('another version of the package is refused', () => {
  const out = tempDir();
  assert.throws(() => vendor(makePackage({ version: '1.32.21' }), out, () => {}),
                /expected tm-grammars 1\.32\.22, found tm-grammars 1\.32\.21/);
  assert.deepEqual(fs.readdirSync(out), []);
});

test('index.js is read as a literal and anything else in it is refused', () => {
  assert.deepEqual(readExportedLiteral("export const g = [{ a: 'x', b: [1, true], c: -2.5 }]\n", 'g'),
                   [{ a: 'x', b: [1, true], c: -2.5 }]);
  for (const source of [
    "export const g = [{ a: require('fs') }]",
    'export const g = [{ a: `x` }]',
    "export const g = [{ a: 'x\\'y' }]",
    "export const g = [{ 'a': 1 }]",
    'export const h = []',
  ]) {
    assert.throws(() => readExportedLiteral(source, 'g'), /index\.js/, source);
  }
});

test('the committed set: every grammar listed, present and covered by NOTICE', () => {
  const dir = path.resolve(here, '../../korvo/assets/grammars');
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'manifest.json'), 'utf8'));
  assert.equal(manifest.version, '1.32.22');
  const sections = noticeSections(fs.readFileSync(path.join(dir, 'NOTICE'), 'utf8'));
  const listed = new Set(manifest.syntaxes.map((s) => s.file));
  for (const f of fs.readdirSync(dir).filter((f) => f.endsWith('.json') && f !== 'manifest.json')) {
    assert.ok(listed.has(f), `${f} is in the manifest`);
  }
  for (const s of manifest.syntaxes) {
    assert.ok(fs.existsSync(path.join(dir, s.file)), s.file);
    const section = sections.find((x) => x.files.includes(s.file));
    assert.ok(section, `NOTICE covers ${s.file}`);
    assert.equal(section.spdx, s.licence, s.file);
  }
  const md = manifest.syntaxes.find((s) => s.extensions.includes('md'));
  assert.equal(md.name, 'Markdown');
});
