/*
 * Turns the window's state into the values the overview draws, keeping nothing between calls. The
 * workspace lists are filtered by exact endpoint, and recents are then checked against the pins.
 * On the chat side, the newest summary becomes a thread, and that thread is looked up in the
 * social snapshot for its unread count. Open work is flattened out of the agent rows and
 * partitioned by state. An absent optional means the part is not drawn, which callers must keep
 * apart from an empty list.
 */
#include "korvo/gui/overview/overview_lists.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::overview {
namespace {

using tolka_chat::ChatThread;

bool comes_first(std::string_view state) { return state == "waiting" || state == "blocked"; }

std::string count_of(std::size_t n, std::string_view one, std::string_view many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

// Contact and channel threads leave the conversation empty, so the id alone tells two of them
// apart; an agent thread needs both ids.
ChatThread thread_of(const session_view::ChatSummary& summary) {
  using Kind = session_view::ChatSummary::Kind;
  switch (summary.kind) {
    case Kind::Person:
      return {ChatThread::Kind::Contact, summary.id, {}};
    case Kind::Channel:
      return {ChatThread::Kind::Channel, summary.id, {}};
    case Kind::Agent:
      return {ChatThread::Kind::Agent, summary.id, summary.conversation};
  }
  // Reached only when `kind` holds none of the enumerators. The switch has no default, so a
  // compiler can warn when a new kind is not handled.
  return {};
}

// A linear search by id within the list for the thread's kind. A thread whose row is gone counts
// as 0 unread, as does an agent thread.
std::uint64_t unread_of(const ChatThread& thread, const ChatSocial& social) {
  switch (thread.kind) {
    case ChatThread::Kind::Contact:
      for (const auto& row : social.contacts) {
        if (row.contact.id == thread.name) return row.unread;
      }
      return 0;
    case ChatThread::Kind::Channel:
      for (const auto& row : social.channel_rows) {
        if (row.channel.id == thread.name) return row.unread;
      }
      return 0;
    case ChatThread::Kind::Agent:
      return 0;
  }
  return 0;
}

}  // namespace

std::string overview_heading(std::string_view own_name) {
  const std::string_view name = korvo_client::unicode::trim_white_space(own_name);
  if (name.empty()) return "Welcome back";
  return fmt::format("Welcome back, {}", name);
}

std::string overview_summary(std::size_t working, std::optional<std::size_t> pulls) {
  std::string line;
  if (working > 0) line = count_of(working, "agent working", "agents working");
  // An absent count and a count of 0 read the same. The separator needs a first part: 0 agents and
  // 4 pulls give "4 open pull requests" alone.
  if (pulls && *pulls > 0) {
    if (!line.empty()) line += " · ";
    line += count_of(*pulls, "open pull request", "open pull requests");
  }
  return line.empty() ? "All quiet. Open a workspace to start something." : line;
}

bool github_gate(bool github, bool repositories, const GithubState& state) {
  // `gh_missing` counts only together with the Advice status; advice for another reason keeps the
  // gate open.
  const bool missing = state.status == GithubAccountStatus::Advice && state.gh_missing;
  return github && repositories && !missing;
}

std::vector<settings::SavedWorkspace> shown_pins(std::span<const settings::SavedWorkspace> pinned,
                                                 std::string_view endpoint) {
  std::vector<settings::SavedWorkspace> out;
  for (const auto& entry : pinned) {
    if (entry.endpoint == endpoint) out.push_back(entry);
  }
  return out;
}

std::vector<settings::SavedWorkspace> shown_recents(
    std::span<const settings::SavedWorkspace> recent,
    std::span<const settings::SavedWorkspace> pinned, std::string_view endpoint) {
  std::vector<settings::SavedWorkspace> out;
  for (const auto& entry : recent) {
    if (entry.endpoint != endpoint) continue;
    // The session takes part in the match, so the same path under another session stays in the
    // list.
    const bool is_pinned = std::ranges::any_of(pinned, [&](const settings::SavedWorkspace& pin) {
      return pin.matches(entry.session, entry.endpoint, entry.path);
    });
    if (!is_pinned) out.push_back(entry);
  }
  return out;
}

bool chat_block_shown(const ChatSocial* social) {
  return social != nullptr && social->ready &&
         !(social->agents.empty() && social->contacts.empty() && social->channel_rows.empty() &&
           social->request_rows.empty());
}

std::optional<LatestLine> latest_line(std::span<const session_view::ChatSummary> summaries,
                                      const ChatSocial& social) {
  if (summaries.empty()) return std::nullopt;
  // The check above keeps an empty span away from this call, which has to name one element.
  const session_view::ChatSummary& newest = session_view::latest_summary(summaries);
  LatestLine line{thread_of(newest), newest.title, newest.author, newest.text, newest.at, 0};
  line.unread = unread_of(line.thread, social);
  return line;
}

std::optional<std::vector<OpenWorkEntry>> collect_open_work(const ChatSocial& social) {
  bool contributes = false;
  std::vector<OpenWorkEntry> entries;
  for (const auto& row : social.agents) {
    if (!row.work || row.agents.empty()) continue;
    // Set before the items are read, so a board with no open item yields an empty list instead of
    // none.
    contributes = true;
    const std::string agent = chat_rows::display_name(row);
    // The guard above makes front() valid; the row's first agent is the conversation opened.
    const ChatThread thread{ChatThread::Kind::Agent, row.id, row.agents.front().id};
    for (const auto& item : row.work->open) {
      // The branches are all string fields of `item`, so the reference binds without a copy.
      const std::string& detail = !item.waiting_on.empty() ? item.waiting_on
                                  : !item.next.empty()     ? item.next
                                                           : item.owner;
      entries.push_back({agent, item.title, item.state, detail, item.updated_at, thread});
    }
  }
  if (!contributes) return std::nullopt;
  std::stable_partition(entries.begin(), entries.end(),
                        [](const OpenWorkEntry& e) { return comes_first(e.state); });
  return entries;
}

WorkDot work_dot(std::string_view state) {
  if (state == "doing") return WorkDot::Doing;
  if (state == "blocked") return WorkDot::Blocked;
  if (state == "waiting") return WorkDot::Waiting;
  return WorkDot::Other;
}

std::string join_meta(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += " · ";
    out += part;
  }
  return out;
}

}  // namespace korvo::gui::overview
