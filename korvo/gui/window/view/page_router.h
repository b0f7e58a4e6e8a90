// korvo/gui/window/view/page_router.h — what fills a main window's main area: the page the window's
// parts put first among the open ones (page_navigation.h), in its frame, with the pane area set
// beside it, below it or dropped; the panes alone while no page is open.
//   main.child(render_page(view, window, render_pane_area(view, window), layout, background));
#pragma once

#include <string>

#include "korvo/gui/window/root/window_background.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

// A work page gives the panes beside it this share of the main area.
inline constexpr float kWorkPageShare = 0.5f;

// The main area's content: the shown page in its frame, or `pane_area` alone.
korvo_ui::Element render_page(KorvoView& view, korvo_ui::Window& window,
                              korvo_ui::Element pane_area, const PageLayout& layout,
                              const WindowBackground& background);

// The page wrapper: framed pages sit in a bordered card; a work page with a split keeps the
// panes beside or below it; the result fades in under `id`, once each time the id appears.
korvo_ui::Element page_frame(const KorvoView& view, const std::string& id,
                             korvo_ui::Element content, korvo_ui::Element pane_area,
                             const PageLayout& layout, bool framed,
                             const WindowBackground& background);

}  // namespace korvo::gui
