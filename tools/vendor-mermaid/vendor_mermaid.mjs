#!/usr/bin/env node
// tools/vendor-mermaid/vendor_mermaid.mjs — copies the Mermaid renderer the diagram page carries
// from the npm package mermaid into korvo/assets/mermaid/: the one-file browser build
// (mermaid.min.js), the package's LICENSE, a NOTICE with the licence of every third-party work the
// bundle declares, and SHA256SUMS of the three. The build embeds the committed files; run this
// only to move to another release.
//
//   node tools/vendor-mermaid/vendor_mermaid.mjs               # packs mermaid into a temp folder
//   node tools/vendor-mermaid/vendor_mermaid.mjs --package DIR # DIR holds an unpacked mermaid
//   ... --out DIR                                              # writes elsewhere (the tests do)
//
// Nothing from the package runs. The packed tarball and the bundle must have the pinned SHA-256s,
// the package must be MIT, and every licence the bundle names must be one of kAllowedLicences:
// any other stops the script before it writes anything.

import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kPackageName = 'mermaid';
// The newest release whose browser build draws in the engine's Chromium 102 and whose SVG librsvg
// draws (13.0 styles its shapes through CSS variables, which librsvg 2.54 does not read).
export const kVersion = '12.4.1';
const kTarballSha256 = '451500a73f3f24f6c973ba489dd12cdefa393511d14c3425037b5ba022a34dd6';
export const kBundleSha256 = '9b5293fd4b93ee841010d1089147c585d2a29a7f9605070d2a0d8d3c32f90820';

// The same set the grammar script accepts.
export const kAllowedLicences = new Set(['MIT', 'Apache-2.0', 'BSD-2-Clause', 'BSD-3-Clause', 'ISC']);

// How the notices name a licence, as SPDX ids.
const kLicenceNames = [
  [/^BSD 3-Clause$/i, 'BSD-3-Clause'],
  [/^BSD 2-Clause$/i, 'BSD-2-Clause'],
  [/^MIT$/i, 'MIT'],
  [/^ISC$/i, 'ISC'],
  [/^Apache(?: License)? 2\.0$/i, 'Apache-2.0'],
];

export function sha256(bytes) { return createHash('sha256').update(bytes).digest('hex'); }

function parseArgs(argv) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const args = { pkg: null, out: path.resolve(here, '../../korvo/assets/mermaid'), tarball: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--package' && i + 1 < argv.length) args.pkg = argv[++i];
    else if (argv[i] === '--out' && i + 1 < argv.length) args.out = argv[++i];
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return args;
}

function packPackage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvo-mermaid-'));
  const tgz = execFileSync('npm', ['pack', '--silent', `${kPackageName}@${kVersion}`],
                          { cwd: dir, encoding: 'utf8' }).trim().split('\n').pop();
  const digest = sha256(fs.readFileSync(path.join(dir, tgz)));
  if (digest !== kTarballSha256) {
    throw new Error(`${tgz}: SHA-256 ${digest}, expected ${kTarballSha256}`);
  }
  execFileSync('tar', ['xzf', tgz], { cwd: dir, stdio: 'inherit' });
  return { pkg: path.join(dir, 'package'), cleanup: dir };
}

function spdxOf(name) {
  const trimmed = name.replace(/\s+/g, ' ').trim();
  for (const [pattern, spdx] of kLicenceNames) if (pattern.test(trimmed)) return spdx;
  return trimmed;
}

// The works the notices list, each with the licence it is "used under" and its section's text.
export function readNotices(text) {
  const works = [];
  const heading = /^([^\s].*)\n-{3,}\n/gm;
  const starts = [];
  for (let m; (m = heading.exec(text));) starts.push({ name: m[1].trim(), at: m.index, body: m.index + m[0].length });
  for (let i = 0; i < starts.length; i++) {
    const body = text.slice(starts[i].body, i + 1 < starts.length ? starts[i + 1].at : text.length);
    // "… is used under the X License", else a licence text headed "X License".
    const used = /used\s+under\s+the\s+([\s\S]*?)\s+License\b/.exec(body) ??
        /^(.+?) License$/m.exec(body);
    if (!used) throw new Error(`NOTICE: ${starts[i].name} names no licence`);
    works.push({ name: starts[i].name, spdx: spdxOf(used[1]), text: body.replace(/\n*$/, '\n') });
  }
  return works;
}

