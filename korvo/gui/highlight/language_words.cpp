// korvo/gui/highlight/language_words.cpp — Markdown paths and canonical language keys.
#include "korvo/gui/highlight/language_words.h"

#include <algorithm>

namespace korvo::gui::highlight {

namespace {

// Bytes outside A to Z pass through unchanged, so UTF-8 sequences stay intact and the locale plays
// no part.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::string_view kScriptWords[] = {"ts",  "tsx", "jsx", "mjs",
                                             "cjs", "mts", "cts", "typescript"};
constexpr std::string_view kJsonWords[] = {"jsonc", "json5"};

}  // namespace

bool equals_ascii_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has, and would run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower_ascii(x) == lower_ascii(y);
         });
}

std::string canonical_extension(std::string_view word) {
  const auto is = [word](std::string_view w) { return equals_ascii_case(w, word); };
  if (std::ranges::any_of(kScriptWords, is)) return "js";
  if (std::ranges::any_of(kJsonWords, is)) return "json";
  return std::string(word);
}

bool is_markdown_path(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // An empty name, as from "docs/", has no dot and ends here too. With "x.md.bak" the last dot
  // counts, so the extension is "bak".
  if (dot == std::string_view::npos || dot == 0) return false;
  // For "file." the substring starts exactly at the end, which is allowed and gives an empty
  // extension that matches nothing.
  const std::string_view extension = name.substr(dot + 1);
  return std::ranges::any_of(kMarkdownExtensions, [extension](std::string_view m) {
    return equals_ascii_case(m, extension);
  });
}

bool is_mdx_path(std::string_view path) {
  // The Markdown test also turns away "docs/.mdx", which the suffix comparison alone would accept.
  return is_markdown_path(path) && path.size() >= 4 &&
         equals_ascii_case(path.substr(path.size() - 4), ".mdx");
}

}  // namespace korvo::gui::highlight
