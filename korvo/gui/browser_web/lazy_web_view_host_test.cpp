/*
 * Checks the lazy host against a fake engine host that logs its calls by name, so the order and
 * number of forwarded calls can be compared as plain strings. Each test passes a loader that
 * counts its runs, then mixes builds with the fixture's bundle of other calls. A last test covers
 * how the engine module's path is derived from the program's.
 */
#include "korvo/gui/browser_web/lazy_web_view_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser_web/web_engine_loader.h"
#include "korvo_ui/app.h"
#include "korvo_ui/element.h"
#include "korvo_ui/window.h"

namespace korvo::gui::browser_web {
namespace {

// The engine's host as the program would get it: what was asked of it, in order.
class Recorder final : public browser::WebViewHost {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void build(browser::BrowserTab&, std::string address, korvo_ui::Window&) override {
    log_.push_back("build " + address);
  }
  void set_zoom(browser::BrowserTab&, double) override { log_.push_back("zoom"); }
  void round_corners(browser::BrowserTab&, float, bool) override { log_.push_back("corners"); }
  void set_shield(browser::BrowserTab&, bool) override { log_.push_back("shield"); }
  void reload(browser::BrowserTab&) override { log_.push_back("reload"); }
  void set_lent(browser::BrowserTab&, bool) override { log_.push_back("lent"); }
  bool place_page(const browser::BrowserTab&, korvo_ui::Element&) override {
    log_.push_back("place");
    return true;
  }

 private:
  // A reference into the fixture, which must outlive the host; the tests declare the fixture
  // first, so it is destroyed last.
  std::vector<std::string>& log_;
};

struct Fixture {
  // Members are built in this order, and the window needs the app to exist already.
  korvo_ui::App app;
  korvo_ui::Window window{app, QSizeF(200, 100)};
  browser::BrowserTab tab;
  korvo_ui::Element box = korvo_ui::div();
  std::vector<std::string> log;
  int loads = 0;

  // Every call a render or the tick makes on a tab, but the build.
  void use(browser::WebViewHost& host) {
    host.set_zoom(tab, 0.5);
    host.round_corners(tab, 4, true);
    host.set_shield(tab, false);
    host.reload(tab);
    host.set_lent(tab, false);
    host.place_page(tab, box);
  }
};

TEST(HostOnFirstUse, TheEngineLoadsAtTheFirstBuildAndTakesEveryCallFromThen) {
  Fixture f;
  auto host = host_on_first_use([&f] {
    ++f.loads;
    return std::make_shared<Recorder>(f.log);
  });
  // These six calls come before any build, so they must neither run the loader nor be kept for
  // later.
  f.use(*host);
  EXPECT_EQ(f.loads, 0) << "no view yet: nothing needs the engine";
  EXPECT_TRUE(f.log.empty());

  host->build(f.tab, "https://a.example/", f.window);
  f.use(*host);
  host->build(f.tab, "https://b.example/", f.window);
  EXPECT_EQ(f.loads, 1);
  // Eight entries: two builds and one round of six calls. The round made before the first build
  // left no trace, and both builds reached the same recorder.
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"build https://a.example/", "zoom", "corners", "shield",
                                      "reload", "lent", "place", "build https://b.example/"}));
}

TEST(HostOnFirstUse, AnEngineThatDoesNotLoadBuildsNoViewAndIsNotTriedAgain) {
  Fixture f;
  auto host = host_on_first_use([&f] {
    ++f.loads;
    return std::shared_ptr<browser::WebViewHost>();
  });
  host->build(f.tab, "https://a.example/", f.window);
  // The second build is what would raise loads to 2 if a failed load were tried again.
  host->build(f.tab, "https://a.example/", f.window);
  f.use(*host);
  EXPECT_EQ(f.loads, 1);
  EXPECT_EQ(f.tab.view, nullptr);
  EXPECT_FALSE(host->place_page(f.tab, f.box));
}

TEST(WebEngineModulePath, LibKorvoBesideTheProgramsFolder) {
  // The program's name and its folder are dropped before lib/korvo is added: /opt/korvo/bin/korvo
  // gives /opt/korvo. The second path shows that the folder need not be called bin.
  EXPECT_EQ(web_engine_module_path("/opt/korvo/bin/korvo"),
            "/opt/korvo/lib/korvo/korvo-web-engine.so");
  EXPECT_EQ(web_engine_module_path("/src/build/default/korvo/korvo"),
            "/src/build/default/lib/korvo/korvo-web-engine.so");
}

}  // namespace
}  // namespace korvo::gui::browser_web
