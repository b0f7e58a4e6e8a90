/*
 * Finds a display name for the desktop's default browser in two steps. A child process gives the
 * entry id, then the XDG application folders are searched in order for the entry of that name. The
 * text of the first one readable goes to desktop_entry_name, and the id itself serves as the name
 * if that yields nothing.
 */
#include "korvo/gui/browser/default_browser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

// A desktop entry is a few kilobytes; a bigger file is not one.
constexpr std::size_t kMaxEntryBytes = 1 << 16;
// Bounds what xdg-settings may print; the child is killed if it goes over.
constexpr std::size_t kMaxIdBytes = 4096;

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' ||
                        s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// Where the desktop looks for entries, most personal first (the XDG base directory rules).
std::vector<std::filesystem::path> application_dirs() {
  std::vector<std::filesystem::path> dirs;
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A variable that is set but empty counts as unset, here and for XDG_DATA_DIRS.
  if (data_home && *data_home) {
    dirs.emplace_back(std::filesystem::path(data_home) / "applications");
  } else if (home && *home) {
    dirs.emplace_back(std::filesystem::path(home) / ".local/share/applications");
  }
  const char* data_dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view rest = data_dirs && *data_dirs ? data_dirs : "/usr/local/share:/usr/share";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    // Without a colon, find gives npos and substr takes the whole rest, which is the last folder.
    const std::string_view dir = rest.substr(0, colon);
    // An empty item, as in "/a::/b", would otherwise become the relative path "applications".
    if (!dir.empty()) dirs.emplace_back(std::filesystem::path(std::string(dir)) / "applications");
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return dirs;
}

// Reads at most kMaxEntryBytes and ignores the rest. A shorter file ends the read early, and
// gcount then gives the real length.
std::optional<std::string> read_entry(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxEntryBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

std::optional<std::string> desktop_entry_name(std::string_view entry_text) {
  bool in_entry_group = false;
  std::istringstream lines{std::string(entry_text)};
  for (std::string raw; std::getline(lines, raw);) {
    const std::string_view line = trim_ascii(raw);
    if (line.starts_with('[')) {
      // Any other header switches the flag off again, so the Name of an action group is not taken
      // for the browser's.
      in_entry_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_entry_group || !line.starts_with("Name")) continue;
    // Spaces around the equals sign are allowed: "Name = X" leaves "= X" here, while "Name[de]=X"
    // leaves "[de]=X" and is passed over.
    std::string_view rest = trim_ascii(line.substr(4));
    if (!rest.starts_with('=')) continue;  // Name[de]=, or a longer key
    const std::string_view name = trim_ascii(rest.substr(1));
    // The first plain Name decides, even when empty; later lines are not tried.
    if (name.empty()) return std::nullopt;
    return korvo_client::unicode::from_utf8_lossy(name);
  }
  return std::nullopt;
}

std::optional<std::string> lookup_default_browser_name() {
  korvo_client::child_process::RunOptions options;
  options.output_limit = kMaxIdBytes;
  options.overflow = korvo_client::child_process::Overflow::Kill;
  auto done = korvo_client::child_process::run(
      korvo_client::Command("xdg-settings").arg("get").arg("default-web-browser"), options);
  if (!done || !done->success()) return std::nullopt;
  const std::string id{trim_ascii(done->stdout_bytes)};
  // An id is a file name; anything that could reach outside the folders is not one.
  if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") {
    return std::nullopt;
  }
  for (const auto& dir : application_dirs()) {
    if (auto text = read_entry(dir / id)) {
      if (auto name = desktop_entry_name(*text)) return name;
      // The first folder that has the entry wins. If that entry has no name, the search stops
      // rather than take one from a less personal folder.
      break;
    }
  }
  std::string_view bare = id;
  // Eight is the length of ".desktop": "bare.desktop" becomes "bare", and an id that is only the
  // suffix leaves nothing to show.
  if (bare.ends_with(".desktop")) bare.remove_suffix(8);
  if (bare.empty()) return std::nullopt;
  return korvo_client::unicode::from_utf8_lossy(bare);
}

}  // namespace korvo::gui::browser
