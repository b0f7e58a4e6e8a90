#include "korvo/gui/process/process_window.h"

#include "korvo/gui/process/process_page_state.h"
#include "korvo/gui/process/process_window_state.h"
#include "korvo/gui/process_samples.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::process {
namespace {

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<ProcessWindow>().open ? "korvo-page-process" : "";
}

korvo_ui::Element render(KorvoView&, korvo_ui::Window&, const PageLayout&) {
  return korvo_ui::div();
}

// The page has no keys; a key only redraws it.
void notify_only(KorvoView&, const korvo_ui::KeyDownEvent&, korvo_ui::Context& cx) { cx.notify(); }

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<ProcessPage>();
  pages.make<ProcessWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .keys = &notify_only};
}

void reset_window(KorvoView& v) { v.pages.get<ProcessWindow>().open = false; }

void sample_self(KorvoView& v) {
  if (auto sample = take_process_sample(v.shell.ui().now())) {
    v.pages.get<ProcessPage>().history.push(std::move(*sample));
  }
}

}  // namespace korvo::gui::process
