#!/usr/bin/env node
// tools/vendor-grammars/vendor_grammars.mjs — copies the TextMate grammars the highlighter carries
// from the npm package tm-grammars into korvo/assets/grammars/: the grammar files as the package
// ships them, manifest.json (each syntax's display name, scope, file, licence and extensions in
// lookup order), the package's LICENSE and a NOTICE with the licence of every kept grammar. The
// build embeds the committed files; run this only to move to another release of the set.
//
//   node tools/vendor-grammars/vendor_grammars.mjs               # packs tm-grammars into a temp folder
//   node tools/vendor-grammars/vendor_grammars.mjs --package DIR # DIR holds an unpacked tm-grammars
//   ... --out DIR                                                # writes elsewhere (the tests do)
//
// The package's metadata (index.js) is read as data, never imported: nothing from the package
// runs. A grammar is kept only under a licence of kAllowedLicences, and only when it declares no
// injections (the engine has none). The output depends on the package alone, so two runs write
// the same bytes.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kPackageName = 'tm-grammars';
const kVersion = '1.32.22';

const kAllowedLicences = new Set(['MIT', 'Apache-2.0', 'BSD-2-Clause', 'BSD-3-Clause', 'ISC']);

// The grammars wanted, in the order of the manifest (a later syntax wins an extension that two
// claim; the extension check below makes sure none does). Markdown, JavaScript (its grammar also
// has TypeScript's and JSX's rules), JSON and YAML are the ones the editor relies on; then the
// languages that have a line-comment prefix, in that table's order; then Diff. TeX is there
// because LaTeX's rules include it.
export const kWanted = [
  'markdown', 'javascript', 'json', 'yaml',
  // "//"
  'rust', 'c', 'cpp', 'objective-c', 'objective-cpp', 'java', 'kotlin', 'swift', 'go', 'csharp',
  'scala', 'dart', 'zig', 'php', 'groovy', 'proto', 'scss', 'less', 'solidity', 'fsharp', 'glsl',
  'wgsl',
  // "#"
  'python', 'ruby', 'shellscript', 'fish', 'perl', 'r', 'toml', 'dotenv', 'make', 'cmake', 'nix',
  'elixir', 'julia', 'powershell', 'terraform', 'hcl', 'ini', 'docker', 'just',
  // "--"
  'haskell', 'lua', 'sql', 'elm',
  // ";"
  'emacs-lisp', 'asm', 'clojure', 'scheme', 'common-lisp',
  // "%"
  'erlang', 'latex', 'tex',
  'diff',
];

// Reviewed additions to the extensions a grammar claims (its fileTypes, else its name and
// aliases). An extension listed here belongs to that grammar alone: another grammar's claim on it
// is dropped.
const kExtraExtensions = {
  cpp: ['cc', 'cxx', 'hpp', 'hh', 'hxx', 'h'],
  'objective-c': ['m'],
  'objective-cpp': ['mm'],
  groovy: ['gradle'],
  perl: ['pl', 'pm'],
  ruby: ['Gemfile', 'Rakefile'],
  make: ['mk', 'GNUmakefile'],
  dotenv: ['env', '.env'],
  ini: ['cfg'],
  clojure: ['cljs'],
  latex: ['tex'],
  diff: ['patch'],
  shellscript: ['zsh'],
  docker: ['Dockerfile'],
};

// Licences the package does not state, with the text of the grammar's own licence.
const kLicenceOverrides = {
  yaml: {
    spdx: 'MIT',
    text: `MIT License

Copyright (c) 2015 FichteFoll

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.
`,
  },
};

const kRule = '='.repeat(105);
const kSubRule = '-'.repeat(105);

function parseArgs(argv) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const args = { pkg: null, out: path.resolve(here, '../../korvo/assets/grammars') };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--package' && i + 1 < argv.length) args.pkg = argv[++i];
    else if (argv[i] === '--out' && i + 1 < argv.length) args.out = argv[++i];
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return args;
}

function packPackage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvo-grammars-'));
  const tgz = execFileSync('npm', ['pack', '--silent', `${kPackageName}@${kVersion}`],
                          { cwd: dir, encoding: 'utf8' }).trim().split('\n').pop();
  execFileSync('tar', ['xzf', tgz], { cwd: dir, stdio: 'inherit' });
  return { pkg: path.join(dir, 'package'), cleanup: dir };
}

