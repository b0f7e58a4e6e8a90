/*
 * Turns the shown page into the main area's element tree. The router picks the page, lets it
 * render its content and then either slides it in over the whole area or hands it to the frame
 * function, which adds the card, decides on the split and starts the fade. The element id follows
 * the page's open id, so a page that changes its id is animated as a new one.
 */
#include "korvo/gui/window/view/page_router.h"

#include <algorithm>
#include <cmath>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kFramePadding = 8;

}  // namespace

// Takes the pane area already built and uses it in two cases only: alone when no page is open, or
// as the second half of a split.
Element render_page(KorvoView& v, korvo_ui::Window& window, Element pane_area,
                    const PageLayout& layout, const WindowBackground& background) {
  const MainAreaPage* page = shown_page(v);
  if (page == nullptr) {
    return div().id("korvo-main-panes").size_full().child(std::move(pane_area));
  }
  // Copied into a string before render gets the view as mutable, so the id used for the animation
  // does not depend on what rendering changes.
  const std::string id(page->open_id(v));
  Element content = page->render(v, window, layout);
  if (page->frame == PageFrame::Slide) {
    return style::animated_slide(id, div().id(id).size_full().child(std::move(content)));
  }
  // The split below asks whether some work page is open, not whether this page is one. A page that
  // shares nothing is therefore given an empty element here, which keeps the panes from appearing
  // next to it.
  if (!page->shares_main_area) pane_area = div();
  return page_frame(v, id, std::move(content), std::move(pane_area), layout,
                    page->frame == PageFrame::Card, background);
}

Element page_frame(const KorvoView& v, const std::string& id, Element content, Element pane_area,
                   const PageLayout& layout, bool framed, const WindowBackground& background) {
  Element page = std::move(content);
  // An opaque window scales the panel's alpha by 1 whatever its opacity says. A translucent one
  // uses the opacity held to 0 to 1, so 0.7 stays 0.7 and 1.3 becomes 1.
  if (framed) {
    // The card's panel lets the desktop through as much as the window does.
    const float panel_alpha =
        background.translucent ? std::clamp(background.opacity, 0.0f, 1.0f) : 1.0f;
    page = div()
               .size_full()
               .p(px(kFramePadding))
               .bg(to_hsla(background.pane_bg))
               .child(div()
                          .size_full()
                          .overflow_hidden()
                          .rounded(px(style::corner_radius()))
                          .border_1()
                          .border_color(to_hsla(v.theme.border))
                          .bg(to_hsla(v.theme.panel.with_alpha_scaled(panel_alpha)))
                          .child(std::move(page)));
  }
  // The same condition as in page_area, and the two must stay alike, or a page would be laid out
  // for one size and placed in another.
  const bool split = v.split_axis != SplitAxis::None && work_page_open(v);
  if (!split) {
    return style::animated_fade(id, div().id(id).size_full().child(std::move(page)));
  }
  const bool side = v.split_axis == SplitAxis::SideBySide;
  // The page's half has a fixed size and may not shrink; the panes flex into what is left, and
  // their zero minimum sizes let them become smaller than their content.
  Element holder = div().id("korvo-work-page").flex_shrink_0().child(std::move(page));
  if (side) {
    holder.w(px(layout.side_width)).h_full();
  } else {
    holder.h(px(layout.stacked_height)).w_full();
  }
  Element row = div()
                    .id(id)
                    .size_full()
                    .flex()
                    .child(std::move(holder))
                    .child(div()
                               .id("korvo-work-panes")
                               .flex_1()
                               .min_w_0()
                               .min_h_0()
                               .child(std::move(pane_area)));
  if (side) {
    row.flex_row();
  } else {
    row.flex_col();
  }
  return style::animated_fade(id, std::move(row));
}

}  // namespace korvo::gui
