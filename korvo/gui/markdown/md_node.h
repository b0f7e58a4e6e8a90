// korvo/gui/markdown/md_node.h — the syntax tree every Markdown view draws from: one node type
// with the mdast kinds, filled by the parser (parse.h) and read by the renderer, the span texts
// and the selection's plain text. Plain data without Qt.
//   for (const MdNode& child : block.node.children) if (child.kind == MdKind::Heading) ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::markdown {

// The mdast kinds, in the parser's order.
enum class MdKind : std::uint8_t {
  Root,
  Blockquote,
  FootnoteDefinition,
  MdxJsxFlowElement,
  List,
  MdxjsEsm,
  Toml,
  Yaml,
  Break,
  InlineCode,
  InlineMath,
  Delete,
  Emphasis,
  MdxTextExpression,
  FootnoteReference,
  Html,
  Image,
  ImageReference,
  MdxJsxTextElement,
  Link,
  LinkReference,
  Strong,
  Text,
  Code,
  Math,
  MdxFlowExpression,
  Heading,
  Table,
  ThematicBreak,
  TableRow,
  TableCell,
  ListItem,
  Definition,
  Paragraph,
};

// The kind's mdast name in CamelCase ("Paragraph", "MdxjsEsm").
std::string_view kind_name(MdKind kind);

// 1-based line and column; `end` is the place just after the node's last byte, as in mdast, so a
// node that takes its final line break ends at column 1 of the next line.
struct MdPlace {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  friend bool operator==(const MdPlace&, const MdPlace&) = default;
};

struct MdPosition {
  MdPlace start;
  MdPlace end;
  friend bool operator==(const MdPosition&, const MdPosition&) = default;
};

// One node. Only the fields of its kind are meaningful; the rest stay at their defaults.
struct MdNode {
  MdKind kind = MdKind::Text;
  std::vector<MdNode> children;
  // Text, Html, Code, InlineCode, InlineMath, MdxjsEsm, Toml, Yaml, MdxFlowExpression,
  // MdxTextExpression.
  std::string value;
  std::optional<std::string> lang;  // Code: the first word of the info string
  std::uint8_t depth = 0;           // Heading: 1 to 6
  bool ordered = false;             // List
  std::optional<std::uint32_t> start;  // List: the first number of an ordered list
  bool spread = false;                 // List, ListItem: items separated by blank lines
  std::optional<bool> checked;         // ListItem: a task item's box
  std::optional<std::string> name;     // MdxJsxFlowElement, MdxJsxTextElement
  std::string alt;                     // Image
  std::optional<std::string> label;    // FootnoteReference, Definition
  std::optional<MdPosition> position;
};

}  // namespace korvo::gui::markdown
