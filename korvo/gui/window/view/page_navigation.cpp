/*
 * Works out the main area from the page list of the window's parts on each call: a page counts as
 * open when its open id is not empty, and no shown page is stored.
 */
#include "korvo/gui/window/view/page_navigation.h"

#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui {

// The list's order is the precedence, so with two pages open the earlier entry hides the later
// one.
const MainAreaPage* shown_page(const KorvoView& v) {
  for (const MainAreaPage& page : v.shell.parts().pages) {
    if (!page.open_id(v).empty()) return &page;
  }
  return nullptr;
}

std::string_view shown_page_id(const KorvoView& v) {
  const MainAreaPage* page = shown_page(v);
  return page != nullptr ? page->open_id(v) : std::string_view{};
}

// Looks past the first open page, so a work page counts even while another page covers it.
bool work_page_open(const KorvoView& v) {
  for (const MainAreaPage& page : v.shell.parts().pages) {
    if (page.shares_main_area && !page.open_id(v).empty()) return true;
  }
  return false;
}

PageArea page_area(const KorvoView& v, const PageLayout& layout) {
  // The axis alone makes no split: it can be set while no work page is open, and the page then
  // gets the full area.
  if (v.split_axis == SplitAxis::None || !work_page_open(v)) {
    return {layout.full_width, layout.full_height};
  }
  if (v.split_axis == SplitAxis::SideBySide) return {layout.side_width, layout.full_height};
  return {layout.full_width, layout.stacked_height};
}

void close_transient_ui(KorvoView& v) {
  for (auto reset : v.shell.parts().resets) reset(v);
}

}  // namespace korvo::gui
