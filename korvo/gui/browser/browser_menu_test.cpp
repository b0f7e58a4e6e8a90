// The Browser's More menu in a window: "Open in" the host's default browser, the notes' count and
// their toggle, and a viewport preset that `korvo ctl browser viewport` reads back.
#include "korvo/gui/browser/browser_chrome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "korvo/ctl/reply.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/ctl_request_test_support.h"
#include "korvo/gui/browser/viewport.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/window/ctl/ctl_requests.h"
#include "korvo/gui/window/menus/menu_entries.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/recording_menus_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using testing::RecordingMenus;
using testing::ShellFixture;

// Builds no web views; knows the desktop's default browser by name.
class NamedBrowserHost final : public browser::WebViewHost {
 public:
  // Tabs in this test never get a view from the host, so the checks go by the tab's state, the
  // menu requests and the ctl reply.
  void build(browser::BrowserTab&, std::string, korvo_ui::Window&) override {}
  void set_zoom(browser::BrowserTab&, double) override {}
  void round_corners(browser::BrowserTab&, float, bool) override {}
  void set_shield(browser::BrowserTab&, bool) override {}
  // The test expects this name back in the menu as "Open in Example Browser".
  std::optional<std::string> default_browser_name() const override { return "Example Browser"; }
};

// Every label of the menu, submenus' own and their entries' included.
std::vector<std::string> labels(const std::vector<korvo_ui::ContextMenuEntry>& entries) {
  // Goes depth first: a submenu's label comes before the labels of its entries. Entries that are
  // neither an item nor a submenu add nothing.
  std::vector<std::string> out;
  for (const auto& entry : entries) {
    if (const auto* item = std::get_if<korvo_ui::ContextItem>(&entry.kind)) {
      out.push_back(item->label);
    } else if (const auto* sub = std::get_if<korvo_ui::ContextSubmenu>(&entry.kind)) {
      out.push_back(sub->label);
      // The range-for keeps the returned vector alive for the whole loop, so its strings can be
      // moved out.
      for (auto& label : labels(sub->entries)) out.push_back(std::move(label));
    }
  }
  return out;
}

// Matches the whole label: "Notes" would not be found where the menu says "Notes · 2".
bool lists(const std::vector<std::string>& all, const std::string& label) {
  return std::ranges::find(all, label) != all.end();
}

// A window whose ports carry the two fakes. host and menus are declared before f because the
// lambda that fills the ports reads them while f is being constructed; moving them below f would
// hand over members that are not yet initialised.
struct BrowserMenuWindow {
  BrowserMenuWindow()
      : f([this](AppPorts& ports) {
          ports.web_views = host;
          ports.context_menus = menus;
        }),
        window(f.ui(), QSizeF(1200, 800)),
        view(KorvoView::open(*f.shell, window.window(), {})) {}
  browser::BrowserTab& tab() { return view->pages.get<browser::BrowserTabs>().active_tab_mut(); }
  // Opens the menu through the same function as the window and returns the request recorded last.
  // The reference points into the recorder's list, so read what you need from it before opening
  // the menu again.
  const MenuRequest& open_more() {
    view.update([](KorvoView& v, korvo_ui::Context& cx) { browser::browser_open_more_menu(v, cx); });
    return menus->requests.back();
  }
  std::string send_ctl(const testing::AgentRequest& request) {
    // A request answered within the call gives its reply as text. When the handler returns no
    // outcome the result is "later", so a test that searches the reply for a value fails and
    // prints that word.
    auto probe = browser::testing::SlotProbe::make();
    auto outcome = view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      return handle_ctl_request(v, request.request(), probe.slot, cx);
    });
    return outcome ? ctl::write_reply(*outcome) : "later";
  }

  std::shared_ptr<NamedBrowserHost> host = std::make_shared<NamedBrowserHost>();
  std::shared_ptr<RecordingMenus> menus = std::make_shared<RecordingMenus>();
  ShellFixture f;
  korvo_ui::TestWindow window;
  korvo_ui::Entity<KorvoView> view;
};

// Walks one tab through the menu. Each pick is checked on the tab itself and again in a newly
// opened menu, which shows that the request is filled from the tab's state at the time of opening.
TEST(BrowserMoreMenu, OpensInTheHostsBrowserCountsTheNotesAndSetsTheViewportAgentsRead) {
  BrowserMenuWindow w;
  w.tab().location = "https://example.com/";
  w.tab().access.lent = true;  // the agent may read it
  // Two default notes are enough, since only their count reaches the menu.
  w.tab().notes.resize(2);
  const MenuRequest& request = w.open_more();
  EXPECT_EQ(request.notes_count, 2u);
  EXPECT_FALSE(request.notes_shown);
  // The request carries the preset as the number of its menu command, hence the cast. Responsive
  // is what a tab has before anything is picked.
  EXPECT_EQ(request.viewport.preset, static_cast<std::uint16_t>(MenuCommand::ViewportResponsive));
  const auto shown = labels(menu_entries(request));
  EXPECT_TRUE(lists(shown, "Open in Example Browser"));
  EXPECT_TRUE(lists(shown, "Notes · 2"));

  ASSERT_TRUE(w.menus->pick(MenuCommand::ViewportMobile));
  // The same word, "mobile", is parsed here and looked for in the ctl reply below, which ties the
  // menu's command to the name agents read.
  EXPECT_EQ(w.tab().viewport, *browser::Viewport::parse("mobile"));
  const std::string reply = w.send_ctl(ctl::cmd::BrowserViewport{});
  EXPECT_NE(reply.find(R"("viewport":"mobile")"), std::string::npos) << reply;
  EXPECT_EQ(w.open_more().viewport.preset, static_cast<std::uint16_t>(MenuCommand::ViewportMobile));

  ASSERT_TRUE(w.menus->pick(MenuCommand::Notes));
  EXPECT_TRUE(w.tab().notes_open);
  EXPECT_TRUE(w.open_more().notes_shown);
  // Notes is a toggle: the first pick opened the list, and the same command must close it again.
  ASSERT_TRUE(w.menus->pick(MenuCommand::Notes));
  EXPECT_FALSE(w.tab().notes_open);
}

}  // namespace
}  // namespace korvo::gui