// The value of `export const NAME = ...` in the package's generated index.js, read as a literal:
// objects with bare keys, arrays, single-quoted strings without escapes, numbers, true and false.
// Anything else is refused, so that a changed file fails here instead of being misread.
export function readExportedLiteral(source, name) {
  const start = source.indexOf(`export const ${name} = `);
  if (start < 0) throw new Error(`index.js does not export ${name}`);
  let pos = start + `export const ${name} = `.length;
  const fail = (what) => { throw new Error(`index.js: ${what} at offset ${pos}`); };
  const skip = () => { while (pos < source.length && /\s/.test(source[pos])) pos++; };
  const value = () => {
    skip();
    const c = source[pos];
    if (c === '[') {
      pos++;
      const items = [];
      for (;;) {
        skip();
        if (source[pos] === ']') { pos++; return items; }
        items.push(value());
        skip();
        if (source[pos] === ',') pos++;
        else if (source[pos] !== ']') fail('expected , or ]');
      }
    }
    if (c === '{') {
      pos++;
      const object = {};
      for (;;) {
        skip();
        if (source[pos] === '}') { pos++; return object; }
        const key = /^[A-Za-z_$][\w$]*/.exec(source.slice(pos, pos + 64));
        if (!key) fail('expected a key');
        pos += key[0].length;
        skip();
        if (source[pos++] !== ':') fail('expected :');
        object[key[0]] = value();
        skip();
        if (source[pos] === ',') pos++;
        else if (source[pos] !== '}') fail('expected , or }');
      }
    }
    if (c === "'") {
      const end = source.indexOf("'", pos + 1);
      if (end < 0) fail('unterminated string');
      const text = source.slice(pos + 1, end);
      if (text.includes('\\') || text.includes('\n')) fail('unexpected escape');
      pos = end + 1;
      return text;
    }
    const word = /^(-?\d+(\.\d+)?|true|false)/.exec(source.slice(pos, pos + 32));
    if (!word) fail('unexpected value');
    pos += word[0].length;
    return word[0] === 'true' ? true : word[0] === 'false' ? false : Number(word[0]);
  };
  return value();
}

// The package's NOTICE as its header and its sections ({files, licenceUrl, spdx, text}).
function readNotice(text) {
  const parts = text.split(`${kRule}\n`);
  const sections = [];
  for (const part of parts.slice(1)) {
    const m = /^Files:\s+(.*)\nLicense:\s+(.*)\nSPDX:\s+(.*)\n-+\n([\s\S]*)$/.exec(part);
    if (!m) throw new Error(`NOTICE: a section does not have the expected form: ${part.slice(0, 80)}`);
    sections.push({ files: m[1].split(',').map((f) => f.trim()), licenceUrl: m[2].trim(),
                    spdx: m[3].trim(), text: m[4].replace(/\n*$/, '\n') });
  }
  return { header: parts[0], sections };
}

function lower(s) { return s.toLowerCase(); }

// Each kept grammar's extensions, in order, without duplicates (ASCII case ignored), with the
// reviewed table's additions and the claims it settles. Two grammars claiming one extension is
// an error that the table must settle.
function extensionsOf(kept) {
  const owner = new Map();
  for (const [name, extra] of Object.entries(kExtraExtensions)) {
    for (const e of extra) owner.set(lower(e), name);
  }
  const result = new Map();
  const claimedBy = new Map();
  for (const g of kept) {
    const base = Array.isArray(g.json.fileTypes) && g.json.fileTypes.length > 0
      ? g.json.fileTypes : [g.meta.name, ...(g.meta.aliases ?? [])];
    const list = [];
    const seen = new Set();
    for (const e of [...base, ...(kExtraExtensions[g.meta.name] ?? [])]) {
      const key = lower(String(e));
      if (seen.has(key)) continue;
      if (owner.has(key) && owner.get(key) !== g.meta.name) continue;
      seen.add(key);
      list.push(String(e));
      if (claimedBy.has(key)) {
        throw new Error(`extension "${e}" is claimed by ${claimedBy.get(key)} and ${g.meta.name}: ` +
                        'settle it in kExtraExtensions');
      }
      claimedBy.set(key, g.meta.name);
    }
    result.set(g.meta.name, list);
  }
  return result;
}

