/*
 * Builds the overview's element tree from its inputs and keeps nothing of its own between renders.
 * The scrolling root holds the header and, below it, a centred column with the composer, the chat
 * block when there is one, and a row that sets the main panels beside GitHub. The slots come by
 * value and the composer is moved out of them, so a caller hands over new ones for each render.
 */
#include "korvo/gui/overview/overview_page.h"

#include <utility>

#include "korvo/gui/overview/overview_agent_section.h"
#include "korvo/gui/overview/overview_chat_block.h"
#include "korvo/gui/overview/overview_github.h"
#include "korvo/gui/overview/overview_header.h"
#include "korvo/gui/overview/overview_lists.h"
#include "korvo/gui/overview/overview_sections.h"
#include "korvo/gui/style/appearance.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kSectionGap = 16;

Element column() { return div().flex().flex_col().gap(px(kSectionGap)); }

Element header(const OverviewInputs& in) {
  return render_overview_header(in.look, overview_heading(in.own_name),
                                overview_summary(in.working, in.pulls),
                                on_press(in.on, ClosePressed{}));
}

Element composer(const OverviewInputs& in, Element home_composer) {
  return div()
      .id("korvo-overview-composer")
      .flex()
      .flex_col()
      .items_center()
      .child(std::move(home_composer))
      .when(!in.home_notice.empty(), [&](Element& e) {
        // Added only for a notice with text, so an empty one leaves no padding under the composer.
        e.child(div()
                    .id("korvo-home-notice")
                    .pt(px(8))
                    .text_size(px(in.look.size(-1)))
                    .text_color(to_hsla(in.look.theme.muted))
                    .child(in.home_notice));
      });
}

}  // namespace

Element render_overview_content(const OverviewInputs& in, OverviewSlots parts) {
  // Without the zero minimum width, a long unbroken row could keep this column from shrinking and
  // push the GitHub column outwards.
  Element left = column().flex_1().min_w_0();
  for (auto& panel : render_workspace_panels(in)) left.child(std::move(panel));
  for (auto& panel : render_agent_panels(in, parts.reply_field)) left.child(std::move(panel));
  left.child(render_recent_sessions(in));

  Element content = column()
                        .id("korvo-overview-content")
                        .w_full()
                        .max_w(px(kContentWidth))
                        .px(px(24))
                        .pb(px(32))
                        .child(composer(in, std::move(parts.composer)));
  // A missing block adds no child, so no doubled gap is left in its place.
  if (auto chat = render_chat_block(in)) content.child(std::move(*chat));
  Element columns = div().flex().flex_row().gap(px(kSectionGap)).w_full().child(std::move(left));
  // Without this column, the left one grows to the full width.
  if (in.github_shown) columns.child(render_github_column(in));
  content.child(std::move(columns));

  // The header is a child of the root, not of `content`, so the width limit does not apply to it,
  // yet it scrolls with the page.
  return div()
      .id("korvo-overview-scroll")
      .size_full()
      .overflow_y_scroll()
      .track_scroll(in.page.scroll)
      .flex()
      .flex_col()
      .items_center()
      .bg(to_hsla(in.look.theme.bg))
      .child(header(in))
      .child(std::move(content));
}

}  // namespace korvo::gui::overview
