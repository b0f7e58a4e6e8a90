// korvo/gui/text_input/internal/markdown_path.h — whether a field shows a Markdown document,
// which switches its typing rules (list continuation, no paired double quotes).
#pragma once

#include <string_view>

namespace korvo::gui::text_input::internal {

// True when the extension after the last "." of the last path component, ASCII-lowercased, is
// "md", "mkd", "mdx", "mdown" or "markdown".
bool is_markdown_path(std::string_view path);

}  // namespace korvo::gui::text_input::internal
