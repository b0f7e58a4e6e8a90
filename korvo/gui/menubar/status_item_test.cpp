// korvo/gui/menubar/status_item_test.cpp — who owns the status item between windows and the
// windowless application, which picks each of them receives, and the menu built from a model,
// through a tray that records what it was asked to show.
#include "korvo/gui/menubar/status_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/menubar/recording_tray.h"
#include "korvo/gui/menubar/status_menu.h"

namespace korvo::gui::menubar {
namespace {

using testing::RecordingTray;
using testing::TrayLog;

// The id is derived from the title, so agent("m1", "a") has the id "id-a", which the pick test
// expects back. The label is the endpoint key itself except for "local", which reads "Local".
StatusAgentRow agent(std::string endpoint, std::string title, std::string status = "",
                     std::string place = "") {
  const std::string label = endpoint == "local" ? "Local" : endpoint;
  return StatusAgentRow{endpoint, label, "id-" + title, title, status, place, {10, 200, 30}};
}

// With a single agent there is one endpoint and so no header, which makes `title` the first text
// of the menu.
StatusModel model_with(std::string title) {
  return StatusModel{{agent("local", title)}, {}, false};
}

// Gives "" when no menu is set, so a missing menu fails the comparison instead of reading past the
// end.
std::string first_text(const TrayLog& log) {
  const auto all = testing::menu_texts(log.menu);
  return all.empty() ? "" : all.front();
}

// Triggering runs the connected slot at once, so the pick is already in the channel when this
// returns. A failed assertion here leaves only this function; the calling test goes on.
void choose(const TrayLog& log, const char* text) {
  ASSERT_NE(log.menu, nullptr);
  for (QAction* a : log.menu->actions()) {
    if (a->text() == text) return a->trigger();
  }
  FAIL() << "no item " << text;
}

constexpr WindowKey kFirst = 1, kSecond = 2, kThird = 3;

TEST(StatusItemOwnership, TheFirstWindowOwnsUntilItGoesAndOnlyTheOwnerGetsPicks) {
  auto tray = std::make_shared<RecordingTray>();
  StatusItemHost host(tray);
  const TrayLog& log = tray->log;

  host.sync_status_item(kFirst, true, model_with("alpha"));
  // The item exists and belongs to kFirst, so this pass returns before it reaches the menu.
  host.sync_status_item(kSecond, true, model_with("beta"));
  EXPECT_EQ(first_text(log), "alpha") << "the second window's rows replaced the owner's";
  choose(log, "Show korvo");
  // The wrong window must get nothing and also leave the queue alone: if this call drained it, the
  // next line would find no pick.
  EXPECT_TRUE(host.take_picks(kSecond).empty());
  EXPECT_EQ(host.take_picks(kFirst), std::vector<StatusPick>{PickShow{}});
  EXPECT_TRUE(host.update_status_item(true, model_with("app")).empty());
  EXPECT_EQ(first_text(log), "alpha") << "the windowless pass built an owned menu";

  host.release_status_owner(kSecond);  // not the owner: nothing changes
  // A further pick that still reaches kFirst shows that the release by kSecond did not clear the
  // owner.
  choose(log, "About korvo");
  EXPECT_EQ(host.take_picks(kFirst), std::vector<StatusPick>{PickAbout{}});

  host.release_status_owner(kFirst);
  ASSERT_NE(host.state(), nullptr) << "the item went with its owner";
  EXPECT_FALSE(host.state()->owner);
  // The menu is still the one built for "alpha", since a release does not touch it. The windowless
  // pass below swaps in the "app" menu before it drains, yet the pick arrives, because it waits in
  // the state's channel and not in the menu.
  choose(log, "Check for Updates");
  EXPECT_EQ(host.update_status_item(true, model_with("app")),
            std::vector<StatusPick>{PickUpdates{}});
  EXPECT_EQ(first_text(log), "app");

  // The item is unowned here, so this pass claims it for kSecond and replaces the "app" menu.
  host.sync_status_item(kSecond, true, model_with("beta"));
  EXPECT_EQ(first_text(log), "beta");
  host.sync_status_item(kThird, false, model_with("gamma"));
  EXPECT_EQ(first_text(log), "beta") << "a window that does not own it turned it off";
  host.update_status_item(false, {});
  ASSERT_NE(host.state(), nullptr) << "the windowless pass removed an owned item";
  // The pick is made while kSecond owns the item, so the windowless pass must leave it queued for
  // the take_picks that follows.
  choose(log, "Energy Mode");
  EXPECT_TRUE(host.update_status_item(true, {}).empty()) << "the windowless pass took a pick";
  EXPECT_EQ(host.take_picks(kSecond), std::vector<StatusPick>{PickEnergy{}});
  // One "create" through all these handovers: ownership moved from window to application to window
  // on the same item.
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "create"), 1);

