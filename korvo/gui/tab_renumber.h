// korvo/gui/tab_renumber.h — the pure half of dragging a session tab onto another: the rule that
// renumbers every tab number the window holds (tabs, a pending focus, the panes of the active
// workspace) and the slide that carries each displaced tab from where it was drawn to its new
// place, so that the strip reorders at once instead of waiting for the daemon.
//   for (auto& tab : tabs) tab.tab = renumber_tab(tab.tab, from, to);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvo::gui {

// How long a displaced tab takes to slide into its new place.
inline constexpr std::chrono::milliseconds kTabSlideTime{340};
// A tab that moves less than this on screen gets no slide: it would only shimmer.
inline constexpr float kTabSlideMinimum = 0.5f;

// The number tab `n` has after the tab numbered `from` moved to `to`: `from` becomes `to`, the
// numbers between shift by one towards the gap, the rest keep theirs. `from == to` changes
// nothing.
std::uint16_t renumber_tab(std::uint16_t n, std::uint16_t from, std::uint16_t to);

// Where the strip last drew a tab: its left edge (slide included), the slide offset it was drawn
// with, and its width, in logical pixels.
struct TabPlace {
  float left = 0;
  float offset = 0;
  float width = 0;
};

// The slide offsets after a move. `before` holds every tab's place in the strip's order before
// the move; `order_after[k]` is the index into `before` of the tab that now stands at position k.
// The new places are laid out from the first tab's old left edge with the old gap between tabs
// (both without slide offsets); each tab gets (drawn left − new left) when that is at least
// 0.5 px either way, else none. The result is indexed like `before`.
std::vector<std::optional<float>> tab_slide_offsets(std::span<const TabPlace> before,
                                                    std::span<const std::size_t> order_after);

}  // namespace korvo::gui
