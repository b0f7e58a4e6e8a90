#!/usr/bin/env node
// tools/icons/fetch_icons.mjs — copies the icons the program carries from the npm package
// lucide-static into korvo/assets/icons/, with the package's licence. The build embeds the
// committed files; run this only to move to another release of the icon set.
//
//   node tools/icons/fetch_icons.mjs               # packs lucide-static into a temporary folder
//   node tools/icons/fetch_icons.mjs --package DIR # DIR holds an unpacked lucide-static package
//
// "square-fill" is not a Lucide icon: it is written from Lucide's "square" with its fill set to
// currentColor, so that a filled square is drawn in the same style and colour as the others.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kPackage = 'lucide-static@1.48.0';
const kVersion = '1.48.0';

const kIcons = [
  'activity', 'app-window', 'archive', 'arrow-down', 'arrow-up', 'blocks', 'bot', 'briefcase',
  'check', 'chevron-down', 'chevron-left', 'chevron-right', 'circle', 'circle-alert',
  'circle-check', 'circle-dot', 'clipboard-paste', 'clock', 'cloud', 'columns-2', 'compass',
  'copy', 'corner-down-right', 'cpu', 'download', 'ellipsis', 'ellipsis-vertical', 'ethernet-port',
  'external-link', 'eye', 'eye-off', 'file', 'file-plus', 'flask-conical', 'folder',
  'folder-bookmark', 'folder-git', 'folder-plus', 'forward', 'gauge', 'git-branch', 'git-compare',
  'git-fork', 'git-pull-request', 'git-pull-request-draft', 'globe', 'hash', 'house', 'info',
  'layers', 'layout-panel-left', 'link', 'list', 'list-checks', 'list-filter', 'list-tree',
  'maximize', 'message-square', 'minimize', 'minus', 'monitor', 'monitor-cloud', 'panel-left',
  'panel-right', 'pencil', 'pin', 'pin-off', 'plus', 'power', 'refresh-cw', 'rows-2', 'search',
  'server', 'settings', 'square', 'square-dashed', 'square-fill', 'square-mouse-pointer', 'star',
  'terminal', 'trash-2', 'undo-2', 'upload', 'user', 'workflow', 'x', 'zap',
];
// Icons made here from another icon of the set: name -> [source, transform].
const kDerived = {
  'square-fill': ['square', (svg) => svg.replace('fill="none"', 'fill="currentColor"')],
};

function parseArgs(argv) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const args = { pkg: null, out: path.resolve(here, '../../korvo/assets/icons') };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--package') args.pkg = argv[++i];
    else if (argv[i] === '--out') args.out = argv[++i];
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return args;
}

function packPackage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvo-icons-'));
  const tgz = execFileSync('npm', ['pack', '--silent', kPackage], { cwd: dir, encoding: 'utf8' })
                  .trim().split('\n').pop();
  execFileSync('tar', ['xzf', tgz], { cwd: dir, stdio: 'inherit' });
  return { pkg: path.join(dir, 'package'), cleanup: dir };
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  let cleanup = null;
  if (!args.pkg) ({ pkg: args.pkg, cleanup } = packPackage());
  try {
    const meta = JSON.parse(fs.readFileSync(path.join(args.pkg, 'package.json'), 'utf8'));
    if (meta.name !== 'lucide-static' || meta.version !== kVersion) {
      throw new Error(`expected lucide-static ${kVersion}, found ${meta.name} ${meta.version}`);
    }
    fs.mkdirSync(args.out, { recursive: true });
    for (const old of fs.readdirSync(args.out)) {
      if (old.endsWith('.svg')) fs.rmSync(path.join(args.out, old));
    }
    for (const name of kIcons) {
      const [source, transform] = kDerived[name] ?? [name, (svg) => svg];
      const svg = transform(fs.readFileSync(path.join(args.pkg, 'icons', `${source}.svg`), 'utf8'));
      if (!svg.includes('currentColor')) throw new Error(`${name}.svg does not use currentColor`);
      fs.writeFileSync(path.join(args.out, `${name}.svg`), svg);
    }
    fs.copyFileSync(path.join(args.pkg, 'LICENSE'), path.join(args.out, 'LICENSE'));
    console.log(`wrote ${kIcons.length} icons and LICENSE to ${args.out}`);
  } finally {
    if (cleanup) fs.rmSync(cleanup, { recursive: true, force: true });
  }
}

main();
