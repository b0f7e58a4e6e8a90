#!/usr/bin/env node
// tools/tm-reference/reference.mjs — the tokens vscode-textmate (with vscode-oniguruma, the engine
// VS Code ships) gives a file with the grammars of korvo/assets/grammars, written exactly as
// `korvo-highlight scopes` writes its own, so that the two outputs can be compared byte for byte.
// A test-only tool; its packages are locked in package-lock.json (`npm ci` installs them).
//
//   node tools/tm-reference/reference.mjs --grammars DIR --syntax KEY FILE
//
// KEY is looked up as korvo-highlight looks it up: the last syntax of the manifest that lists it
// as an extension, else the last one of that name (ASCII case ignored). An include of a scope
// outside the set loads nothing, and no injections are given.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const vsctm = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

function parseArgs(argv) {
  const args = { grammars: null, syntax: null, file: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--grammars' && i + 1 < argv.length) args.grammars = argv[++i];
    else if (argv[i] === '--syntax' && i + 1 < argv.length) args.syntax = argv[++i];
    else if (args.file === null) args.file = argv[i];
    else throw new Error(`unexpected argument ${argv[i]}`);
  }
  if (!args.grammars || !args.syntax || !args.file) {
    throw new Error('usage: reference.mjs --grammars DIR --syntax KEY FILE');
  }
  return args;
}

const lower = (s) => s.replace(/[A-Z]/g, (c) => c.toLowerCase());

function findSyntax(syntaxes, key) {
  const k = lower(key);
  for (let i = syntaxes.length - 1; i >= 0; i--) {
    if (syntaxes[i].extensions.some((e) => lower(e) === k)) return syntaxes[i];
  }
  for (let i = syntaxes.length - 1; i >= 0; i--) {
    if (lower(syntaxes[i].name) === k) return syntaxes[i];
  }
  return null;
}

// Byte offset in UTF-8 of each UTF-16 offset of `text` (and of its end).
function utf8Offsets(text) {
  const offsets = new Array(text.length + 1);
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    offsets[i] = bytes;
    const c = text.codePointAt(i);
    if (c > 0xffff) {
      offsets[i + 1] = bytes;  // the middle of a pair: no token edge falls here
      bytes += 4;
      i++;
    } else {
      bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
  }
  offsets[text.length] = bytes;
  return offsets;
}

// A tokenizer for the syntax of `key`: tokens(text) gives the lines that korvo-highlight writes.
export async function loadReference(grammarsDir, key) {
  const manifest = JSON.parse(fs.readFileSync(path.join(grammarsDir, 'manifest.json'), 'utf8'));
  const syntax = findSyntax(manifest.syntaxes, key);
  if (!syntax) throw new Error(`no syntax for "${key}"`);
  const files = new Map(manifest.syntaxes.map((s) => [s.scope, path.join(grammarsDir, s.file)]));
  await loadOniguruma();
  const registry = new vsctm.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (scope) => {
      const file = files.get(scope);
      return file ? vsctm.parseRawGrammar(fs.readFileSync(file, 'utf8'), file) : null;
    },
  });
  const grammar = await registry.loadGrammar(syntax.scope);
  return { tokens: (text) => tokenize(grammar, text) };
}

let onigurumaLoaded = null;
function loadOniguruma() {
  if (!onigurumaLoaded) {
    const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
    onigurumaLoaded = oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  }
  return onigurumaLoaded;
}

function tokenize(grammar, text) {
  const lines = text.split('\n');
  if (text.endsWith('\n')) lines.pop();
  let state = vsctm.INITIAL;
  const out = [];
  lines.forEach((line, index) => {
    const result = grammar.tokenizeLine(line, state);
    state = result.ruleStack;
    const offsets = utf8Offsets(line);
    const tokens = [];
    for (const t of result.tokens) {
      const start = offsets[Math.min(t.startIndex, line.length)];
      const end = offsets[Math.min(t.endIndex, line.length)];
      if (start >= end) continue;
      const scopes = t.scopes.join(' ');
      const last = tokens[tokens.length - 1];
      if (last && last.end === start && last.scopes === scopes) last.end = end;
      else tokens.push({ start, end, scopes });
    }
    for (const t of tokens) out.push(`${index + 1}:${t.start}-${t.end} ${t.scopes}\n`);
  });
  return out.join('');
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const reference = await loadReference(args.grammars, args.syntax);
  process.stdout.write(reference.tokens(fs.readFileSync(args.file, 'utf8')));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(`reference: ${e.message}`);
    process.exit(1);
  });
}
