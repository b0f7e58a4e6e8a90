#include "korvo/gui/overview/overview_sections.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/overview/overview_actions.h"
#include "korvo/gui/overview/overview_lists.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using settings::SavedWorkspace;
using style::to_hsla;
using text_input::relative_age;

constexpr float kRowIcon = 14;
constexpr float kAgentIcon = 12;
constexpr std::size_t kIdleRows = 8;

std::optional<std::string> endpoint_of(const std::string& machine) {
  if (machine == kLocalEndpoint) return std::nullopt;
  return machine;
}

Element icon_element(std::string_view name) { return style::icon(name); }

Element agent_row(KorvoView& v, const OverviewLook& look, std::string id,
                  const korvo_client::control::AgentInfo& agent, bool working) {
  const std::string title = !agent.name.empty() ? agent.name : agent.agent;
  const std::string detail = agent.agent_session_title.value_or(agent.workspace_name);
  const std::string status = korvo_client::unicode::upper_first(agent.status);
  Element row =
      div()
          .id(std::move(id))
          .flex()
          .flex_row()
          .items_center()
          .gap(px(8))
          .px(px(8))
          .py(px(4))
          .child(div().size(px(8)).flex_shrink_0().rounded_full().bg(
              working ? to_hsla(look.theme.accent) : to_hsla(look.theme.muted)))
          .child(style::svg_element(style::brand_mark(agent.agent))
                     .size(px(kAgentIcon))
                     .flex_shrink_0()
                     .text_color(to_hsla(look.theme.panel_fg)))
          .child(div()
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_w_0()
                     .gap(px(2))
                     .child(div()
                                .truncate()
                                .text_size(px(look.size(0)))
                                .font_weight(500)
                                .text_color(to_hsla(look.theme.panel_fg))
                                .child(korvo_ui::text(title)))
                     .child(div()
                                .truncate()
                                .text_size(px(look.size(-2)))
                                .text_color(to_hsla(look.theme.muted))
                                .child(korvo_ui::text(
                                    detail.empty() ? status
                                                   : fmt::format("{} · {}", status, detail)))));
  if (working) {
    row.cursor_pointer().on_click(
        view_click(v.self, [pane = agent.pane](KorvoView& view, korvo_ui::Context& cx) {
          open_overview_session(view, cx, view.endpoint, pane);
        }));
  }
  return row;
}

}  // namespace

Element render_overview_workspace_row(KorvoView& v, const OverviewLook& look, std::string id,
                                      const SavedWorkspace& workspace) {
  std::optional<std::string> machine_label;
  if (workspace.endpoint != kLocalEndpoint) {
    machine_label = endpoint_label(v.machines, workspace.endpoint);
  }
  const std::optional<std::string> endpoint = endpoint_of(workspace.endpoint);
  std::optional<Element> badge;
  if (machine_label) {
    badge = style::outline_tag(*machine_label, look.theme, look.size(-2)).id(id + "-machine");
  }
  Element card = overview_card(
      look, CardSpec{id, icon_element(machine_label ? "server" : "folder").size(px(kRowIcon)),
                     settings::workspace_label(workspace),
                     session_display_name(v, endpoint, workspace.path), std::move(badge)});
  return std::move(card).on_click(
      view_click(v.self, [workspace](KorvoView& view, korvo_ui::Context& cx) {
        open_workspace(view, cx, workspace);
      }));
}

std::vector<Element> render_workspace_panels(KorvoView& v, const OverviewLook& look) {
  const std::string here = endpoint_key(v.endpoint);
  const auto pins = shown_pins(v.settings.pinned_workspaces, here);
  const auto recents =
      shown_recents(v.settings.recent_workspaces, v.settings.pinned_workspaces, here);
  std::vector<Element> panels;
  Element pinned = card_list();
  if (pins.empty()) {
    pinned.child(empty_block(look, "Nothing pinned",
                             "Right-click a workspace in the sidebar and choose Pin this "
                             "Workspace."));
  }
  for (std::size_t i = 0; i < pins.size(); ++i) {
    pinned.child(
        render_overview_workspace_row(v, look, fmt::format("korvo-overview-pin-{}", i), pins[i]));
  }
  panels.push_back(section_panel(look, "PINNED WORKSPACES", pins.size(), std::move(pinned))
                       .id("korvo-overview-pinned"));
  if (!recents.empty()) {
    Element recent = card_list();
    for (std::size_t i = 0; i < recents.size(); ++i) {
      recent.child(render_overview_workspace_row(
          v, look, fmt::format("korvo-overview-recent-{}", i), recents[i]));
    }
    panels.push_back(section_panel(look, "RECENT WORKSPACES", std::nullopt, std::move(recent))
                         .id("korvo-overview-recents"));
  }
  return panels;
}

