/*
 * Replaces the native web views with recorders and runs the hosting code against a KorvoView in a
 * test window. The recorder and the views it builds write to one shared log, while zooms and
 * shields go to containers of their own. HostedBrowser puts the recorder into the shell's ports
 * before the window opens, so a test sets tab state, calls render and then looks up exact log
 * entries.
 */
#include "korvo/gui/browser/browser_hosting_test_support.h"

#include <algorithm>

#include "korvo/gui/browser/browser_hosting.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_upkeep.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

// Holds a reference to the host's log, so the recorder must outlive the view. HostedBrowser
// declares host first and so releases its own share last.
HostedView::HostedView(std::vector<std::string>& log) : log_(log) {}
void HostedView::load(std::string_view address) { log_.push_back("load " + std::string(address)); }
void HostedView::run_script(std::string_view script) {
  log_.push_back("script " + std::string(script));
}
void HostedView::release_keyboard() {}
bool HostedView::has_keyboard() const { return keyboard; }
void HostedView::edit(browser::EditAction) {}
void HostedView::set_visible(bool visible) { visible_ = visible; }
bool HostedView::visible() const { return visible_; }

void HostingRecorder::build(browser::BrowserTab& tab, std::string address, korvo_ui::Window&) {
  log.push_back("build " + address);
  // The attempt is logged in either case; with fail set, the tab is left as it was.
  if (!fail) tab.view = std::make_shared<HostedView>(log);
}
void HostingRecorder::set_zoom(browser::BrowserTab&, double zoom) { zooms.push_back(zoom); }
void HostingRecorder::round_corners(browser::BrowserTab&, float radius, bool all_corners) {
  // The radius is cut to a whole number, so 7.0 is logged as "corners 7".
  log.push_back("corners " + std::to_string(static_cast<int>(radius)) +
                (all_corners ? " all" : " one"));
}
void HostingRecorder::set_shield(browser::BrowserTab& tab, bool on) { shields[&tab] = on; }

// Members are initialised in the order of their declaration: host exists when the shell's ports
// are filled, and the shell and window exist when the view is opened.
HostedBrowser::HostedBrowser()
    : shell([this](AppPorts& ports) { ports.web_views = host; }),
      window(shell.ui(), QSizeF(1200, 800)),
      view(KorvoView::open(*shell.shell, window.window(), {})) {
  style::set_corner_radius(8, false);
  view.update([](KorvoView& v, korvo_ui::Context&) {
    v.layout_motion.open = true;
    v.right_sidebar.tab = RightSidebarTab::Browser;
  });
}

// Runs before the members are destroyed, so background work is waited for while the window and
// view still exist.
HostedBrowser::~HostedBrowser() { korvo_ui::App::wait_for_background(); }

KorvoView& HostedBrowser::v() {
  return *view.update([](KorvoView& v, korvo_ui::Context&) { return &v; });
}

browser::BrowserTabs& HostedBrowser::tabs() { return v().pages.get<browser::BrowserTabs>(); }

void HostedBrowser::render() { browser::host_browser_tabs(v(), window.window()); }

bool HostedBrowser::tick() {
  return view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { return browser::browser_tab_upkeep(v, cx); });
}

HostedView& HostedBrowser::hosted(std::size_t i) {
  // Valid only for a tab that has a view, and one made by the recorder or with_views, because the
  // cast is not checked.
  return static_cast<HostedView&>(*tabs().tabs[i].view);
}

void HostedBrowser::with_views(std::size_t count) {
  tabs().tabs.resize(count);
  // Assigned without the host, so no "build" entry appears in the log, and views the tabs already
  // had are replaced.
  for (browser::BrowserTab& tab : tabs().tabs) tab.view = std::make_shared<HostedView>(host->log);
}

std::size_t HostedBrowser::count(std::string_view entry) const {
  // Compares whole entries, so a prefix such as "build" alone counts nothing.
  return static_cast<std::size_t>(std::count(host->log.begin(), host->log.end(), entry));
}

}  // namespace korvo::gui::testing
