// korvo/gui/window/tab_bar/tab_strip.h — what the tab bar keeps between frames beside the tab list:
// the tab the person asked for last (shown as active before the daemon agrees), the tab last
// scrolled into view, the reorder slide, the order a local move holds against stale lists, and
// where each tab was last painted.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/tab_renumber.h"
#include "korvo_ui/handles.h"

namespace korvo::gui {

// The tab identities in their order before a local move, and when it was made: tab lists that
// still show that order are stale for a few seconds.
struct HeldTabOrder {
  std::vector<std::string> ids;
  std::chrono::steady_clock::time_point at{};
};

// Where each session tab was last painted (window coordinates, with the slide offset it was drawn
// with), by tab identity. Written by the tabs' position reporters, read by the next move.
using TabPositions = std::shared_ptr<std::map<std::string, TabPlace, std::less<>>>;

struct TabStrip {
  using Instant = std::chrono::steady_clock::time_point;

  std::optional<std::uint16_t> pending_tab_focus;
  Instant pending_tab_focus_at{};
  std::optional<std::uint16_t> revealed_tab;
  korvo_ui::ScrollHandle tab_scroll;
  // Slide start offsets by tab identity (logical px), easing to 0 from `tab_slide_started`.
  std::map<std::string, float, std::less<>> tab_slide_offsets;
  std::optional<Instant> tab_slide_started;
  std::optional<HeldTabOrder> held_tab_order;
  TabPositions tab_positions = std::make_shared<TabPositions::element_type>();
};

}  // namespace korvo::gui
