/*
 * Builds a main window that draws just the Browser body, with a page host that does no real web
 * work. The constructor hands that host to the shell, opens the view and sets the sidebar to its
 * Browser tab; after that, tests change the tabs through the accessors and read the result from
 * drawn elements. shows() and text() draw first, so they reflect the latest state without a
 * separate draw.
 */
#include "korvo/gui/browser/browser_body_test_support.h"

#include <utility>

#include "korvo/gui/browser/browser_body_pages.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_window.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

void StandInPageHost::build(browser::BrowserTab&, std::string, korvo_ui::Window&) {}
void StandInPageHost::set_zoom(browser::BrowserTab&, double) {}
void StandInPageHost::round_corners(browser::BrowserTab&, float, bool) {}
void StandInPageHost::set_shield(browser::BrowserTab&, bool) {}
// The count is the only trace a reload leaves, and tests read it from the host.
void StandInPageHost::reload(browser::BrowserTab&) { ++reloads; }
bool StandInPageHost::place_page(const browser::BrowserTab&, korvo_ui::Element& box) {
  box.child(korvo_ui::div().id("stand-in-page").size_full());
  return true;
}

// Members are built in the order the header declares them: the host must exist before the shell's
// callback hands it over, and the view needs both the shell and the shown window.
BrowserBodyWindow::BrowserBodyWindow()
    : shell([this](AppPorts& ports) { ports.web_views = host; }),
      shown(shell.ui(), QSizeF(480, 900)),
      view(KorvoView::open(*shell.shell, shown.window(), {})) {
  view.update([this](KorvoView& v, korvo_ui::Context&) {
    v.desktop = desktop;
    v.settings.ui_font_size = 13;
    v.layout_motion.open = true;
    v.right_sidebar.tab = RightSidebarTab::Browser;
  });
  shown.set_root_render([this](korvo_ui::Window& w) {
    // The width passed on equals the test window's 480, so the body fills it.
    return korvo_ui::div().size_full().child(browser::sidebar_content(*view, w, 480));
  });
}

// Background work is waited for here, before the members it may still use are destroyed.
BrowserBodyWindow::~BrowserBodyWindow() { korvo_ui::App::wait_for_background(); }

KorvoView& BrowserBodyWindow::v() {
  // The pointer is carried out of the update, so the reference is good only while this window's
  // view lives.
  return *view.update([](KorvoView& v, korvo_ui::Context&) { return &v; });
}

browser::BrowserTabs& BrowserBodyWindow::tabs() { return v().pages.get<browser::BrowserTabs>(); }

std::shared_ptr<browser::testing::RecordingWebView> BrowserBodyWindow::give_page(
    std::size_t i, std::string location) {
  return give_recording_page(tabs(), i, std::move(location));
}

bool BrowserBodyWindow::shows(std::string_view id) {
  shown.draw();
  return shown.bounds(id).has_value();
}

std::string BrowserBodyWindow::text(std::string_view id) {
  shown.draw();
  return shown.text(id).value_or("<none>");
}

void BrowserBodyWindow::type_note(std::string_view words) {
  v().pages.get<browser::BrowserWindow>().browser_note.update(
      [&](text_input::TextInput& field, korvo_ui::Context& cx) { field.set_text(words, cx); });
}

browser::PickedElement BrowserBodyWindow::pick(std::string url) {
  return browser::PickedElement{
      .selector = "#go", .label = "button#go", .text = "Go", .html = "", .url = std::move(url)};
}

}  // namespace korvo::gui::testing
