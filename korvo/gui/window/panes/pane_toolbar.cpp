/*
 * Builds the row of pane buttons and carries out their clicks. Zoom and close go to the daemon as
 * pane commands, while a split either changes the work page's own layout or is sent through the
 * agent feed. The zoom button reads its state afresh on each render, from the view's flag or a
 * marker on the screen.
 */
#include "korvo/gui/window/panes/pane_toolbar.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::ButtonKind;

constexpr std::string_view kZoomMarker = "\xE2\xA4\xA1";  // ⤡
constexpr std::size_t kMarkerColumns = 4;

struct Chip {
  const char* id;
  const char* icon;
  const char* tooltip;
  ButtonKind tone;
  // A plain function pointer, so the handlers in the chip table cannot capture anything and get
  // the view as an argument.
  void (*click)(KorvoView&, korvo_ui::Context&);
};

Element chip(KorvoView& v, const Chip& c, float size) {
  return style::square_icon_button(c.id, style::icon_bytes(c.icon), c.tone, v.theme, size)
      .tooltip([tip = style::text_tooltip(v.theme, c.tooltip, v.settings.ui_font_size),
                id = std::string(c.id) + "-tooltip"](korvo_ui::Window& w) {
        return tip(w).id(id);
      })
      .on_click([self = v.self, click = c.click](const korvo_ui::ClickEvent&,
                                                 korvo_ui::EventContext&) {
        // The button holds a weak handle, so a click that arrives after the view is gone does
        // nothing.
        if (auto view = self.upgrade()) view->update(click);
      });
}

}  // namespace

// Looks in the last four columns of the second row. At width 40 these are columns 36 to 39, cells
// 76 to 79. Taking the smaller of width and four keeps the start from wrapping below zero on
// narrow screens, and the size check keeps the index inside the cells.
bool zoom_marker_shown(const korvo_protocol::frame::FrameData* f) {
  if (f == nullptr || f->height < 2 || f->cells.size() < 2 * std::size_t{f->width}) return false;
  const std::size_t w = f->width;
  const std::size_t from = w - std::min(w, kMarkerColumns);
  for (std::size_t c = from; c < w; ++c) {
    if (f->cells[w + c].symbol == kZoomMarker) return true;
  }
  return false;
}

bool pane_shows_zoomed(const KorvoView& v) { return v.core.pane_zoomed || zoom_marker_shown(shown_frame(v)); }

std::optional<Element> render_pane_toolbar(KorvoView& v) {
  if (!v.settings.pane_toolbar || !(v.core.pane_toolbar_level > 0)) return std::nullopt;
  const bool zoomed = pane_shows_zoomed(v);
  const Chip chips[] = {
      {"korvo-pane-split-right", "columns-2", "Split right", ButtonKind::Ghost,
       [](KorvoView& view, korvo_ui::Context& cx) { split_pane(view, cx, SplitAxis::SideBySide); }},
      {"korvo-pane-split-down", "rows-2", "Split down", ButtonKind::Ghost,
       [](KorvoView& view, korvo_ui::Context& cx) { split_pane(view, cx, SplitAxis::Stacked); }},
      {"korvo-pane-zoom", zoomed ? "minimize" : "maximize", zoomed ? "Restore pane" : "Zoom pane",
       zoomed ? ButtonKind::Primary : ButtonKind::Ghost, &request_pane_zoom},
      {"korvo-pane-close", "x", "Close pane", ButtonKind::Danger, &request_pane_close},
  };
  // The buttons grow with the interface font, 13 giving 20 px, and never fall below 8.
  const float size = std::max(v.settings.ui_font_size + 7, 8.0f);
  Element row = div()
                    .id(kPaneToolbarId)
                    .flex()
                    .flex_row()
                    .items_center()
                    .p(px(4))
                    .gap(px(4))
                    .opacity(std::min(v.core.pane_toolbar_level, 1.0f));
  for (const Chip& c : chips) row.child(chip(v, c, size));
  return row;
}

// Without an open work page the split goes to the agent feed, or nowhere if there is none. With
// one, choosing the current axis again closes the split and the other axis turns it: None, then
// Stacked, then Stacked again ends at None. Focus moves to the split panes only when a split
// opens.
void split_pane(KorvoView& v, korvo_ui::Context& cx, SplitAxis axis) {
  if (!work_page_open(v)) {
    if (v.agent_feed) v.agent_feed->split(axis == SplitAxis::Stacked ? "down" : "right");
    return;
  }
  if (v.split_axis == SplitAxis::None) {
    v.split_axis = axis;
    v.core.split_panes_focused = true;
  } else {
    v.split_axis = v.split_axis == axis ? SplitAxis::None : axis;
  }
  cx.notify();
}

void request_pane_zoom(KorvoView& v, korvo_ui::Context& cx) {
  start_pane_command(v, cx, v.endpoint,
                     [](jobs::ControlTarget t) { return jobs::zoom_focused_pane(std::move(t)); });
}

void request_pane_close(KorvoView& v, korvo_ui::Context& cx) {
  start_pane_command(v, cx, v.endpoint, [](jobs::ControlTarget t) {
    jobs::PaneMessage m = jobs::close_focused_pane(std::move(t));
    // The job reports only failures; the person still hears that the close went through.
    if (auto* o = std::get_if<jobs::PaneOutcome>(&m); o && !o->error) o->notice = kPaneClosed;
    return m;
  });
}

}  // namespace korvo::gui
