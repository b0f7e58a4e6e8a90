#include "korvo/gui/daemon_setup/daemon_setup_window.h"

#include "korvo/gui/daemon_setup/daemon_setup_page.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::daemon_setup {
namespace {

std::string_view open_id(const KorvoView& v) {
  return install_page_shown(v) ? "korvo-page-install-dasko" : "";
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window&, const PageLayout&) {
  return render_daemon_setup_page(v);
}

}  // namespace

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .frame = PageFrame::Plain};
}

bool install_page_shown(const KorvoView& v) {
  return v.daemon_missing && !v.session_attached && !v.endpoint;
}

}  // namespace korvo::gui::daemon_setup
