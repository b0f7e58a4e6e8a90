// korvo/gui/home_paths.h — the text helpers that every page's labels go through: a path shown
// with "~" for the home folder, and a word with its first letter capitalised (by the full Unicode
// mapping, so "ß" becomes "SS").
//   std::string shown = abbreviate_home("/home/ann/src/app", "/home/ann/");  // "~/src/app"
#pragma once

#include <string>
#include <string_view>

namespace korvo::gui {

// `path` with the home folder `home` (trailing "/" ignored) written as "~": the home itself is
// "~", a path below it "~/" and the rest; anything else, or any path when `home` is empty or only
// slashes, is returned unchanged. A folder whose name merely begins with the home's name
// (/home/annex for /home/ann) is not below it.
std::string abbreviate_home(std::string_view path, std::string_view home);

// abbreviate_home against the environment's HOME (its bytes read as UTF-8, ill-formed ones
// replaced); the path unchanged when HOME is unset.
std::string abbreviate_home_path(std::string_view path);

// `text` with its first character replaced by its Unicode upper-case mapping (one to three
// characters); the rest of the bytes unchanged. "" stays "".
std::string capitalize_first(std::string_view text);

}  // namespace korvo::gui
