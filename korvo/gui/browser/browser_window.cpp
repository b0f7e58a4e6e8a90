#include "korvo/gui/browser/browser_window.h"

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_view.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::browser {
namespace {

bool holds_keys(const KorvoView& v) {
  const BrowserTabs& tabs = v.pages.get<BrowserTabs>();
  return tabs.editing_address || tabs.active_has_view();
}

// The address field (or its note composer) takes Enter and Escape.
void address_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  browser_address_key(v, e.keystroke.key, cx);
}

// The Browser fills the sidebar whatever its width; the page area measures itself.
korvo_ui::Element sidebar_content(KorvoView& v, korvo_ui::Window& window, float) {
  return render_browser(v, window);
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<BrowserTabs>();
  auto field = [&](const FieldSpec& spec) {
    return make_text_field(in.app, in.settings, in.theme, spec);
  };
  pages.make<BrowserWindow>(
      BrowserWindow{.address = field({"Search or enter address", false, true}),
                    .browser_note = field({"What should change here?", false, true})});
}

SideTab side_tab() {
  return {.holds_keys = &holds_keys, .keys = &address_key, .render = &sidebar_content};
}

korvo_ui::Element tab_badge(KorvoView& v, bool selected) { return render_badge(v, selected); }

}  // namespace korvo::gui::browser
