// Tests of vendor_mermaid.mjs on a small package built here in the shape of mermaid (package.json,
// dist/mermaid.min.js, LICENSE, THIRD_PARTY_NOTICES), and of the committed output.
//   node --test tools/vendor-mermaid/vendor_mermaid_test.mjs

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

import { bundledLicenceInfo, kBundleSha256, readNotices, sha256, vendor } from './vendor_mermaid.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const made = [];
test.after(() => made.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));

function tempDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vendor-mermaid-test-'));
  made.push(dir);
  return dir;
}

const kNotices = `Third-party notices for mermaid
===============================

d3-array
--------

The bundle copies d3-array's sum. d3-array is used under the
BSD 3-Clause License:

Copyright 2010-2020 Mike Bostock

ZenUML Core
-----------

Adapted from zenuml-core.

MIT License

Copyright (c) 2022 Peng Xiao
`;

const kBundle = `var mermaid={};
/*! Bundled license information:

dompurify/dist/purify.es.mjs:
  (*! @license DOMPurify 3.4.17 | Released under the Apache license 2.0 and Mozilla Public License 2.0 *)

lodash-es/lodash.js:
  (**
   * @license
   * Released under MIT license <https://lodash.com/license>
   *)
*/
`;

function makePackage({ licence = 'MIT', notices = kNotices, bundle = kBundle } = {}) {
  const dir = tempDir();
  fs.mkdirSync(path.join(dir, 'dist'));
  fs.writeFileSync(path.join(dir, 'package.json'),
                   JSON.stringify({ name: 'mermaid', version: '0.0.1-fixture', license: licence }));
  fs.writeFileSync(path.join(dir, 'LICENSE'), 'The MIT License (MIT)\n\nCopyright (c) the fixture\n');
  fs.writeFileSync(path.join(dir, 'THIRD_PARTY_NOTICES'), notices);
  fs.writeFileSync(path.join(dir, 'dist', 'mermaid.min.js'), bundle);
  return dir;
}

test('a package of allowed licences is copied with its notice and checksums', () => {
  const out = tempDir();
  const { works } = vendor(makePackage(), out, () => {});
  assert.deepEqual(works.map((w) => [w.name, w.spdx]),
                   [['d3-array', 'BSD-3-Clause'], ['ZenUML Core', 'MIT'],
                    ['dompurify/dist/purify.es.mjs', 'Apache-2.0'], ['lodash-es/lodash.js', 'MIT']]);
  assert.equal(fs.readFileSync(path.join(out, 'mermaid.min.js'), 'utf8'), kBundle);
  const notice = fs.readFileSync(path.join(out, 'NOTICE'), 'utf8');
  assert.match(notice, /d3-array \(BSD-3-Clause\)/);
  assert.match(notice, /ZenUML Core \(MIT\)/);
  const sums = fs.readFileSync(path.join(out, 'SHA256SUMS'), 'utf8').trim().split('\n');
  assert.deepEqual(sums.map((l) => l.split('  ')[1]), ['LICENSE', 'NOTICE', 'mermaid.min.js']);
  for (const line of sums) {
    const [digest, name] = line.split('  ');
    assert.equal(digest, sha256(fs.readFileSync(path.join(out, name))));
  }
});

test('a licence outside the set stops the script before it writes', () => {
  const cases = [
    { name: 'package', pkg: { licence: 'GPL-3.0' }, error: /mermaid is under GPL-3.0/ },
    { name: 'bundled work',
      pkg: { notices: kNotices.replace('BSD 3-Clause License', 'GNU GPL v3 License') },
      error: /d3-array is under GNU GPL v3/ },
    { name: 'bundled file',
      pkg: { bundle: kBundle.replace('Released under MIT license', 'Released under the GPL') },
      error: /lodash-es\/lodash.js is under GPL/ },
    { name: 'bundled file naming none',
      pkg: { bundle: kBundle.replace('Released under MIT license', 'All rights reserved') },
      error: /is under unknown/ },
    { name: 'a work naming none', pkg: { notices: 'x\n---\n\nno words here\n' }, error: /names no licence/ },
  ];
  for (const c of cases) {
    const out = path.join(tempDir(), 'out');
    assert.throws(() => vendor(makePackage(c.pkg), out, () => {}), c.error, c.name);
    assert.equal(fs.existsSync(out), false, c.name);
  }
});

test('notices and tags are read as written', () => {
  assert.deepEqual(readNotices(kNotices).map((w) => w.spdx), ['BSD-3-Clause', 'MIT']);
  assert.deepEqual(bundledLicenceInfo(kBundle).map((w) => w.name),
                   ['dompurify/dist/purify.es.mjs', 'lodash-es/lodash.js']);
  assert.deepEqual(bundledLicenceInfo('no comment'), []);
});

test('the committed bundle is the pinned one', () => {
  const dir = path.resolve(here, '../../korvo/assets/mermaid');
  assert.equal(sha256(fs.readFileSync(path.join(dir, 'mermaid.min.js'))), kBundleSha256);
});
