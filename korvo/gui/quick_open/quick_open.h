// korvo/gui/quick_open/quick_open.h — quick open's base measure and its recent files. `score` is
// a greedy, case-folding subsequence match that rewards word starts and runs of consecutive
// bytes; the recent files are the quick-open list's own `recent`, most recent first.
//   auto s = score("fb", "foo_bar");   // matched, 8
//   remember_recent(list, "/w/src/main.rs");
#pragma once

#include <cstdint>
#include <string_view>

namespace korvo::gui::text_input {
struct QuickOpenList;
}

namespace korvo::gui::quick_open {

// At most this many recent files are kept.
inline constexpr std::size_t kRecentLimit = 20;

struct Score {
  bool matched = false;
  std::uint32_t score = 0;  // meaningless when not matched
  friend bool operator==(const Score&, const Score&) = default;
};

// `query` (already lower case) against `candidate`, whose ASCII A–Z are folded before comparing.
// Per matched byte: 8 at a word start that continues a run, 4 at a word start (always at 0), 5
// continuing a run, else 1. A word start follows " ", "-", ".", "/" or "_", or is an upper-case
// letter after a lower-case one. No allocation.
Score score(std::string_view query, std::string_view candidate);

// `path` to the front of `list.recent` (any equal entry taken out first), at most kRecentLimit
// kept; counts one more change in `list.recent_changes`.
void remember_recent(text_input::QuickOpenList& list, std::string_view path);

}  // namespace korvo::gui::quick_open
