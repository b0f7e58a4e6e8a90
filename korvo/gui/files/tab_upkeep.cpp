// korvo/gui/files/tab_upkeep.cpp — polling, refresh counters, machine sync, saving the folded
// sets and entry follow-ups.
#include "korvo/gui/files/tab_upkeep.h"

#include <string_view>

namespace korvo::gui::files {

using namespace std::chrono_literals;

Clock::duration tree_poll_interval(bool expanding, bool app_active) {
  if (expanding) return 120ms;
  return app_active ? Clock::duration(2s) : Clock::duration(10s);
}

bool tree_poll_due(const FilesTab& tab, Clock::time_point now, bool app_active) {
  if (tab.refreshes_pending > 0) return false;
  return !tab.last_refresh ||
         now - *tab.last_refresh >= tree_poll_interval(tab.expanding.has_value(), app_active);
}

std::uint32_t begin_refresh(FilesTab& tab, Clock::time_point now) {
  ++tab.refreshes_pending;
  tab.last_refresh = now;
  return ++tab.refresh_generation;
}

void end_refresh(FilesTab& tab) {
  if (tab.refreshes_pending > 0) --tab.refreshes_pending;
}

bool sync_machine(FilesTab& tab, const Machine& window) {
  if (tab.machine && *tab.machine == window) return false;
  tab.reset();
  tab.machine = window;
  return true;
}

std::optional<FoldedSettings> folded_to_save(FilesTab& tab, const FoldedSettings& stored) {
  if (!tab.folded_dirty) return std::nullopt;
  tab.folded_dirty = false;
  FoldedSettings now = tab.folded_for_settings();
  if (now == stored) return std::nullopt;
  return now;
}

namespace {

std::string parent_of(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(slash == 0 ? std::string_view("/") : path.substr(0, slash));
}

bool at_or_under(std::string_view doc, std::string_view path) {
  return doc == path ||
         (doc.starts_with(path) && doc.size() > path.size() && doc[path.size()] == '/');
}

}  // namespace

EntryFollowUp entry_follow_up(FilesTab& tab, EntryChange change, const std::string& path,
                              const std::string& old_path) {
  EntryFollowUp follow;
  switch (change) {
    case EntryChange::Created: {
      const std::string parent = parent_of(path);
      if (!tab.tree) break;
      for (const TreeRow& row : tab.tree->rows) {
        if (row.path != parent || !row.dir || row.expanded) continue;
        if (tab.folded.erase(parent) > 0) tab.folded_dirty = true;
        follow.refresh = RefreshExpand{parent};
        break;
      }
      break;
    }
    case EntryChange::Renamed:
      if (tab.doc) follow.load = moved_path(tab.doc->path, old_path, path);
      break;
    case EntryChange::Deleted:
      if (tab.doc && at_or_under(tab.doc->path, path)) tab.doc.reset();
      break;
  }
  return follow;
}

}  // namespace korvo::gui::files
