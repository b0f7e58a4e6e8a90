#include "korvo/gui/overview/overview_agent_section.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/overview/overview_agents.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_reply_actions.h"
#include "korvo/gui/overview/overview_reply_box.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/svg_document.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"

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

Element agent_row(KorvoView& v, const OverviewLook& look, std::string id,
                  const OverviewAgentEntry& entry, bool replies) {
  Element row =
      div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .px(px(8))
      .py(px(4))
      .rounded(px(style::corner_radius()))
      .cursor_pointer()
      .child(div().size(px(kStatusMark)).flex_shrink_0().rounded_full().bg(
          to_hsla(overview_status_colour(entry.status, look.theme.muted))))
      .child(style::svg_element(agent_brand_icon(entry.agent_kind).icon)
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
      .on_click(view_click(v.self, [entry, replies](KorvoView& view, korvo_ui::Context& cx) {
        on_agent_row_click(view, cx, entry, replies);
      }));
  return style::tinted_child(std::move(row), look.theme.panel.with_alpha(0), look.theme.panel_dim,
                             kRowCornerClass);
}

std::string section_id(const AgentSectionSpec& spec) {
  return fmt::format("korvo-overview-{}-section", spec.title);
}

}  // namespace

Element render_overview_agent_section(KorvoView& v, korvo_ui::Window& window,
                                      const OverviewLook& look, const AgentSectionSpec& spec,
                                      std::span<const OverviewAgentEntry* const> entries,
                                      std::int64_t now) {
  Element body = card_list();
  if (entries.empty() && spec.empty) {
    body.child(empty_block(look, spec.empty->heading, spec.empty->text));
    return section_panel(look, spec.title, std::nullopt, std::move(body)).id(section_id(spec));
  }
  const std::size_t shown = std::min(entries.size(), spec.limit.value_or(entries.size()));
  const ReplyWait& wait = v.pages.get<OverviewPage>().reply;
  for (std::size_t i = 0; i < shown; ++i) {
    const OverviewAgentEntry& entry = *entries[i];
    body.child(agent_row(v, look, fmt::format("korvo-overview-{}-{}", spec.title, i), entry,
                         spec.replies));
    if (spec.replies && wait.is_for(entry.pane, entry.machine)) {
      body.child(render_reply_box(v, window, look, now));
    }
  }
  if (entries.size() > shown) {
    body.child(render_muted_label(look, fmt::format("{} more in the sidebar", entries.size() - shown))
                   .id(fmt::format("korvo-overview-{}-more", spec.title))
                   .px(px(8)));
  }
  return section_panel(look, spec.title, entries.size(), std::move(body)).id(section_id(spec));
}

std::vector<Element> render_agent_panels(KorvoView& v, korvo_ui::Window& window,
                                         const OverviewLook& look, std::int64_t now) {
  const std::vector<OverviewAgentEntry> entries = overview_agent_entries(v);
  std::vector<const OverviewAgentEntry*> working;
  std::vector<const OverviewAgentEntry*> others;
  for (const auto& entry : entries) {
    (entry.status == kWorkingState ? working : others).push_back(&entry);
  }
  std::vector<Element> panels;
  panels.push_back(render_overview_agent_section(
      v, window, look,
      {"WORKING NOW", std::nullopt,
       EmptyState{"Nothing is running", "Agents that are working show up here while they do."},
       false},
      working, now));
  if (!others.empty()) {
    panels.push_back(render_overview_agent_section(
        v, window, look, {"IDLE AGENTS", kIdleRows, std::nullopt, true}, others, now));
  }
  return panels;
}

}  // namespace korvo::gui::overview