function writeNotice(out, header, sections, kept) {
  const keptFiles = new Set(kept.map((g) => `${g.meta.name}.json`));
  let text = header;
  const covered = new Set();
  for (const s of sections) {
    const files = s.files.filter((f) => keptFiles.has(f));
    if (files.length === 0) continue;
    text += `${kRule}\nFiles:   ${files.join(', ')}\nLicense: ${s.licenceUrl}\nSPDX:    ${s.spdx}\n` +
            `${kSubRule}\n${s.text}\n`;
    files.forEach((f) => covered.add(f));
  }
  for (const g of kept) {
    const override = kLicenceOverrides[g.meta.name];
    if (!override) continue;
    text += `${kRule}\nFiles:   ${g.meta.name}.json\nLicense: ${g.meta.source}\n` +
            `SPDX:    ${override.spdx}\n${kSubRule}\n${override.text}\n`;
    covered.add(`${g.meta.name}.json`);
  }
  for (const f of keptFiles) {
    if (!covered.has(f)) throw new Error(`NOTICE has no licence text for ${f}`);
  }
  fs.writeFileSync(path.join(out, 'NOTICE'), text);
}

export function vendor(pkg, out, log = console.log) {
  const meta = JSON.parse(fs.readFileSync(path.join(pkg, 'package.json'), 'utf8'));
  if (meta.name !== kPackageName || meta.version !== kVersion) {
    throw new Error(`expected ${kPackageName} ${kVersion}, found ${meta.name} ${meta.version}`);
  }
  const index = fs.readFileSync(path.join(pkg, 'index.js'), 'utf8');
  const grammars = readExportedLiteral(index, 'grammars');
  const byName = new Map(grammars.map((g) => [g.name, g]));

  const kept = [];
  for (const name of kWanted) {
    const g = byName.get(name);
    if (!g) throw new Error(`the package has no grammar ${name}`);
    const licence = g.license ?? kLicenceOverrides[name]?.spdx ?? 'none stated';
    if (!kAllowedLicences.has(licence)) {
      log(`refused ${name}: licence ${licence}`);
      continue;
    }
    const file = path.join(pkg, 'grammars', `${name}.json`);
    const bytes = fs.readFileSync(file);
    const json = JSON.parse(bytes.toString('utf8'));
    if (json.injections || json.injectionSelector) {
      log(`left out ${name}: it declares injections`);
      continue;
    }
    if (json.scopeName !== g.scopeName) {
      throw new Error(`${name}.json has scope ${json.scopeName}, the metadata ${g.scopeName}`);
    }
    kept.push({ meta: g, json, bytes, licence });
  }

  const extensions = extensionsOf(kept);
  const { header, sections } = readNotice(fs.readFileSync(path.join(pkg, 'NOTICE'), 'utf8'));

  fs.mkdirSync(out, { recursive: true });
  for (const old of fs.readdirSync(out)) {
    if (old.endsWith('.json')) fs.rmSync(path.join(out, old));
  }
  for (const g of kept) fs.writeFileSync(path.join(out, `${g.meta.name}.json`), g.bytes);
  const manifest = {
    package: kPackageName,
    version: kVersion,
    syntaxes: kept.map((g) => ({
      name: g.meta.displayName,
      scope: g.meta.scopeName,
      file: `${g.meta.name}.json`,
      licence: g.licence,
      extensions: extensions.get(g.meta.name),
    })),
  };
  fs.writeFileSync(path.join(out, 'manifest.json'), `${JSON.stringify(manifest, null, 2)}\n`);
  fs.copyFileSync(path.join(pkg, 'LICENSE'), path.join(out, 'LICENSE'));
  writeNotice(out, header, sections, kept);
  log(`wrote ${kept.length} grammars, manifest.json, LICENSE and NOTICE to ${out}`);
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  let cleanup = null;
  if (!args.pkg) ({ pkg: args.pkg, cleanup } = packPackage());
  try {
    vendor(args.pkg, args.out);
  } finally {
    if (cleanup) fs.rmSync(cleanup, { recursive: true, force: true });
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main();
  } catch (e) {
    console.error(`vendor_grammars: ${e.message}`);
    process.exit(1);
  }
}
