/*
 * Connects the automations page to the window: it creates the page's records, tells the main area
 * when the page is open and how to draw it and pass it keys, and resets it. The records must be
 * made first, since the other functions fetch them from the view.
 */
#include "korvo/gui/automations/automations_window.h"

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/automations/automations_window_state.h"
#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::automations {
namespace {

std::string_view open_id(const KorvoView& v) {
  // An empty id means that the page is not showing.
  return v.pages.get<AutomationsWindow>().open ? "korvo-page-automations" : "";
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window& window, const PageLayout&) {
  return automations_page_content(v, window);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<AutomationsPage>();
  pages.make<AutomationsWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id,
          .render = &render,
          .frame = PageFrame::Card,
          .shares_main_area = true,
          .keys = &automations_key};
}

void reset_window(KorvoView& v) {
  v.pages.get<AutomationsWindow>().open = false;
  reset(v.pages.get<AutomationsPage>());
}

}  // namespace korvo::gui::automations
