#!/usr/bin/env node
// tools/tm-reference/check.mjs — the reference check: korvo-highlight and vscode-textmate must
// give the same tokens, byte for byte, for every file of the corpus (files written for the test,
// one or more per language the editor relies on). Prints the first differing lines of each file
// that differs and exits 1 if any does.
//
//   node tools/tm-reference/check.mjs --tool build/default/tools/highlight/korvo-highlight
//   ... KEY:FILE ...   checks those files instead of the corpus (e.g. rs:src/main.rs)

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { loadReference } from './reference.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The corpus: each file with the syntax key it is read with.
const kCorpus = [
  ['notes.md', 'md'],
  ['component.jsx', 'js'],
  ['service.ts', 'js'],
  ['settings.json', 'json'],
  ['pipeline.yaml', 'yaml'],
  ['lib.rs', 'rs'],
  ['main.c', 'c'],
  ['widget.cpp', 'cpp'],
  ['script.py', 'py'],
  ['deploy.sh', 'sh'],
  ['server.go', 'go'],
  ['change.diff', 'diff'],
];

function parseArgs(argv) {
  const args = { tool: null, grammars: path.resolve(here, '../../korvo/assets/grammars'), files: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--tool' && i + 1 < argv.length) args.tool = argv[++i];
    else if (argv[i] === '--grammars' && i + 1 < argv.length) args.grammars = argv[++i];
    else if (/^[^:]+:.+/.test(argv[i])) {
      const at = argv[i].indexOf(':');
      args.files.push([argv[i].slice(at + 1), argv[i].slice(0, at)]);
    } else throw new Error(`unexpected argument ${argv[i]}`);
  }
  if (!args.tool) throw new Error('usage: check.mjs --tool KORVO_HIGHLIGHT [--grammars DIR] [KEY:FILE ...]');
  if (args.files.length === 0) args.files = kCorpus.map(([f, k]) => [path.join(here, 'corpus', f), k]);
  return args;
}

function firstDifference(a, b) {
  const x = a.split('\n');
  const y = b.split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    if (x[i] !== y[i]) return `  reference: ${x[i] ?? '(end)'}\n  korvo:     ${y[i] ?? '(end)'}`;
  }
  return '';
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const references = new Map();
  let failed = 0;
  let tokens = 0;
  for (const [file, key] of args.files) {
    if (!references.has(key)) references.set(key, await loadReference(args.grammars, key));
    const expected = references.get(key).tokens(fs.readFileSync(file, 'utf8'));
    const actual = execFileSync(args.tool, ['scopes', '--syntax', key, file],
                                { encoding: 'utf8', maxBuffer: 1 << 30 });
    const count = expected.split('\n').length - 1;
    if (expected === actual) {
      tokens += count;
      console.log(`same   ${key.padEnd(5)} ${path.basename(file)} (${count} tokens)`);
    } else {
      failed++;
      console.log(`DIFFER ${key.padEnd(5)} ${file}\n${firstDifference(expected, actual)}`);
    }
  }
  console.log(`${args.files.length - failed} passed, ${failed} failed (${tokens} tokens alike)`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(`check: ${e.message}`);
  process.exit(1);
});
