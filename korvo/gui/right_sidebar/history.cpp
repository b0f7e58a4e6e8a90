// korvo/gui/right_sidebar/history.cpp — the right sidebar's tab names and its history.
#include "korvo/gui/right_sidebar/history.h"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace korvo::gui {
namespace {

struct TabNames {
  std::string_view key;
  std::string_view label;
};
constexpr std::array<TabNames, 6> kTabNames{{{"diff", "Changes"},
                                             {"git", "History"},
                                             {"files", "Files"},
                                             {"ports", "Ports"},
                                             {"browser", "Browser"},
                                             {"tolka", "Tolka"}}};

}  // namespace

std::string_view right_sidebar_tab_name(RightSidebarTab tab) {
  return kTabNames[static_cast<std::size_t>(tab)].key;
}

std::string_view right_sidebar_tab_label(RightSidebarTab tab) {
  return kTabNames[static_cast<std::size_t>(tab)].label;
}

RightSidebarTab right_sidebar_tab_from_name(std::string_view name) {
  if (name == "git") return RightSidebarTab::History;
  if (name == "files") return RightSidebarTab::Files;
  if (name == "ports") return RightSidebarTab::Ports;
  if (name == "browser") return RightSidebarTab::Browser;
  return RightSidebarTab::Changes;
}

namespace right_sidebar {

void History::push(Location left, Location entered) {
  const bool same = left == entered;
  entries_[index_] = std::move(left);
  if (same) return;
  entries_.resize(index_ + 1);
  entries_.push_back(std::move(entered));
  if (entries_.size() > kHistoryPlaces) entries_.erase(entries_.begin());
  index_ = entries_.size() - 1;
}

std::optional<Location> History::step() {
  if (!can_step()) return std::nullopt;
  return entries_[--index_];
}

std::optional<Location> History::step_forward() {
  if (!can_step_forward()) return std::nullopt;
  return entries_[++index_];
}

std::string ports_title(std::size_t active) {
  if (active == 0) return "Ports";
  return fmt::format("Ports · {} forwarded", active);
}

}  // namespace right_sidebar
}  // namespace korvo::gui
