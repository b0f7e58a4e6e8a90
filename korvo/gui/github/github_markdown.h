// korvo/gui/github/github_markdown.h — how the GitHub page parses and draws the Markdown of a
// pull request's or issue's description and comments: one interface, so that the page parses
// each body once when its detail arrives and draws the kept blocks on every redraw, and so that a
// test can count the parses. The page's record holds the native one.
//   page.docs.push_back(page.markdown->parse(detail.body));
//   column.child(page.markdown->draw(block, look));
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "korvo/gui/markdown/parse.h"
#include "korvo_ui/element.h"

namespace korvo::gui::markdown {
struct MarkdownLook;
}  // namespace korvo::gui::markdown

namespace korvo::gui::github {

// One parsed body: its top-level blocks.
using MarkdownDoc = std::vector<markdown::MdBlock>;

class MarkdownBodies {
 public:
  virtual ~MarkdownBodies() = default;
  // GitHub Markdown (no MDX). Thematic breaks nested in other blocks are left out here, so that
  // no rule is ever drawn; top-level ones stay blocks, which the page skips.
  virtual MarkdownDoc parse(std::string_view text) const = 0;
  // One top-level block.
  virtual korvo_ui::Element draw(const markdown::MdBlock& block,
                                 const markdown::MarkdownLook& look) const = 0;
};

// markdown::parse_markdown and markdown::render_cached, without a text selection.
std::shared_ptr<const MarkdownBodies> native_markdown();

}  // namespace korvo::gui::github
