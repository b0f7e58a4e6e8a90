/*
 * Implements the page's Markdown interface on the shared parser and renderer, removing nested
 * rules at parse time so that drawing needs no further filtering.
 */
#include "korvo/gui/github/github_markdown.h"

#include <algorithm>

#include "korvo/gui/markdown/render.h"

namespace korvo::gui::github {
namespace {

using markdown::MdKind;
using markdown::MdNode;

void drop_rules(MdNode& node) {
  // Erase first, then recurse: the loop visits just the children that stay. The node passed in is
  // itself kept, even if it is a rule.
  std::erase_if(node.children,
                [](const MdNode& child) { return child.kind == MdKind::ThematicBreak; });
  for (MdNode& child : node.children) drop_rules(child);
}

class NativeMarkdown final : public MarkdownBodies {
 public:
  MarkdownDoc parse(std::string_view text) const override {
    MarkdownDoc blocks = markdown::parse_markdown(text, false);
    for (markdown::MdBlock& block : blocks) drop_rules(block.node);
    return blocks;
  }
  korvo_ui::Element draw(const markdown::MdBlock& block,
                         const markdown::MarkdownLook& look) const override {
    return markdown::render_cached(block, look, markdown::SelectionHandle{});
  }
};

}  // namespace

std::shared_ptr<const MarkdownBodies> native_markdown() {
  // One instance serves every caller; it has no state, and its static initialisation is
  // thread-safe.
  static const auto native = std::make_shared<const NativeMarkdown>();
  return native;
}

}  // namespace korvo::gui::github