  host.release_status_owner(kSecond);
  // The same call left the item alone above while kSecond owned it; now that the owner is cleared
  // it removes it.
  host.update_status_item(false, {});
  EXPECT_EQ(host.state(), nullptr) << "off and unowned stays";
  // `log` belongs to the tray, which the test holds, so it can still be read after the item is
  // gone.
  EXPECT_EQ(log.events.back(), "remove");
}

// The cases cover both ways sync_status_item may remove the item: the window owns it, or nobody
// does.
TEST(StatusItemOwnership, TurningItOffRemovesItForTheOwnerOrWhenUnowned) {
  const struct {
    const char* name;
    bool owned_by_first;
  } kCases[] = {{"the owner turns it off", true}, {"unowned, any window turns it off", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto tray = std::make_shared<RecordingTray>();
    StatusItemHost host(tray);
    if (c.owned_by_first) {
      host.sync_status_item(kFirst, true, {});
    } else {
      // The windowless pass creates the item without setting an owner.
      host.update_status_item(true, {});
    }
    host.sync_status_item(kFirst, false, {});
    EXPECT_EQ(host.state(), nullptr);
    // The host is still alive here, so "remove" comes from the pass that turned the item off and
    // not from the host's destruction.
    EXPECT_EQ(tray->log.events, (std::vector<std::string>{"create", "show", "remove"}));
  }
}

TEST(StatusItemOwnership, OffTheUiThreadNothingHappens) {
  auto tray = std::make_shared<RecordingTray>();
  StatusItemHost host(tray);
  // Starts as true so that the false expected below can only come from the worker's call. The
  // recording tray itself answers true by default, which leaves the thread check as the only
  // reason for a false.
  bool available = true;
  // A std::thread, whose join ThreadSanitizer sees: QThread::wait's futex is invisible to it, and
  // `available` would read as a race.
  std::thread worker([&] {
    host.sync_status_item(kFirst, true, {});
    host.update_status_item(true, {});
    available = host.available();
  });
  worker.join();
  EXPECT_FALSE(available);
  EXPECT_EQ(host.state(), nullptr);
  EXPECT_TRUE(tray->log.events.empty());
}

TEST(StatusItemOwnership, AClickOnTheItemReachesTheHandler) {
  auto tray = std::make_shared<RecordingTray>();
  StatusItemHost host(tray);
  int clicks = 0;
  // The handler is set before any item exists; the item's callback looks it up in the host when
  // clicked.
  host.on_click([&] { ++clicks; });
  host.update_status_item(true, {});
  ASSERT_TRUE(tray->log.click);
  tray->log.click();
  EXPECT_EQ(clicks, 1);
}

// What the menu tests compare of an action. The defaults stand for an enabled item with no tip,
// and the constructor is not explicit so that the tables can write {"Show korvo"} for one.
struct Line {
  Line(std::string text_in, bool enabled_in = true, std::string tip_in = "")
      : text(std::move(text_in)), enabled(enabled_in), tip(std::move(tip_in)) {}
  std::string text;
  bool enabled;
  std::string tip;  // empty: none set
  friend bool operator==(const Line&, const Line&) = default;
  // GoogleTest finds this by argument-dependent lookup and uses it to print the lines when a
  // comparison fails.
  friend void PrintTo(const Line& line, std::ostream* out) {
    *out << "{" << line.text << (line.enabled ? "" : " (disabled)") << " tip \"" << line.tip
         << "\"}";
  }
};

// Separators become a fixed {"-", true, ""}, so their own enabled state and tool tip never affect
// a comparison.
std::vector<Line> lines(const QMenu* menu) {
  std::vector<Line> out;
  for (const QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out.push_back({"-", true, ""});
      continue;
    }
    // Qt answers an action's text without its mnemonic marks when no tool tip was set.
    const QString tip = a->toolTip() == a->iconText() ? QString() : a->toolTip();
    // A tip equal to the item's own text reads as none here, so the cases use tips that differ
    // from the titles.
    out.push_back({a->text().toStdString(), a->isEnabled(), tip.toStdString()});
  }
  return out;
}

