// korvo/gui/browser/browser_hosting_test_support.h — for the tests of the browser tabs' web views:
// a main window whose right sidebar rests open at the Browser, on a web-view host that records
// what the render and the tick asked of it ("build {address}", "load {address}", "script …",
// "corners {radius} all|one", the zooms and the shields). Its members are compiled once, in
// browser_hosting_test_support.cpp.
//   HostedBrowser b;  b.with_views(1);  b.render();
//   EXPECT_EQ(b.count("corners 7 one"), 1u);
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::browser {
struct BrowserTabs;
}  // namespace korvo::gui::browser

namespace korvo::gui::testing {

// A web view that records what the render asked of it into its host's log.
class HostedView final : public browser::WebView {
 public:
  explicit HostedView(std::vector<std::string>& log);
  void load(std::string_view address) override;
  void run_script(std::string_view script) override;
  void release_keyboard() override;
  bool has_keyboard() const override;
  void edit(browser::EditAction) override;
  void set_visible(bool visible) override;
  bool visible() const;
  bool keyboard = false;

 private:
  std::vector<std::string>& log_;
  bool visible_ = false;
};

class HostingRecorder final : public browser::WebViewHost {
 public:
  void build(browser::BrowserTab& tab, std::string address, korvo_ui::Window&) override;
  void set_zoom(browser::BrowserTab&, double zoom) override;
  void round_corners(browser::BrowserTab&, float radius, bool all_corners) override;
  void set_shield(browser::BrowserTab& tab, bool on) override;

  std::vector<std::string> log;
  std::vector<double> zooms;
  std::map<const browser::BrowserTab*, bool> shields;
  bool fail = false;  // build makes no view
};

struct HostedBrowser {
  HostedBrowser();
  ~HostedBrowser();

  KorvoView& v();
  browser::BrowserTabs& tabs();
  // The render's hosting of the tabs' web views.
  void render();
  // The tick's browser upkeep; true when anything shown changed.
  bool tick();
  HostedView& hosted(std::size_t i);
  // `count` tabs, each with a view already built, as the render builds one.
  void with_views(std::size_t count);
  // How often the host logged `entry`.
  std::size_t count(std::string_view entry) const;

  std::shared_ptr<HostingRecorder> host = std::make_shared<HostingRecorder>();
  ShellFixture shell;
  korvo_ui::TestWindow window;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
