/*
 * Looks for a metadata block at the very top of a document, fenced by "---" for YAML or "+++" for
 * TOML. The first line picks the fence, and the next line with the same fence closes the block;
 * without one there is no front matter.
 */
#include "korvo/gui/markdown/internal/front_matter.h"

#include <string_view>

namespace korvo::gui::markdown::internal {
namespace {

// A fence line: the three characters, then at most spaces and tabs.
bool is_fence(std::string_view line, std::string_view fence) {
  if (!line.starts_with(fence)) return false;
  // "--- " is a fence, "----" is not.
  return line.find_first_not_of(" \t", fence.size()) == std::string_view::npos;
}

}  // namespace

std::optional<MdNode> find_front_matter(std::span<const SourceLine> lines) {
  if (lines.empty()) return std::nullopt;
  std::string_view fence;
  MdKind kind;
  if (is_fence(lines[0].content, "---")) {
    fence = "---";
    kind = MdKind::Yaml;
  } else if (is_fence(lines[0].content, "+++")) {
    fence = "+++";
    kind = MdKind::Toml;
  } else {
    return std::nullopt;
  }
  for (std::size_t close = 1; close < lines.size(); ++close) {
    if (!is_fence(lines[close].content, fence)) continue;
    MdNode node;
    node.kind = kind;
    for (std::size_t n = 1; n < close; ++n) {
      if (n > 1) node.value += '\n';
      node.value += lines[n].content;
    }
    const auto last = static_cast<std::uint32_t>(close + 1);
    // The lines "---", "a: 1", "---" give the value "a: 1" and a position from 1:1 to 3:4, one
    // past the last byte.
    node.position = MdPosition{
        {1, 1}, {last, static_cast<std::uint32_t>(lines[close].content.size() + 1)}};
    return node;
  }
  return std::nullopt;
}

}  // namespace korvo::gui::markdown::internal
