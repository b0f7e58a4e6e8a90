// korvo/gui/overview/overview_lists.h — what the overview derives from the window's state on every
// render: its heading and summary line, whether the GitHub column shows, the pinned and recent
// workspaces of the window's machine, the chat block's newest line and the agents' open work.
// Pure: the render passes the state in and draws what comes back.
//   const auto pins = shown_pins(settings.pinned_workspaces, endpoint_key(view.endpoint));
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/tolka_chat/chat_thread.h"
#include "korvo/ui_state.h"

namespace korvo::gui {
struct ChatSocial;
struct GithubState;
namespace session_view {
struct ChatSummary;
}  // namespace session_view
}  // namespace korvo::gui

namespace korvo::gui::overview {

// "Welcome back, " and `own_name` without its surrounding white space; "Welcome back" when
// nothing is left of it.
std::string overview_heading(std::string_view own_name);

// "1 agent working", "2 agents working", then (when `pulls` is given and above 0) "1 open pull
// request" or "m open pull requests", joined with " · "; with neither part "All quiet. Open a
// workspace to start something.".
std::string overview_summary(std::size_t working, std::optional<std::size_t> pulls);

// The GitHub column shows and its pull requests count: `github` and `repositories` are on, and
// `gh` is not known to be missing.
bool github_gate(bool github, bool repositories, const GithubState& state);

// The pinned workspaces of `endpoint` ("local" or a machine's name), in settings order.
std::vector<settings::SavedWorkspace> shown_pins(std::span<const settings::SavedWorkspace> pinned,
                                                 std::string_view endpoint);
// The recent workspaces of `endpoint` that match no pinned one (SavedWorkspace::matches).
std::vector<settings::SavedWorkspace> shown_recents(
    std::span<const settings::SavedWorkspace> recent,
    std::span<const settings::SavedWorkspace> pinned, std::string_view endpoint);

// The chat block shows: the chat runs and one of its agent, contact, channel or request lists
// holds a row.
bool chat_block_shown(const ChatSocial* social);

// The newest chat line as LATEST FROM TOLKA draws it.
struct LatestLine {
  tolka_chat::ChatThread thread;
  std::string name;
  std::string sender;
  std::string text;
  std::uint64_t at = 0;  // Unix seconds; 0: no time
  std::uint64_t unread = 0;
};
// The newest of `summaries` (none when empty), with its thread's unread count from `social`.
std::optional<LatestLine> latest_line(std::span<const session_view::ChatSummary> summaries,
                                      const ChatSocial& social);

// One open item of an agent's work board.
struct OpenWorkEntry {
  std::string agent;  // the agent row's display name
  std::string title;
  std::string state;
  std::string detail;             // waiting on, else next, else the owner; may be empty
  std::uint64_t updated_at = 0;   // milliseconds since 1970; 0: no time
  tolka_chat::ChatThread thread;  // the agent's conversation
};

// The OPEN WORK rows drawn at most; the rest are counted.
inline constexpr std::size_t kOpenWorkRows = 6;

// The open items of every agent row whose board was read and that has a conversation, row by row
// and in board order, then stably sorted so that "waiting" and "blocked" come first; none when no
// row contributes (the section is then left out).
std::optional<std::vector<OpenWorkEntry>> collect_open_work(const ChatSocial& social);

// The colour class of a work state's dot.
enum class WorkDot : std::uint8_t { Doing, Blocked, Waiting, Other };
WorkDot work_dot(std::string_view state);

// `parts` that are not empty, joined with " · ".
std::string join_meta(std::initializer_list<std::string_view> parts);

}  // namespace korvo::gui::overview
