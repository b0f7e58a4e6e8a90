#!/usr/bin/env bash
# The real renderer through korvo-mermaid-tool (run under xvfb-run): the tool's picture equals
# rsvg-convert's drawing of the SVG it wrote at the same scale; a node is filled with the surface
# colour and the arrowheads' <marker>s are kept; each common kind of diagram draws, or fails with
# the renderer's error.
#   xvfb-run -a mermaid_tool_x11_test.sh KORVO_MERMAID_TOOL
set -u
tool=$1
source "$(dirname "$0")/../../window/testing/x11_test_lib.sh"
homes
export QTWEBENGINE_DISABLE_SANDBOX=1

draw() { "$tool" "$work/$1.mmd" --png "$work/$1.png" --svg "$work/$1.svg" >"$work/$1.out" 2>"$work/$1.err"; }

printf 'flowchart LR\n  A[Start here] --> B{Ready}\n  B --> C[Done]\n' >"$work/flow.mmd"
if draw flow; then
  echo "  $(cat "$work/flow.out")"
  scale=$(awk '{print $4}' "$work/flow.out")
  rsvg-convert -z "$scale" -o "$work/flow-rsvg.png" "$work/flow.svg"
  same_picture() {
    local diff
    diff=$(compare -metric AE -fuzz 2% "$work/flow.png" "$work/flow-rsvg.png" null: 2>&1)
    echo "  pixels differing past 2 %: $diff"
    [ "${diff%% *}" = 0 ]
  }
  check "the picture equals rsvg-convert -z $scale of the SVG" same_picture
  # The default theme's surface (panel) is #1e1e24.
  check "a node is filled with the surface colour" grep -qi 'fill:#1e1e24' "$work/flow.svg"
  check "the arrowheads' markers are kept" grep -q '<marker' "$work/flow.svg"
  # librsvg drops the space leading a word's tspan unless its text keeps spaces as written.
  every_text_keeps_spaces() {
    [ "$(grep -o '<text[^>]*>' "$work/flow.svg" | grep -vc 'xml:space="preserve"')" = 0 ]
  }
  check "every label keeps the spaces between its words" every_text_keeps_spaces
  check "a label's second word is drawn after its space" grep -q '> here</tspan>' "$work/flow.svg"
else
  fail "the flowchart did not draw: $(cat "$work/flow.err")"
fi

declare -A kinds=(
  [sequence]='sequenceDiagram\n  Alice->>Bob: Hi\n  Bob-->>Alice: Hello\n'
  [class]='classDiagram\n  Animal <|-- Duck\n  Animal : +int age\n'
  [state]='stateDiagram-v2\n  [*] --> Still\n  Still --> Moving\n  Moving --> [*]\n'
  [er]='erDiagram\n  CUSTOMER ||--o{ ORDER : places\n'
  [gantt]='gantt\n  dateFormat YYYY-MM-DD\n  section A\n  Task :a1, 2024-01-01, 3d\n'
  [pie]='pie title Pets\n  "Dogs" : 3\n  "Cats" : 2\n'
  [gitgraph]='gitGraph\n  commit\n  branch dev\n  commit\n  checkout main\n  merge dev\n'
  [broken]='flowchart LR\n  A -->\n'
)
for kind in sequence class state er gantt pie gitgraph broken; do
  printf "${kinds[$kind]}" >"$work/$kind.mmd"
  if draw "$kind"; then
    echo "ok: $kind draws ($(cat "$work/$kind.out"))"
  elif grep -q "mermaid diagram did not draw" "$work/$kind.err"; then
    echo "ok: $kind fails with the log line: $(head -c 160 "$work/$kind.err" | tr '\n' ' ')"
  else
    fail "$kind neither draws nor reports the renderer's error: $(tail -3 "$work/$kind.err")"
  fi
done
check "a syntax error is the renderer's error" grep -q "mermaid diagram did not draw" "$work/broken.err"
finish