// The licence a bundled work's legal comment names, as an SPDX id (a GPL stays itself, to be
// refused); "unknown" when it names none the script knows.
export function licenceOfComment(text) {
  if (/\bL?GPL\b|General Public License/i.test(text)) return 'GPL';
  if (/Apache license,? (?:version )?2\.0/i.test(text)) return 'Apache-2.0';
  if (/\bMIT\b/i.test(text)) return 'MIT';
  if (/BSD[- ]3/i.test(text)) return 'BSD-3-Clause';
  if (/BSD[- ]2/i.test(text)) return 'BSD-2-Clause';
  if (/\bISC\b/.test(text)) return 'ISC';
  return 'unknown';
}

// The bundler's "Bundled license information" comment: each bundled file with its legal
// comments, and the licence they name.
export function bundledLicenceInfo(bundle) {
  const start = bundle.indexOf('/*! Bundled license information:');
  if (start < 0) return [];
  const end = bundle.indexOf('\n*/', start);
  const block = bundle.slice(start, end < 0 ? bundle.length : end).split('\n').slice(1).join('\n');
  const works = [];
  for (const part of block.split(/\n(?=\S[^\n]*:\n)/)) {
    const m = /^(\S[^\n]*):\n([\s\S]*)$/.exec(part.replace(/^\n+/, ''));
    if (!m) continue;
    works.push({ name: m[1], spdx: licenceOfComment(m[2]), text: `${m[2].replace(/\n*$/, '')}\n` });
  }
  return works;
}

// Checks the unpacked package at `pkg` and writes the files into `out`; returns what it wrote.
export function vendor(pkg, out, log = console.log) {
  const manifest = JSON.parse(fs.readFileSync(path.join(pkg, 'package.json'), 'utf8'));
  if (manifest.name !== kPackageName) throw new Error(`package.json names ${manifest.name}`);
  if (manifest.license !== 'MIT') throw new Error(`${kPackageName} is under ${manifest.license}, not MIT`);
  const bundle = fs.readFileSync(path.join(pkg, 'dist', 'mermaid.min.js'));
  const digest = sha256(bundle);
  if (manifest.version === kVersion && digest !== kBundleSha256) {
    throw new Error(`dist/mermaid.min.js: SHA-256 ${digest}, expected ${kBundleSha256}`);
  }
  const noticesPath = path.join(pkg, 'THIRD_PARTY_NOTICES');
  const works = fs.existsSync(noticesPath) ? readNotices(fs.readFileSync(noticesPath, 'utf8')) : [];
  works.push(...bundledLicenceInfo(bundle.toString('utf8')));
  for (const { name, spdx } of works) {
    if (!kAllowedLicences.has(spdx)) throw new Error(`${name} is under ${spdx}, which is not allowed`);
  }
  const licence = fs.readFileSync(path.join(pkg, 'LICENSE'), 'utf8');
  const rule = '='.repeat(79);
  let notice = `The Mermaid renderer in this folder is ${kPackageName} ${manifest.version}\n` +
      `(https://github.com/mermaid-js/mermaid), MIT (LICENSE). Its bundle holds these works:\n`;
  for (const w of works) notice += `\n${rule}\n${w.name} (${w.spdx})\n${rule}\n${w.text}`;
  fs.mkdirSync(out, { recursive: true });
  const files = { 'mermaid.min.js': bundle, LICENSE: licence, NOTICE: notice };
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(out, name), bytes);
  const sums = Object.keys(files).sort()
      .map((name) => `${sha256(fs.readFileSync(path.join(out, name)))}  ${name}\n`).join('');
  fs.writeFileSync(path.join(out, 'SHA256SUMS'), sums);
  log(`wrote ${Object.keys(files).length + 1} files to ${out} (${kPackageName} ${manifest.version}, ` +
      `${works.length} bundled works)`);
  return { works, sums };
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  let packed = null;
  try {
    if (!args.pkg) packed = packPackage();
    vendor(args.pkg ?? packed.pkg, args.out);
  } finally {
    if (packed) fs.rmSync(packed.cleanup, { recursive: true, force: true });
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main();
  } catch (e) {
    console.error(`vendor_mermaid: ${e.message}`);
    process.exit(1);
  }
}
