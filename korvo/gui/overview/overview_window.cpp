#include "korvo/gui/overview/overview_window.h"

#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_inputs.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::overview {
namespace {

using korvo_ui::Element;

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<OverviewWindow>().open ? "korvo-page-overview" : "";
}

Element render(KorvoView& v, korvo_ui::Window& window, const PageLayout& layout) {
  return render_overview_page(v, window, page_area(v, layout));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<OverviewPage>();
  pages.make<OverviewWindow>(OverviewWindow{
      .overview_reply = make_text_field(in.app, in.settings, in.theme,
                                        {"Type a reply and press Enter", false, false})});
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .frame = PageFrame::Plain};
}

void reset_window(KorvoView& v) {
  v.pages.get<OverviewWindow>().open = false;
  v.pages.get<OverviewPage>().reply.drop();
}

void open_overview_session(KorvoView& v, korvo_ui::Context& cx, std::optional<std::string> endpoint,
                           std::optional<std::string> session, std::optional<std::string> pane) {
  close_transient_ui(v);
  select_session(v, cx, std::move(endpoint), std::move(session), std::move(pane));
  cx.notify();
}

}  // namespace korvo::gui::overview
