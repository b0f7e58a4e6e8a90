#include "korvo/gui/github/github_window.h"

#include "korvo/gui/github/github_page.h"
#include "korvo/gui/github/github_page_actions.h"
#include "korvo/gui/github/github_page_render.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::github {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<GithubPage>().open ? "korvo-page-github" : "";
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window&, const PageLayout&) {
  return render_github(v);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) { pages.make<GithubPage>(); }

MainAreaPage main_area_page() { return {.open_id = &open_id, .render = &render}; }

void reset_window(KorvoView& v) { v.pages.get<GithubPage>().open = false; }

}  // namespace korvo::gui::github
