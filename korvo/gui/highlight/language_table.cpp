// korvo/gui/highlight/language_table.cpp — grammar lookups by path and by language word, and the
// known text files.
#include "korvo/gui/highlight/language_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "korvo/gui/highlight/textmate/syntax_set.h"
#include "korvo_protocol/utf8.h"

namespace korvo::gui::highlight {

namespace {

// Files that are text whatever grammars the set holds.
constexpr std::array<std::string_view, 17> kKnownTextNames = {
    "toml",      "lock",          "env",          "ini",        "cfg",    "conf",
    "gitignore", "gitattributes", "editorconfig", "kt",         "swift",  "vue",
    "svelte",    "astro",         "zig",          "Dockerfile", "LICENSE"};

// The last normal component of `path`: trailing separators and "." components are passed over;
// a path that ends in ".." or is only a root has none.
std::optional<std::string_view> file_name_of(std::string_view path) {
  for (;;) {
    while (path.ends_with('/')) path.remove_suffix(1);
    if (path == ".") return std::nullopt;
    if (!path.ends_with("/.")) break;
    path.remove_suffix(2);
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "..") return std::nullopt;
  return name;
}

// The text after the last "." of a file name, unless that dot is the name's first character.
std::optional<std::string_view> extension_of(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

bool is_utf8(std::string_view s) { return korvo_protocol::is_valid_utf8(s); }

bool is_known_text_name(std::string_view word) {
  while (word.starts_with('.')) word.remove_prefix(1);
  return std::ranges::any_of(
      kKnownTextNames, [word](std::string_view known) { return equals_ascii_case(known, word); });
}

}  // namespace

const Syntax* syntax_for_path(const textmate::SyntaxSet& set, const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (is_markdown_path(text)) return set.find_by_extension("md");
  const auto name = file_name_of(text);
  if (!name) return nullptr;
  if (const auto extension = extension_of(*name); extension && is_utf8(*extension)) {
    if (const Syntax* s = set.find_by_extension(canonical_extension(*extension))) return s;
  }
  return is_utf8(*name) ? set.find_by_extension(*name) : nullptr;
}

const Syntax* syntax_for_path(const std::filesystem::path& path) {
  return syntax_for_path(textmate::default_syntax_set(), path);
}

const Syntax* syntax_for_token(const textmate::SyntaxSet& set, std::string_view word) {
  const std::string key = canonical_extension(word);
  if (const Syntax* s = set.find_by_extension(key)) return s;
  return set.find_by_name(key);
}

const Syntax* syntax_for_token(std::string_view word) {
  return syntax_for_token(textmate::default_syntax_set(), word);
}

bool is_known_text_path(const textmate::SyntaxSet& set, const std::filesystem::path& path) {
  const std::string& text = path.native();
  if (is_markdown_path(text)) return true;
  if (syntax_for_path(set, path) != nullptr) return true;
  const auto name = file_name_of(text);
  if (!name) return false;
  if (const auto extension = extension_of(*name);
      extension && is_utf8(*extension) && is_known_text_name(*extension)) {
    return true;
  }
  return is_utf8(*name) && is_known_text_name(*name);
}

bool is_known_text_path(const std::filesystem::path& path) {
  return is_known_text_path(textmate::default_syntax_set(), path);
}

}  // namespace korvo::gui::highlight