// Begins with the separator that comes before the commands in every menu, with or without agents
// and pinned rows.
const std::vector<Line> kCommandLines = {
    {"-"}, {"Show korvo"}, {"About korvo"}, {"Check for Updates"}, {"Energy Mode"}, {"Quit korvo"}};

std::vector<Line> with_commands(std::vector<Line> head) {
  head.insert(head.end(), kCommandLines.begin(), kCommandLines.end());
  return head;
}

// Headers follow runs and not distinct endpoints: local, local, m1, local gives "Local", "m1" and
// "Local" again. A single endpoint gets none, even when it is not the local one. The last case
// expects the doubled "&", since it reads the raw action text and not what Qt draws.
TEST(StatusMenu, HeadersTipsPinnedRowsAndCommands) {
  const struct {
    const char* name;
    StatusModel model;
    std::vector<Line> lines;
  } kCases[] = {
      {"no agents", {}, with_commands({{"No agents", false}})},
      {"one endpoint: no headers",
       {{agent("m1", "a"), agent("m1", "b")}, {}, false},
       with_commands({{"a"}, {"b"}})},
      {"a header before each run of an endpoint",
       {{agent("local", "one", "working", "app"), agent("local", "two", "working"),
         agent("m1", "three", "", "app"), agent("local", "four")},
        {},
        false},
       with_commands({{"Local", false},
                      {"one", true, "[working] app"},
                      {"two", true, "[working]"},
                      {"m1", false},
                      {"three", true, "app"},
                      {"Local", false},
                      {"four"}})},
      {"pinned workspaces",
       {{}, {{"s", "/w/app", "app", "m1"}, {"local", "/w/app", "here", ""}}, false},
       with_commands({{"No agents", false},
                      {"-"},
                      {"Pinned Workspaces", false},
                      {"app", true, "m1: /w/app"},
                      {"here", true, "/w/app"}})},
      {"a name with an ampersand", {{agent("local", "R&D")}, {}, false}, with_commands({{"R&&D"}})},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto menu = build_status_menu(c.model, [](const QVariant&) {});
    EXPECT_EQ(lines(menu.get()), c.lines);
  }
}

TEST(StatusMenu, ItemsCarryTheirPicksAndEnergyModeIsCheckedByTheFlag) {
  for (const bool energy : {false, true}) {
    SCOPED_TRACE(energy);
    std::vector<StatusPick> chosen;
    const auto menu =
        build_status_menu({{agent("m1", "a")}, {{"s", "/p", "p", ""}}, energy},
                          [&](const QVariant& data) { chosen.push_back(*pick_of(data)); });
    for (QAction* a : menu->actions()) {
      if (a->text() == "Energy Mode") {
        EXPECT_TRUE(a->isCheckable());
        EXPECT_EQ(a->isChecked(), energy);
      }
      // Runs after the check test above because triggering a checkable action toggles it. Headers
      // are disabled and carry no pick, so they are skipped.
      if (a->isEnabled() && !a->isSeparator()) a->trigger();
    }
    // The picks come in menu order: agent, pinned workspace, then the five commands.
    EXPECT_EQ(chosen,
              (std::vector<StatusPick>{PickAgent{"m1", "id-a"}, PickPinned{"s", "/p"}, PickShow{},
                                       PickAbout{}, PickUpdates{}, PickEnergy{}, PickQuit{}}));
  }
}

TEST(StatusMenu, AnUnchangedModelKeepsTheSameMenu) {
  auto tray = std::make_shared<RecordingTray>();
  StatusItemHost host(tray);
  const StatusModel model{{agent("local", "a", "working")}, {}, false};
  host.sync_status_item(kFirst, true, model);
  // Kept only as an address to compare; the menu behind it is gone after the last sync.
  QMenu* const built = tray->log.menu;
  host.sync_status_item(kFirst, true, model);
  EXPECT_EQ(tray->log.menu, built);
  StatusModel energetic = model;
  energetic.energy = true;
  host.sync_status_item(kFirst, true, energetic);
  // The new menu is built while the old one still exists, so the two addresses can't coincide by
  // reuse.
  EXPECT_NE(tray->log.menu, built) << "the energy flag is part of the model";
}

}  // namespace
}  // namespace korvo::gui::menubar
