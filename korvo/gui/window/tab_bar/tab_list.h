// korvo/gui/window/tab_bar/tab_list.h — the session's tabs as the window keeps them: the pump's
// intake of the agent feed's snapshots (tab lists held back while a local move is fresher than the
// daemon), and the tab operations of the strip: focusing a tab at once, moving one onto another
// with the slide that carries the displaced tabs, and closing one. UI thread; the daemon is asked
// through the feed's command thread.
//   move_tab(view, 1, 3, cx);  // "tab.move" 1 to 3; the strip shows the new order at once
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "korvo_client/control_layout.h"
#include "korvo_client/messages.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;
struct HeldTabOrder;
struct TabStrip;

// How long a clicked tab shows as active against the daemon's own flag (whole seconds below 4),
// and how long a local move holds its order against tab lists that still show the old one (whole
// seconds up to 3).
inline constexpr std::chrono::seconds kPendingTabFocus{4};
inline constexpr std::chrono::seconds kHeldTabOrder{3};

// The session's first active workspace: the one whose tabs the strip shows and whose agents
// follow a tab move. None before the daemon named one.
const korvo_client::ShellWorkspace* active_workspace(const KorvoView& view);
// The window's current tab has a folder, which the Changes and History tabs show.
bool current_tab_has_folder(const KorvoView& view);

// Step 19: takes every snapshot waiting in the shown session's feed, in order: its agents and
// bars replace the window's, and its tabs too, except a list that repeats the held order (same
// identities, same order) while that is at most 3 whole seconds old; any other list, or the first
// after that time, drops the hold. True when a snapshot was taken.
bool take_feed_snapshots(KorvoView& view, korvo_ui::Context& cx);
// Whether `tabs` is a stale list under `held` at `now` (the rule of take_feed_snapshots).
bool held_against(const std::optional<HeldTabOrder>& held,
                  std::span<const korvo_client::control::Tab> tabs,
                  std::chrono::steady_clock::time_point now);

// The tab the person asked for last, while it still counts (less than 4 whole seconds old, or
// asked for at a time the clock has not reached): it shows as active instead of the daemon's.
std::optional<std::uint16_t> pending_tab_focus(const TabStrip& strip,
                                               std::chrono::steady_clock::time_point now);
// Where a slid tab is drawn relative to its place: b·e^(−8t)·(cos 9t + (8/9)·sin 9t) with b its
// start offset and t the slide's progress over 0.34 s, 0 without a slide or once it ended.
float tab_slide_offset(const TabStrip& strip, std::string_view tab_id,
                       std::chrono::steady_clock::time_point now);

// Brings into view the tab asked for while that still counts, else the daemon's active one: the
// strip's scroll handle is asked once per newly revealed tab (child index + 1, past the glide).
void reveal_tab(TabStrip& strip, std::span<const korvo_client::control::Tab> tabs,
                std::chrono::steady_clock::time_point now);

// A single click on tab `tab`: when the window has it, the transient pages close, the tab shows
// as active at once and the feed is asked to focus it.
void focus_tab(KorvoView& view, korvo_ui::Context& cx, std::uint16_t tab);
// Moves tab `from` to `to`'s place at once: every tab number the window holds follows (the tabs,
// the pending focus, the active workspace's agents), the displaced tabs slide from where they
// were drawn, and the feed is asked for the same move. Equal or unknown numbers change nothing.
void move_tab(KorvoView& view, korvo_ui::Context& cx, std::uint16_t from, std::uint16_t to);
// Asks the feed to close `tab`; the only tab is refused with "Can't close the last tab".
void close_tab(KorvoView& view, korvo_ui::Context& cx, std::uint16_t tab);

}  // namespace korvo::gui
