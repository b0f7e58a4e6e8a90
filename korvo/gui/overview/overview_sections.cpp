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
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using settings::SavedWorkspace;
using style::to_hsla;
using text_input::relative_age;

constexpr float kRowIcon = 14;

std::optional<std::string> endpoint_of(const std::string& machine) {
  if (machine == kLocalEndpoint) return std::nullopt;
  return machine;
}

Element icon_element(std::string_view name) { return style::icon(name); }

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
  Element card = render_overview_card(
      look, CardSpec{id, icon_element(machine_label ? "server" : "folder").size(px(kRowIcon)),
                     settings::workspace_label(workspace),
                     session_display_name(v, endpoint, workspace.path), std::move(badge), {}});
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
    Element card = render_overview_card(
        look,
        CardSpec{
            fmt::format("korvo-overview-session-{}", i),
            style::svg_element(style::brand_mark(korvo_index::model::agent_text(session.agent)))
                .size(px(kCardIcon)),
            session.title, join_meta({place, session.branch}),
            render_muted_label(look, relative_age(now, std::max<std::int64_t>(session.updated, 0))),
            {}});
    body.child(std::move(card).on_click(view_click(
        v.self,
        [session](KorvoView& view, korvo_ui::Context& cx) { open_session(view, cx, session); })));
  }
  return section_panel(look, "RECENT SESSIONS", std::nullopt, std::move(body))
      .id("korvo-overview-sessions");
}

}  // namespace korvo::gui::overview
