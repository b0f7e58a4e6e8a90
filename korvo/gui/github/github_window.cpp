#include "korvo/gui/github/github_window.h"

#include "korvo/gui/github/github_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::github {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<GithubWindow>().open ? "korvo-page-github" : "";
}

korvo_ui::Element render(KorvoView&, korvo_ui::Window&, const PageLayout&) {
  return korvo_ui::div();
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) { pages.make<GithubWindow>(); }

MainAreaPage main_area_page() { return {.open_id = &open_id, .render = &render}; }

void reset_window(KorvoView& v) { v.pages.get<GithubWindow>().open = false; }

}  // namespace korvo::gui::github
