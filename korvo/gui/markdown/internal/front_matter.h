// korvo/gui/markdown/internal/front_matter.h — YAML ("---") or TOML ("+++") front matter: a
// fence on the first line, up to the same fence on a later line.
#pragma once

#include <optional>
#include <span>

#include "korvo/gui/markdown/internal/source_lines.h"
#include "korvo/gui/markdown/md_node.h"

namespace korvo::gui::markdown::internal {

// A Yaml or Toml node holding the lines between the fences, positioned from the opening fence to
// the end of the closing one; nullopt when the first line is no fence or the fence never closes.
std::optional<MdNode> find_front_matter(std::span<const SourceLine> lines);

}  // namespace korvo::gui::markdown::internal
