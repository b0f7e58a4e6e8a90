// korvo/gui/right_sidebar/history.h — the right sidebar's tabs and the back/forward history of
// the places visited in it. A place is a tab with what that tab showed (the changes view's
// selected file, the Files tab's open document), so stepping back returns to it as it was left.
//   history.push(left, entered);
//   if (auto place = history.step()) restore(*place);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui {

enum class RightSidebarTab : std::uint8_t { Changes, History, Files, Ports, Browser, Tolka };
inline constexpr std::size_t kRightSidebarTabCount = 6;

// The name the settings keep: "diff", "git", "files", "ports", "browser", "tolka".
std::string_view right_sidebar_tab_name(RightSidebarTab tab);
// "Changes", "History", "Files", "Ports", "Browser", "Tolka".
std::string_view right_sidebar_tab_label(RightSidebarTab tab);
// The tab a saved name restores: "git", "files", "ports" and "browser" name theirs; any other
// text, "diff" and "tolka" among them, gives Changes, so a window never opens on Tolka.
RightSidebarTab right_sidebar_tab_from_name(std::string_view name);

namespace right_sidebar {

// The changes view's selected file: its list section and path.
struct DiffFile {
  std::uint8_t section = 0;
  std::string path;
  friend bool operator==(const DiffFile&, const DiffFile&) = default;
};

// One place of the history. `diff_file` only on Changes, `doc_path` only on Files.
struct Location {
  RightSidebarTab tab = RightSidebarTab::Changes;
  std::optional<DiffFile> diff_file;
  std::optional<std::string> doc_path;
  friend bool operator==(const Location&, const Location&) = default;
};

// How many places the history keeps; the oldest go first.
inline constexpr std::size_t kHistoryPlaces = 64;

// Never empty: it starts at the place the window opens on. UI thread only.
class History {
 public:
  explicit History(Location start = {}) : entries_{std::move(start)} {}

  // The entry at the cursor becomes `left` (a return lands where the person left); unless
  // `entered` equals it, the entries after the cursor go, `entered` is appended (the oldest
  // dropped beyond 64) and becomes the cursor.
  void push(Location left, Location entered);
  // One step back or forward: the place there, or none at either end.
  std::optional<Location> step();
  std::optional<Location> step_forward();

  bool can_step() const { return index_ > 0; }
  bool can_step_forward() const { return index_ + 1 < entries_.size(); }
  const std::vector<Location>& entries() const { return entries_; }
  std::size_t index() const { return index_; }

 private:
  std::vector<Location> entries_;
  std::size_t index_ = 0;  // always < entries_.size()
};

// The Ports tab's title for `active` forwards: "Ports", "Ports · 1 forwarded",
// "Ports · {n} forwarded".
std::string ports_title(std::size_t active);

}  // namespace right_sidebar

// Which tab a window's right sidebar shows, and where it has been.
struct RightSidebarNav {
  RightSidebarTab tab = RightSidebarTab::Changes;
  right_sidebar::History history;
};

}  // namespace korvo::gui
