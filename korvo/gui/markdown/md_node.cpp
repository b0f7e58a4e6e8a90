/*
 * Gives a node kind its mdast name by using the enum value as an index into a table.
 */
#include "korvo/gui/markdown/md_node.h"

#include <array>

namespace korvo::gui::markdown {
namespace {

// Entries must follow MdKind's order; two swapped names would still compile.
constexpr std::array<std::string_view, 34> kKindNames = {
    "Root",          "Blockquote",        "FootnoteDefinition", "MdxJsxFlowElement",
    "List",          "MdxjsEsm",          "Toml",               "Yaml",
    "Break",         "InlineCode",        "InlineMath",         "Delete",
    "Emphasis",      "MdxTextExpression", "FootnoteReference",  "Html",
    "Image",         "ImageReference",    "MdxJsxTextElement",  "Link",
    "LinkReference", "Strong",            "Text",               "Code",
    "Math",          "MdxFlowExpression", "Heading",            "Table",
    "ThematicBreak", "TableRow",          "TableCell",          "ListItem",
    "Definition",    "Paragraph",
};
// Catches a kind added before Paragraph without a name. It relies on Paragraph being the last
// kind.
static_assert(static_cast<std::size_t>(MdKind::Paragraph) + 1 == kKindNames.size());

}  // namespace

std::string_view kind_name(MdKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

}  // namespace korvo::gui::markdown
