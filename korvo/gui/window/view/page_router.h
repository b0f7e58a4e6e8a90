// korvo/gui/window/view/page_router.h — which page fills a main window's main area. The view keeps one
// flag per page; the router takes the first page whose flag is set in a fixed order, frames it,
// and places, sets beside or drops the pane area. Navigations call close_transient_ui first, so
// that one page's leftovers never show on the next.
//   main.child(render_page(view, window, render_pane_area(view, window), layout, background));
#pragma once

#include <optional>
#include <string>

#include "korvo/gui/window/root/window_background.h"
#include "korvo/gui/window/view/page_flags.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

// In order of precedence; Panes when no page is open.
enum class Page {
  InstallDasko,
  Overview,
  Home,
  Tasks,
  Orchestration,
  Mission,
  Automations,
  Chat,
  Github,
  Search,
  Stats,
  Process,
  Database,
  Settings,
  Panes
};

// The sizes a work page takes beside or above the panes, and the main area's width.
struct PageLayout {
  float side_width = 0;
  float stacked_height = 0;
  float full_width = 0;
};

// A work page gives the panes beside it this share of the main area.
inline constexpr float kWorkPageShare = 0.5f;
// The mission page's content stays this much narrower than the space it gets.
inline constexpr float kMissionInset = 16;

Page select_page(const KorvoView& view);
// The work pages (tasks and its board, mission control, automations) share the main area with
// the panes.
bool is_work_page(Page page);
// One of the work pages' flags is set.
bool work_page_open(const KorvoView& view);
// "korvo-page-…"; empty for Panes.
std::string page_element_id(Page page);

// The main area's content: the selected page in its frame, or `pane_area` alone.
korvo_ui::Element render_page(KorvoView& view, korvo_ui::Window& window,
                              korvo_ui::Element pane_area, const PageLayout& layout,
                              const WindowBackground& background);

// The page wrapper: framed pages sit in a bordered card; a work page with a split keeps the
// panes beside or below it; the result fades in under `id`, once each time the id appears.
korvo_ui::Element page_frame(const KorvoView& view, const std::string& id,
                             korvo_ui::Element content, korvo_ui::Element pane_area,
                             const PageLayout& layout, bool framed,
                             const WindowBackground& background);

// Closes every page and the transient state that belongs to them, so that the main area shows
// the panes again; the split axis stays.
void close_transient_ui(KorvoView& view);

// Opens the overview page.
void show_overview(KorvoView& view, korvo_ui::Context& cx);

}  // namespace korvo::gui
