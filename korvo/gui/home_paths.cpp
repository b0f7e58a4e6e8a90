// korvo/gui/home_paths.cpp — home-folder abbreviation and first-letter capitalisation.
#include "korvo/gui/home_paths.h"

#include <cstdlib>

#include "korvo_client/unicode.h"

namespace korvo::gui {

std::string abbreviate_home(std::string_view path, std::string_view home) {
  while (!home.empty() && home.back() == '/') home.remove_suffix(1);
  if (home.empty()) return std::string(path);
  if (path == home) return "~";
  if (path.size() > home.size() && path.starts_with(home) && path[home.size()] == '/') {
    return "~/" + std::string(path.substr(home.size() + 1));
  }
  return std::string(path);
}

std::string abbreviate_home_path(std::string_view path) {
  // std::getenv is read on the UI thread only, where nothing sets the environment.
  const char* home = std::getenv("HOME");
  if (home == nullptr) return std::string(path);
  return abbreviate_home(path, korvo_client::unicode::from_utf8_lossy(home));
}

std::string capitalize_first(std::string_view text) {
  return korvo_client::unicode::upper_first(text);
}

}  // namespace korvo::gui
