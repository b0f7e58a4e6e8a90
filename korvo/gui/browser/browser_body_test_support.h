// korvo/gui/browser/browser_body_test_support.h — for the tests of the Browser body as the person
// sees it: a main window that draws only the Browser body, from its tabs, on a web-view host
// that builds nothing and places a stand-in element where the page goes. Its members are
// compiled once, in browser_body_test_support.cpp.
//   BrowserBodyWindow b;  b.tabs().tabs.resize(2);  auto page = b.give_page(1);
//   EXPECT_TRUE(b.shows("stand-in-page"));
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "korvo/gui/browser/picked_element.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::browser {
struct BrowserTabs;
namespace testing {
class RecordingWebView;
}  // namespace testing
}  // namespace korvo::gui::browser

namespace korvo::gui::testing {

// Builds nothing; places a stand-in element where the page goes.
class StandInPageHost final : public browser::WebViewHost {
 public:
  void build(browser::BrowserTab&, std::string, korvo_ui::Window&) override;
  void set_zoom(browser::BrowserTab&, double) override;
  void round_corners(browser::BrowserTab&, float, bool) override;
  void set_shield(browser::BrowserTab&, bool) override;
  void reload(browser::BrowserTab&) override;
  bool place_page(const browser::BrowserTab&, korvo_ui::Element& box) override;
  int reloads = 0;
};

struct BrowserBodyWindow {
  BrowserBodyWindow();
  ~BrowserBodyWindow();

  template <class F>
  auto act(F f) {
    return view.update([&](KorvoView& v, korvo_ui::Context& cx) { return f(v, cx); });
  }
  KorvoView& v();
  browser::BrowserTabs& tabs();
  // A recording web view in tab `i`, showing `location`.
  std::shared_ptr<browser::testing::RecordingWebView> give_page(
      std::size_t i, std::string location = "https://a.b/");
  // Whether the element `id` is drawn, after a draw.
  bool shows(std::string_view id);
  // Its text after a draw; "<none>" when it has none.
  std::string text(std::string_view id);
  void type_note(std::string_view words);
  // The element a pick on `url` reports: button#go.
  browser::PickedElement pick(std::string url = "https://a.b/");

  std::shared_ptr<StandInPageHost> host = std::make_shared<StandInPageHost>();
  std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
  ShellFixture shell;
  korvo_ui::TestWindow shown;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
