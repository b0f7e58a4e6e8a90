/*
 * Builds the workspace and session panels anew on each call, in the order of the input lists. Each
 * follows one path: a card list is filled with cards or an explaining block, wrapped by
 * section_panel under a title, and given a fixed id. Pinned and recent workspaces share one row
 * builder, while sessions fill their cards themselves. Clicks are attached last and send a command
 * to the inputs' sink, so nothing here changes the page.
 */
#include "korvo/gui/overview/overview_sections.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/overview/overview_lists.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/settings.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using settings::SavedWorkspace;
using style::to_hsla;
using text_input::relative_age;

// For workspace rows; session rows take kCardIcon instead.
constexpr float kRowIcon = 14;

Element icon_element(std::string_view name) { return style::icon(name); }

}  // namespace

Element render_overview_workspace_row(const OverviewLook& look, const OverviewCommandSink& on,
                                      std::string id, const WorkspaceRow& row) {
  // machine_label decides both the badge and the icon below, so the two can't disagree about where
  // the workspace is.
  std::optional<Element> badge;
  if (row.machine_label) {
    badge = style::outline_tag(*row.machine_label, look.theme, look.size(-2)).id(id + "-machine");
  }
  // The fields are filled by position, here and in render_recent_sessions, so a field added in the
  // middle of CardSpec would shift the ones after it in both places.
  Element card = render_overview_card(
      look, CardSpec{id,
                     icon_element(row.machine_label ? "server" : "folder").size(px(kRowIcon)),
                     settings::workspace_label(row.workspace),
                     row.place,
                     std::move(badge),
                     {}});
  return std::move(card).on_click(on_press(on, WorkspaceOpened{row.workspace}));
}

// Returns one or two panels, pinned first. With no pins and two recents there are two, the first
// holding the "Nothing pinned" block and a count of 0; with neither list filled there is just that
// first one.
std::vector<Element> render_workspace_panels(const OverviewInputs& in) {
  const OverviewLook& look = in.look;
  const auto& pins = in.pins;
  const auto& recents = in.recents;
  std::vector<Element> panels;
  Element pinned = card_list();
  if (pins.empty()) {
    pinned.child(empty_block(look, "Nothing pinned",
                             "Right-click a workspace in the sidebar and choose Pin this "
                             "Workspace."));
  }
  for (std::size_t i = 0; i < pins.size(); ++i) {
    // The prefix keeps the two lists apart: the first pin is korvo-overview-pin-0, the first
    // recent korvo-overview-recent-0. As the number is the position, removing a pin hands its id
    // to the row that follows.
    pinned.child(render_overview_workspace_row(look, in.on, fmt::format("korvo-overview-pin-{}", i),
                                               pins[i]));
  }
  panels.push_back(section_panel(look, "PINNED WORKSPACES", pins.size(), std::move(pinned))
                       .id("korvo-overview-pinned"));
  if (!recents.empty()) {
    Element recent = card_list();
    for (std::size_t i = 0; i < recents.size(); ++i) {
      recent.child(render_overview_workspace_row(
          look, in.on, fmt::format("korvo-overview-recent-{}", i), recents[i]));
    }
    panels.push_back(section_panel(look, "RECENT WORKSPACES", std::nullopt, std::move(recent))
                         .id("korvo-overview-recents"));
  }
  return panels;
}

Element render_recent_sessions(const OverviewInputs& in) {
  const OverviewLook& look = in.look;
  Element body = card_list();
  // Tested before the list is read, so sessions still held on the page stay hidden while indexing
  // is off.
  if (!in.index_agents) {
    body.child(empty_block(look, "Sessions aren't indexed",
                           "Search reads the titles of your Claude and Pi sessions once you "
                           "allow it."))
        .child(div().pt(px(6)).child(style::text_button("korvo-overview-allow", "Open Search",
                                                        style::ButtonKind::Secondary, look.theme,
                                                        true, look.size(0), 28, 12)
                                         .on_click(on_press(in.on, SearchOpened{}))));
    // The same id as on the return below, so the panel keeps its identity when indexing is
    // switched on or off.
    return section_panel(look, "RECENT SESSIONS", std::nullopt, std::move(body))
        .id("korvo-overview-sessions");
  }
  const auto& sessions = in.page.sessions;
  if (sessions.empty()) {
    // A running update is mentioned only while there are no rows; once some are held, they are
    // drawn without a notice. With an empty list the loop below does nothing and the block stands
    // alone in the panel.
    body.child(in.index_update_running
                   ? empty_block(look, "Reading your sessions…",
                                 "The first read of a large history can take a little while.")
                   : empty_block(look, "No sessions yet",
                                 "Sessions of Claude and Pi on this computer show up here."));
  }
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const auto& session = sessions[i];
    // session_places runs parallel to sessions by index but may be shorter. With three sessions
    // and two places, the third row gets an empty place instead of a read past the end.
    const std::string place = i < in.session_places.size() ? in.session_places[i] : std::string();
    // A negative updated time is raised to 0 before its age is taken, so -5 reads the same as 0.
    // The explicit std::int64_t lets std::max accept the int literal beside the field.
    Element card = render_overview_card(
        look, CardSpec{fmt::format("korvo-overview-session-{}", i),
                       style::svg_element(
                           style::brand_mark(korvo_index::model::agent_text(session.agent)))
                           .size(px(kCardIcon)),
                       session.title,
                       join_meta({place, session.branch}),
                       render_muted_label(
                           look, relative_age(in.now, std::max<std::int64_t>(session.updated, 0))),
                       {}});
    body.child(std::move(card).on_click(on_press(in.on, SessionOpened{session})));
  }
  return section_panel(look, "RECENT SESSIONS", std::nullopt, std::move(body))
      .id("korvo-overview-sessions");
}

}  // namespace korvo::gui::overview
