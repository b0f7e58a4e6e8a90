/*
 * Splits the overview's agents by status and turns each group into a panel of clickable rows. The
 * groups are pointers into the inputs' agents, so those entries must stay in place until the
 * panels are built. One section renderer draws both panels, and a spec carries what differs:
 * title, row limit, empty state and whether a click means a reply. Nothing is kept between calls.
 * The open reply is read from the page state in the inputs, and a click leaves through the inputs'
 * handler as an AgentPicked action.
 */
#include "korvo/gui/overview/overview_agent_section.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/overview/overview_agents.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_reply_box.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/svg_document.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kAgentIcon = 12;
constexpr float kStatusMark = 8;
constexpr std::size_t kIdleRows = 8;
// The kit's corner class 2 is the corner radius itself.
constexpr std::uint8_t kRowCornerClass = 2;

// The two marks keep their size while the text column may shrink below its content's width, so a
// long title is cut short instead of squeezing the marks. `replies` changes nothing in the row's
// look; it only travels with the click's action.
Element agent_row(const OverviewInputs& in, std::string id, const OverviewAgentEntry& entry,
                  bool replies) {
  const OverviewLook& look = in.look;
  Element row = div()
                    .id(std::move(id))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(8))
                    .px(px(8))
                    .py(px(4))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .child(div()
                               .size(px(kStatusMark))
                               .flex_shrink_0()
                               .rounded_full()
                               .bg(to_hsla(overview_status_colour(entry.status, look.theme.muted))))
                    .child(style::svg_element(style::brand_mark(entry.agent_kind))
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
                                          .child(korvo_ui::text(entry.title)))
                               .child(div()
                                          .truncate()
                                          .text_size(px(look.size(-2)))
                                          .text_color(to_hsla(look.theme.muted))
                                          .child(korvo_ui::text(overview_status_line(entry)))))
                    .on_click(on_press(in.on, AgentPicked{entry, replies}));
  return style::tinted_child(std::move(row), look.theme.panel.with_alpha(0), look.theme.panel_dim,
                             kRowCornerClass);
}

// The title goes in as it stands, space included: IDLE AGENTS gives "korvo-overview-IDLE
// AGENTS-section". Renaming a section changes this id and those of its rows and its "more" line.
std::string section_id(const AgentSectionSpec& spec) {
  return fmt::format("korvo-overview-{}-section", spec.title);
}

}  // namespace

Element render_overview_agent_section(const OverviewInputs& in, const AgentSectionSpec& spec,
                                      std::span<const OverviewAgentEntry* const> entries,
                                      const ReplyField& reply_field) {
  const OverviewLook& look = in.look;
  Element body = card_list();
  // With no entries and no empty state given, control falls through and draws a panel with a count
  // of 0; the empty state's panel carries no count.
  if (entries.empty() && spec.empty) {
    body.child(empty_block(look, spec.empty->heading, spec.empty->text));
    return section_panel(look, spec.title, std::nullopt, std::move(body)).id(section_id(spec));
  }
  // Without a limit the fallback is the list's own size, so every entry is shown. With a limit of
  // 8, ten entries show 8 and three show 3, which keeps the index below in range.
  const std::size_t shown = std::min(entries.size(), spec.limit.value_or(entries.size()));
  const ReplyWait& wait = in.page.reply;
  for (std::size_t i = 0; i < shown; ++i) {
    const OverviewAgentEntry& entry = *entries[i];
    body.child(
        agent_row(in, fmt::format("korvo-overview-{}-{}", spec.title, i), entry, spec.replies));
    // Pane ids can repeat between machines, so the match needs both pane and machine.
    // `reply_field` is called only for a matching row.
    if (spec.replies && wait.is_for(entry.pane, entry.machine)) {
      body.child(render_reply_box(in, reply_field()));
    }
  }
  // The guard also keeps the unsigned subtraction from wrapping: 10 entries with 8 shown give "2
  // more in the sidebar".
  if (entries.size() > shown) {
    body.child(
        render_muted_label(look, fmt::format("{} more in the sidebar", entries.size() - shown))
            .id(fmt::format("korvo-overview-{}-more", spec.title))
            .px(px(8)));
  }
  // The panel's count is that of all entries, not of the rows shown.
  return section_panel(look, spec.title, entries.size(), std::move(body)).id(section_id(spec));
}

std::vector<Element> render_agent_panels(const OverviewInputs& in, const ReplyField& reply_field) {
  std::vector<const OverviewAgentEntry*> working;
  std::vector<const OverviewAgentEntry*> others;
  // Every status other than working lands in `others`, blocked and done included. Both groups keep
  // the order of the inputs' agents.
  for (const auto& entry : in.agents) {
    (entry.status == kWorkingState ? working : others).push_back(&entry);
  }
  std::vector<Element> panels;
  panels.push_back(render_overview_agent_section(
      in,
      {"WORKING NOW", std::nullopt,
       EmptyState{"Nothing is running", "Agents that are working show up here while they do."},
       false},
      working, reply_field));
  // This section is left out when it has no entries, so its spec needs no empty state.
  if (!others.empty()) {
    panels.push_back(render_overview_agent_section(
        in, {"IDLE AGENTS", kIdleRows, std::nullopt, true}, others, reply_field));
  }
  return panels;
}

}  // namespace korvo::gui::overview