std::vector<Element> render_agent_panels(KorvoView& v, const OverviewLook& look) {
  std::vector<const korvo_client::control::AgentInfo*> working;
  std::vector<const korvo_client::control::AgentInfo*> idle;
  for (const auto& agent : v.lists.agents) {
    (agent.status == kWorkingState ? working : idle).push_back(&agent);
  }
  std::vector<Element> panels;
  Element busy = card_list();
  if (working.empty()) {
    busy.child(empty_block(look, "Nothing is running",
                           "Agents that are working show up here while they do."));
  }
  for (std::size_t i = 0; i < working.size(); ++i) {
    busy.child(
        agent_row(v, look, fmt::format("korvo-overview-WORKING NOW-{}", i), *working[i], true));
  }
  panels.push_back(section_panel(look, "WORKING NOW", working.size(), std::move(busy)));
  if (!idle.empty()) {
    Element waiting = card_list();
    const std::size_t shown = std::min(idle.size(), kIdleRows);
    for (std::size_t i = 0; i < shown; ++i) {
      waiting.child(
          agent_row(v, look, fmt::format("korvo-overview-IDLE AGENTS-{}", i), *idle[i], false));
    }
    if (idle.size() > shown) {
      waiting.child(
          muted_text(look, fmt::format("{} more in the sidebar", idle.size() - shown)).px(px(8)));
    }
    panels.push_back(section_panel(look, "IDLE AGENTS", idle.size(), std::move(waiting)));
  }
  return panels;
}

Element render_recent_sessions(KorvoView& v, const OverviewLook& look, std::int64_t now) {
  Element body = card_list();
  if (!v.settings.index_agents) {
    body.child(empty_block(look, "Sessions aren't indexed",
                           "Search reads the titles of your Claude and Pi sessions once you "
                           "allow it."))
        .child(div().pt(px(6)).child(style::text_button("korvo-overview-allow", "Open Search",
                                                        style::ButtonKind::Secondary, look.theme,
                                                        true, look.size(0), 28, 12)
                                         .on_click(view_click_action(v.self, &open_search))));
    return section_panel(look, "RECENT SESSIONS", std::nullopt, std::move(body))
        .id("korvo-overview-sessions");
  }
  const auto& sessions = v.pages.get<OverviewPage>().sessions;
  if (sessions.empty()) {
    body.child(v.pages.get<search::SearchPage>().index_update_running
                   ? empty_block(look, "Reading your sessions…",
                                 "The first read of a large history can take a little while.")
                   : empty_block(look, "No sessions yet",
                                 "Sessions of Claude and Pi on this computer show up here."));
  }
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const auto& session = sessions[i];
    const std::string place =
        session.cwd.empty() ? std::string()
                            : session_display_name(v, endpoint_of(session.machine), session.cwd);
    Element card = overview_card(
        look,
        CardSpec{
            fmt::format("korvo-overview-session-{}", i),
            style::svg_element(style::brand_mark(korvo_index::model::agent_text(session.agent)))
                .size(px(kCardIcon)),
            session.title, join_meta({place, session.branch}),
            muted_text(look, relative_age(now, std::max<std::int64_t>(session.updated, 0)))});
    body.child(std::move(card).on_click(view_click(
        v.self,
        [session](KorvoView& view, korvo_ui::Context& cx) { open_session(view, cx, session); })));
  }
  return section_panel(look, "RECENT SESSIONS", std::nullopt, std::move(body))
      .id("korvo-overview-sessions");
}

}  // namespace korvo::gui::overview
