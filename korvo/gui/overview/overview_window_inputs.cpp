// korvo/gui/overview/overview_window_inputs.cpp — the overview's inputs and parts filled from the
// window, and its commands run on it.
#include "korvo/gui/overview/overview_window_inputs.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <variant>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/overview/overview_actions.h"
#include "korvo/gui/overview/overview_agents.h"
#include "korvo/gui/overview/overview_lists.h"
#include "korvo/gui/overview/overview_page.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_reply_actions.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/text_input/form_field.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::overview {
namespace {

std::int64_t wall_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<std::string> endpoint_of(const std::string& machine) {
  if (machine == kLocalEndpoint) return std::nullopt;
  return machine;
}

std::vector<WorkspaceRow> rows_of(const KorvoView& v,
                                  const std::vector<settings::SavedWorkspace>& entries) {
  std::vector<WorkspaceRow> rows;
  rows.reserve(entries.size());
  for (const auto& entry : entries) rows.push_back(workspace_row(v, entry));
  return rows;
}

void run_command(KorvoView& v, korvo_ui::Context& cx, const OverviewCommand& command) {
  std::visit(
      korvo_client::Overloaded{
          [&](const ClosePressed&) { close_overview(v, cx); },
          [&](const WorkspaceOpened& c) { open_workspace(v, cx, c.workspace); },
          [&](const SearchOpened&) { open_search(v, cx); },
          [&](const SessionOpened& c) { open_session(v, cx, c.session); },
          [&](const AgentPicked& c) { on_agent_row_click(v, cx, c.entry, c.replies); },
          [&](const ReplyFieldPressed&) { v.pages.get<OverviewPage>().reply.input_focused = true; },
          [&](const ReplySent&) { send_overview_reply(v, cx); },
          [&](const ReplyStopped&) { stop_overview_agent(v, cx); },
          [&](const ReplyOpened&) { open_reply_target(v, cx); },
          [&](const ChatOpened& c) { open_chat(v, cx, c.thread); },
          [&](const GithubItemOpened& c) {
            // The GitHub page shows the item alone in its navigation and loads it.
            close_transient_ui(v);
            calls::github_navigate(v, cx, c.route);
            cx.notify();
          },
      },
      command);
}

}  // namespace

WorkspaceRow workspace_row(const KorvoView& v, const settings::SavedWorkspace& entry) {
  std::optional<std::string> machine_label;
  if (entry.endpoint != kLocalEndpoint) machine_label = endpoint_label(v.machines, entry.endpoint);
  return {entry, std::move(machine_label),
          session_display_name(v, endpoint_of(entry.endpoint), entry.path)};
}

OverviewInputs overview_inputs(KorvoView& v, const PageArea& area) {
  const settings::Settings& s = v.settings;
  const OverviewPage& page = v.pages.get<OverviewPage>();
  const bool github_shown = github_gate(s.github, s.github_repositories, v.github);
  const std::string here = endpoint_key(v.endpoint);
  std::vector<std::string> places;
  places.reserve(page.sessions.size());
  for (const auto& session : page.sessions) {
    places.push_back(session.cwd.empty()
                         ? std::string()
                         : session_display_name(v, endpoint_of(session.machine), session.cwd));
  }
  return {
      .look = {v.theme, s.ui_font_size},
      .now = wall_seconds(),
      .page = page,
      .own_name = v.chat_social ? v.chat_social->own_name : std::string(),
      .working = static_cast<std::size_t>(std::ranges::count_if(
          v.lists.agents, [](const auto& agent) { return agent.status == kWorkingState; })),
      .pulls = github_shown ? std::optional(page.pulls.size()) : std::nullopt,
      .home_notice = v.pages.get<HomeState>().notice,
      .chat = v.chat_social.get(),
      .pins = rows_of(v, shown_pins(s.pinned_workspaces, here)),
      .recents = rows_of(v, shown_recents(s.recent_workspaces, s.pinned_workspaces, here)),
      .index_agents = s.index_agents,
      .index_update_running = v.pages.get<search::SearchPage>().index_update_running,
      .session_places = std::move(places),
      .agents = overview_agent_entries(v),
      .code_family = terminal_font_family(s),
      .github_shown = github_shown,
      .github = v.github,
      .width = area.width,
      .height = area.height,
      .on =
          [self = v.self](OverviewCommand command, korvo_ui::EventContext&) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
          },
  };
}

ReplyField reply_field(KorvoView& v, korvo_ui::Window& window) {
  return [&v, &window] {
    style::Appearance appearance;
    appearance.ui_font_family = v.settings.ui_font;
    const OverviewLook look{v.theme, v.settings.ui_font_size};
    return text_input::render_field(v.pages.get<OverviewWindow>().overview_reply, window,
                                    "korvo-overview-reply", true, v.theme, korvo_ui::TextStyle{},
                                    style::system_font_name(appearance), look.size(2));
  };
}

korvo_ui::Element render_overview_page(KorvoView& v, korvo_ui::Window& window,
                                       const PageArea& area) {
  const auto& session = v.pages.get<session_view::SessionView>();
  if (session.is_open() && session.origin == session_view::PageOrigin::Home) {
    return session_view::render_in_window(v, window);
  }
  const OverviewInputs in = overview_inputs(v, area);
  OverviewSlots parts{.composer = calls::render_home_composer(v, window),
                      .reply_field = reply_field(v, window)};
  return render_overview_content(in, std::move(parts));
}

}  // namespace korvo::gui::overview
