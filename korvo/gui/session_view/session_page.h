// korvo/gui/session_view/session_page.h — the agent session page drawn from its state: a header
// with Back, Fork and Continue, the session's title and a details line, then the conversation as
// a virtual list with one row per piece of a message or per tool call. The window hands over
// what the page reads of it (theme, sizes, the resume flag, machine and workspace names) and what
// its controls do, so the page knows nothing of the window.
//   return session_page::render(state, inputs);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/session_view/rich_text.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::session_page {

// A tool call's output shows at most this many lines.
inline constexpr std::size_t kToolOutputLines = 40;
// Header and rows share one centred column this much wider than the UI text size.
inline constexpr float kColumnWidthStep = 847;

// Sizes taken from the UI text size never go below 8 px.
inline float at_least_8px(float size) { return size < 8 ? 8 : size; }

struct PageInputs {
  style::Theme theme;
  float ui_size = 13;
  std::string terminal_font;
  bool resume_busy = false;                     // a Continue or Fork job runs
  std::vector<session_view::ScopeEntry> scope;  // names the session's machine
  std::string workspace_name;                   // of the session's folder; empty: no folder
  std::int64_t now = 0;                         // seconds since 1970
  RichTextRenderer rich_text = plain_rich_text;
  // What the controls do; each redraws the window. Fork and Continue are not called while busy.
  std::function<void()> on_back;
  std::function<void(bool fork)> on_resume;
  std::function<void(std::uint64_t item)> on_toggle_tool;
};

// The whole page; an empty element while no session is open.
korvo_ui::Element render(const session_view::SessionView& view, const PageInputs& inputs);
// Row `row` of the list; empty past the rows or the items (the list may count more).
korvo_ui::Element render_row(const session_view::SessionView& view, std::size_t row,
                             const PageInputs& inputs);
// A centred muted line above or in place of the list.
korvo_ui::Element notice(style::Rgba color, std::string text, float size);

// "Claude · Build box · app · main · updated 5m ago": agent, machine (none for this computer),
// workspace, branch, age; empty parts left out.
std::string details_line(const korvo_index::IndexedSession& session,
                         std::span<const session_view::ScopeEntry> scope,
                         std::string_view workspace_name, std::int64_t now);

// A tool output's shown lines: split at line feeds (CR LF as one), no line after a final feed.
std::vector<std::string_view> output_lines(std::string_view output);

}  // namespace korvo::gui::session_page
