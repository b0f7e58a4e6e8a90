// korvo/gui/text_input/internal/markdown_path.cpp — the Markdown extensions.
#include "korvo/gui/text_input/internal/markdown_path.h"

#include <array>
#include <cctype>
#include <string>

namespace korvo::gui::text_input::internal {

bool is_markdown_path(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  // A bare ".md" counts as having the extension "md", while a name ending in a dot gives an empty
  // one that matches nothing.
  std::string ext(name.substr(dot + 1));
  // std::tolower is undefined for negative values other than EOF, so bytes of non-ASCII names are
  // cast first.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::array<std::string_view, 5> kMarkdown = {"md", "mkd", "mdx", "mdown", "markdown"};
  for (std::string_view m : kMarkdown) {
    if (ext == m) return true;
  }
  return false;
}

}  // namespace korvo::gui::text_input::internal
