#!/usr/bin/env python3
"""Checks korvo-md-tool's top-level blocks against the cmark-gfm program.

For every example of the CommonMark spec (third_party/commonmark-spec/spec.txt) and every file of the GFM
fixtures, the kinds and start lines of the top-level blocks must equal those of
`cmark-gfm -t xml --sourcepos` with the table, strikethrough, tasklist, autolink and footnotes
extensions. Front matter is ours alone: a text that starts with it is compared from the first
block after it; one where cmark reads a block across the closing fence is left out.

    compare_with_cmark.py TOOL SPEC FIXTURE_DIR [CMARK_GFM]
"""
import pathlib
import re
import subprocess
import sys
import tempfile

CMARK_KINDS = {
    "paragraph": "Paragraph",
    "heading": "Heading",
    "thematic_break": "ThematicBreak",
    "code_block": "Code",
    "html_block": "Html",
    "block_quote": "Blockquote",
    "list": "List",
    "table": "Table",
    # This cmark-gfm writes footnote definitions as "<unknown>" in its XML.
    "<unknown>": "FootnoteDefinition",
}
FENCE = "`" * 32
TOP_LEVEL = re.compile(r'^  <(<unknown>|[a-z_]+)[ />](?:.*?sourcepos="(\d+):\d+-(\d+):\d+")?')


def spec_examples(spec):
    examples, lines, inside, start = [], [], False, 0
    for number, line in enumerate(spec.read_text(encoding="utf-8").split("\n"), 1):
        if line.startswith(FENCE + " example"):
            inside, lines, start = True, [], number
        elif inside and line == ".":
            examples.append((f"{spec.name} example {len(examples) + 1} (line {start})",
                             "\n".join(lines).replace("\u2192", "\t") + "\n"))
            inside = False
        elif inside:
            lines.append(line)
    return examples


def cmark_blocks(cmark, path):
    xml = subprocess.run([cmark, "-t", "xml", "--sourcepos", "-e", "table", "-e", "strikethrough",
                          "-e", "tasklist", "-e", "autolink", "-e", "footnotes", str(path)],
                         check=True, capture_output=True).stdout.decode("utf-8", "replace")
    blocks = []
    for line in xml.split("\n"):
        m = TOP_LEVEL.match(line)
        if m and not line.startswith("  </"):
            kind = CMARK_KINDS.get(m.group(1), m.group(1))
            blocks.append((kind, int(m.group(2) or 0), int(m.group(3) or 0)))
    return blocks


def our_blocks(tool, path):
    out = subprocess.run([tool, "blocks", str(path)], check=True, capture_output=True).stdout
    blocks = []
    for line in out.decode("utf-8").splitlines():
        _, kind, first, end, _ = line.split()
        blocks.append((kind, int(first), int(end)))
    return blocks


def compare(tool, cmark, name, text, workdir):
    path = pathlib.Path(workdir) / "example.md"
    path.write_bytes(text.encode("utf-8"))
    ours, theirs = our_blocks(tool, path), cmark_blocks(cmark, path)
    across = False
    if ours and ours[0][0] in ("Yaml", "Toml"):
        fence_end = ours[0][2]
        across = any(first <= fence_end < end for _, first, end in theirs)
        ours = ours[1:]
        theirs = [b for b in theirs if b[1] > fence_end]
    strip = lambda blocks: [(kind, first) for kind, first, _ in blocks]
    if strip(ours) == strip(theirs):
        return "same"
    if across:
        return "skipped"
    print(f"{name}:\n  ours:      {strip(ours)}\n  cmark-gfm: {strip(theirs)}")
    return "different"


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__, file=sys.stderr)
        return 2
    tool, spec, fixtures = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    cmark = sys.argv[4] if len(sys.argv) == 5 else "cmark-gfm"
    cases = spec_examples(spec)
    cases += [(f"{p.name}", p.read_text(encoding="utf-8")) for p in sorted(fixtures.glob("*.md"))]
    counts = {"same": 0, "different": 0, "skipped": 0}
    with tempfile.TemporaryDirectory() as workdir:
        for name, text in cases:
            counts[compare(tool, cmark, name, text, workdir)] += 1
    print(f"{len(cases)} texts: {counts['same']} the same, {counts['different']} different, "
          f"{counts['skipped']} with front matter that cmark reads across")
    return 0 if counts["different"] == 0 and counts["same"] > 600 else 1


if __name__ == "__main__":
    sys.exit(main())
