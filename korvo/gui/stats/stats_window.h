// korvo/gui/stats/stats_window.h — the statistics as a page of the main window: its records, its
// page in the main area with the header (machine picker, window selector, actions menu) over
// the figures or the consent and sources panel, its keys, and what closing the pages resets of it
// (korvo/gui/window/view/window_parts.h).
#pragma once

#include <string_view>
#include <vector>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
class PageStates;
struct MainAreaPage;
struct PageLayout;
struct RecordInputs;
}  // namespace korvo::gui

namespace korvo::gui::stats {

void make_window_records(PageStates& pages, const RecordInputs& in);
MainAreaPage main_area_page();
void reset_window(KorvoView& view);

// The whole page, and its body: the states or the figures of the held statistics.
korvo_ui::Element render_stats_page(KorvoView& view, korvo_ui::Window& window,
                                    const PageLayout& layout);
korvo_ui::Element render_stats_body(KorvoView& view);

// The header's actions, in order: "Refresh" and "Sources" while the figures can show (indexing
// allowed, the sources panel closed), then "Close".
struct StatsMenuEntry {
  std::string_view label;
  void (*run)(KorvoView& view);
};
std::vector<StatsMenuEntry> stats_menu_entries(const KorvoView& view);

// "1" to "4" choose the window and "r" refreshes while the figures can show; Escape and "q" close
// the sources panel over allowed indexing, else the page.
void stats_page_keys(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);

}  // namespace korvo::gui::stats
