// korvo_ui/context_menu_test.cpp — native context menus: the headless window's contract that
// views are tested against, a window with no surface, and the QMenu a WindowHost pops on the
// offscreen platform (one turn after the show, picks before closes, plain labels, check marks,
// submenus, icons, dark and light colours, a replaced menu that never shows, insertion, the host
// going first).
#include "korvo_ui/context_menu.h"

#include "korvo_ui/harness.h"
#include "korvo_ui/window_host.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

using Calls = std::vector<std::string>;

// Records what a menu's callbacks did, in order: "pick 7", "close", each after `name`.
struct MenuCalls {
  // Both callbacks of a menu made here append to this one vector through `this`, so the object
  // must stay where it is for as long as such a menu can still call back.
  Calls calls;
  ContextMenu menu(std::vector<ContextMenuEntry> entries, const std::string& name = "") {
    return ContextMenu{
        std::move(entries),
        [this, name](std::uint64_t tag) { calls.push_back(name + "pick " + std::to_string(tag)); },
        [this, name] { calls.push_back(name + "close"); }};
  }
};

// A submenu before a top-level item of the same label, so that the search order shows.
std::vector<ContextMenuEntry> nested_entries() {
  // Depth first the items come as Copy 1, Deep 2, Twin 3, Twin 4. A search that took the top level
  // first would return tag 4 for "Twin" instead of 3.
  return {ContextItem{"Copy", 1}, ContextSeparator{},
          ContextSubmenu{"More", {ContextItem{"Deep", 2}, ContextItem{"Twin", 3}}},
          ContextItem{"Twin", 4}};
}

TEST(HarnessContextMenu, PickCallsPickOnceThenCloseForTheFirstItemDepthFirst) {
  const struct {
    std::string_view label;
    bool found;
    Calls calls;
  } kCases[] = {
      {"Copy", true, {"pick 1", "close"}},
      {"Deep", true, {"pick 2", "close"}},
      {"Twin", true, {"pick 3", "close"}},  // inside the submenu, before the top-level one
      {"More", false, {}},                  // a submenu is no item
      {"Missing", false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TestWindow t(QSizeF(200, 100));
    MenuCalls log;
    t.window().show_context_menu(log.menu(nested_entries()));
    EXPECT_EQ(t.pick_context_item(c.label), c.found);
    EXPECT_EQ(log.calls, c.calls);
    // The two sides must agree in both directions: after "More" or "Missing" the menu is still
    // there, so the comparison is false and so is `found`.
    EXPECT_EQ(t.context_menu() == nullptr, c.found) << "a pick closes the menu, a miss does not";
    if (c.found) {
      EXPECT_FALSE(t.pick_context_item(c.label)) << "a closed menu picks nothing";
      EXPECT_EQ(log.calls, c.calls);
    }
  }
}

TEST(HarnessContextMenu, DismissClosesWithoutPicking) {
  TestWindow t(QSizeF(200, 100));
  MenuCalls log;
  t.dismiss_context_menu();  // nothing open: nothing to close
  t.window().show_context_menu(log.menu(nested_entries()));
  t.dismiss_context_menu();
  // The second dismissal finds the menu already gone. Had the window kept the old `on_close`, the
  // log would hold two closes.
  t.dismiss_context_menu();
  EXPECT_EQ(log.calls, Calls{"close"});
  EXPECT_EQ(t.context_menu(), nullptr);
  EXPECT_FALSE(t.pick_context_item("Copy"));
}

TEST(HarnessContextMenu, ANewMenuClosesTheOpenOneFirst) {
  TestWindow t(QSizeF(200, 100));
  MenuCalls log;
  t.window().show_context_menu(log.menu({ContextItem{"Copy", 1}}, "a "));
  t.window().show_context_menu(log.menu({ContextItem{"Paste", 2}}, "b "));
  // The first menu's close is logged from within the second show call, before anything is picked,
  // so a caller sees the old menu end before the new one can report anything.
  EXPECT_EQ(log.calls, Calls{"a close"});
  EXPECT_EQ(t.context_menus_shown(), 2);
  ASSERT_NE(t.context_menu(), nullptr);
  EXPECT_EQ(t.context_menu()->entries, (std::vector<ContextMenuEntry>{ContextItem{"Paste", 2}}));
  EXPECT_FALSE(t.pick_context_item("Copy"));
  EXPECT_TRUE(t.pick_context_item("Paste"));
  // The outer parentheses keep the preprocessor from splitting the braced list into extra macro
  // arguments at its commas; a list of one string needs none.
  EXPECT_EQ(log.calls, (Calls{"a close", "b pick 2", "b close"}));
}

TEST(HarnessContextMenu, APickThatOpensAnotherMenuLeavesThatOneOpen) {
  TestWindow t(QSizeF(200, 100));
  MenuCalls log;
  ContextMenu first = log.menu({ContextItem{"Open Next", 1}}, "a ");
  // Only `on_pick` is replaced. The `on_close` from log.menu() stays, which is where "a close"
  // comes from.
  first.on_pick = [&](std::uint64_t tag) {
    log.calls.push_back("a pick " + std::to_string(tag));
    t.window().show_context_menu(log.menu({ContextItem{"Next", 2}}, "b "));
  };
  t.window().show_context_menu(std::move(first));
  EXPECT_TRUE(t.pick_context_item("Open Next"));
  // The nested show runs while the first menu's pick is still in progress, yet "a close" appears
  // once and "b close" not at all. Clearing the open menu after the callback returned would throw
  // away the new one.
  EXPECT_EQ(log.calls, (Calls{"a pick 1", "a close"}));
  ASSERT_NE(t.context_menu(), nullptr);
  EXPECT_EQ(t.context_menu()->entries, (std::vector<ContextMenuEntry>{ContextItem{"Next", 2}}));
}

TEST(HarnessContextMenu, InsertionGoesIntoTheOpenMenuOnlyAndPastTheEndAppends) {
  TestWindow t(QSizeF(200, 100));
  MenuCalls log;
  EXPECT_FALSE(t.window().insert_context_menu_entry(0, ContextItem{"Early", 9}));
  t.window().show_context_menu(log.menu({ContextItem{"Copy", 1}, ContextItem{"Paste", 2}}));
  EXPECT_TRUE(t.window().insert_context_menu_entry(1, ContextSeparator{}));
  // The menu holds three entries by now (Copy, the separator, Paste), so index 99 is past the end
  // and the item lands at index 3.
  EXPECT_TRUE(t.window().insert_context_menu_entry(99, ContextItem{"Delete", 3}));
  EXPECT_EQ(t.context_menu()->entries,
            (std::vector<ContextMenuEntry>{ContextItem{"Copy", 1}, ContextSeparator{},
                                           ContextItem{"Paste", 2}, ContextItem{"Delete", 3}}));
  // An inserted item reports through the `on_pick` given when the menu was shown; insertion brings
  // no callback of its own.
  EXPECT_TRUE(t.pick_context_item("Delete"));
  EXPECT_EQ(log.calls, (Calls{"pick 3", "close"}));
  EXPECT_FALSE(t.window().insert_context_menu_entry(0, ContextItem{"Late", 4}));
}

TEST(WindowContextMenu, WithoutASurfaceAMenuClosesAtOnce) {
  App app;
  Window window(app, QSizeF(200, 100));
  MenuCalls log;
  window.show_context_menu(log.menu({ContextItem{"Copy", 1}}));
  // No events are processed here: the close arrives inside the show call itself, so code that
  // waits for `on_close` is not left waiting when nothing can be shown.
  EXPECT_EQ(log.calls, Calls{"close"});
  EXPECT_FALSE(window.insert_context_menu_entry(0, ContextItem{"Paste", 2}));
}

// What a popped QMenu shows, as the user reads it: "-" for a separator, "[x] " before a checked
// item, "Title/" before each entry of a submenu.
Calls menu_texts(const QMenu& menu, const std::string& prefix = "") {
  // Recurses into submenus, passing down the titles gathered so far: "Deep" under "R&D" reads
  // "R&D/Deep". A submenu adds no line for itself, so an empty one would not show up. Labels are
  // read with iconText(), which by default drops single "&" mnemonic marks, so an unescaped "&" in
  // a label would be lost here and fail the comparison.
  Calls out;
  for (const QAction* a : menu.actions()) {
    if (a->isSeparator()) {
      out.push_back(prefix + "-");
    } else if (const QMenu* sub = a->menu()) {
      for (std::string& s : menu_texts(*sub, prefix + a->iconText().toStdString() + "/")) {
        out.push_back(std::move(s));
      }
    } else {
      const bool checked = a->isCheckable() && a->isChecked();
      out.push_back(prefix + (checked ? "[x] " : "") + a->iconText().toStdString());
    }
  }
  return out;
}

QAction* action_labelled(const QMenu& menu, const QString& label) {
  // Looks at this menu's own level only, so an item in a submenu must be looked up on that
  // submenu. The first match wins, and null means there is none.
  for (QAction* a : menu.actions()) {
    if (a->iconText() == label) return a;
  }
  return nullptr;
}

class HostContextMenuTest : public ::testing::Test {
 protected:
  ~HostContextMenuTest() override {
    // Runs before the members are destroyed, so menus already waiting for deletion go while the
    // application and the host still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The host's menus on screen (its submenus are their children, not the host's).
  std::vector<QMenu*> visible_menus() {
    std::vector<QMenu*> out;
    // Direct children only, because a recursive search would count an open submenu as a second
    // menu and make popped_menu() return null.
    for (QMenu* m : host_.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (m->isVisible()) out.push_back(m);
    }
    return out;
  }
  QMenu* popped_menu() {
    // Null stands for no menu as well as for several, so a test that asserts non-null also asserts
    // that exactly one is on screen.
    const auto menus = visible_menus();
    return menus.size() == 1 ? menus.front() : nullptr;
  }
  // Runs the queued calls, then the deletions that closed menus asked for.
  void finish_turn() {
    QCoreApplication::processEvents();
    // With no event loop running, processEvents() leaves deferred deletions in the queue, so they
    // have to be sent by name. They go last so that queued callbacks run while their menu still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declaration order matters: the application is built first and destroyed last. The log goes
  // before the host, so a menu still open at the end of a test relies on a dying host calling
  // nothing back.
  App app_;
  WindowHost host_{app_, QSize(320, 200)};
  MenuCalls log_;
};

TEST_F(HostContextMenuTest, PopsOneTurnLaterWithPlainLabelsCheckMarksAndSubmenus) {
  host_.window().show_context_menu(
      log_.menu({ContextItem{"Save & Quit", 1, true}, ContextSeparator{},
                 ContextSubmenu{"R&D", {ContextItem{"Deep", 2}}}, ContextItem{"Plain", 3}}));
  EXPECT_TRUE(visible_menus().empty()) << "the press that asked must finish first";
  QCoreApplication::processEvents();
  QMenu* menu = popped_menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu_texts(*menu), (Calls{"[x] Save & Quit", "-", "R&D/Deep", "Plain"}));
  EXPECT_TRUE(log_.calls.empty());
}

TEST_F(HostContextMenuTest, AChosenItemIsPickedOnceBeforeTheMenuClosesAndGoes) {
  // A tag past 32 bits, as a viewport preset carries its width and height above its command.
  constexpr std::uint64_t kWideTag = 0x000D'0386'0001'0005;
  enum class Choice { TopLevel, InSubmenu, Escape };
  // The wide tag is expected in decimal. Cut to its low 32 bits it would be 0x00010005 and read
  // "pick 65541", so a narrowing anywhere on the way fails the first case.
  const struct {
    const char* name;
    Choice choice;
    Calls calls;
  } kCases[] = {
      {"top-level item, its whole tag", Choice::TopLevel, {"pick 3663048757805061", "close"}},
      {"submenu item", Choice::InSubmenu, {"pick 2", "close"}},
      {"escape", Choice::Escape, {"close"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one host and one log, so each must start with an empty log and leave no menu
    // behind.
    log_.calls.clear();
    host_.window().show_context_menu(
        log_.menu({ContextItem{"Copy", 1}, ContextSubmenu{"More", {ContextItem{"Deep", 2}}},
                   ContextItem{"Paste", c.choice == Choice::TopLevel ? kWideTag : 3}}));
    QCoreApplication::processEvents();
    QMenu* menu = popped_menu();
    ASSERT_NE(menu, nullptr);
    // Keys, as the user chooses: Qt then hides the menus before it triggers the item.
    switch (c.choice) {
      case Choice::TopLevel:
        menu->setActiveAction(action_labelled(*menu, "Paste"));
        QTest::keyClick(menu, Qt::Key_Return);
        break;
      case Choice::InSubmenu: {
        QAction* more = action_labelled(*menu, "More");
        ASSERT_NE(more, nullptr);
        menu->setActiveAction(more);
        // Right opens the submenu and makes its first item the active one, so the Return sent to
        // the submenu below chooses "Deep".
        QTest::keyClick(menu, Qt::Key_Right);
        ASSERT_TRUE(more->menu()->isVisible());
        QTest::keyClick(more->menu(), Qt::Key_Return);
        break;
      }
      case Choice::Escape:
        QTest::keyClick(menu, Qt::Key_Escape);
        break;
    }
    finish_turn();
    // As the menus hide before the item triggers, a close reported straight from the hide would
    // come ahead of the pick. The expected order holds only if the close waits for the trigger.
    EXPECT_EQ(log_.calls, c.calls);
    // This search is recursive, unlike visible_menus(), so a submenu left behind would be found
    // too.
    EXPECT_TRUE(host_.findChildren<QMenu*>().empty()) << "a closed menu is deleted";
    EXPECT_FALSE(host_.window().insert_context_menu_entry(0, ContextSeparator{}));
  }
}

TEST_F(HostContextMenuTest, OfTwoMenusAskedForInOneTurnOnlyTheSecondShows) {
  host_.window().show_context_menu(log_.menu({ContextItem{"First", 1}}, "a "));
  host_.window().show_context_menu(log_.menu({ContextItem{"Second", 2}}, "b "));
  // The first menu is closed although it never reached the screen, and before any event is
  // processed.
  EXPECT_EQ(log_.calls, Calls{"a close"});
  QCoreApplication::processEvents();
  ASSERT_EQ(visible_menus().size(), 1u);
  EXPECT_EQ(menu_texts(*visible_menus().front()), Calls{"Second"});
  finish_turn();
  // The second menu is still open here, so "b close" must be absent, and the turn just run must
  // not have closed the first menu again.
  EXPECT_EQ(log_.calls, Calls{"a close"});
}

TEST_F(HostContextMenuTest, EntriesInsertedIntoThePendingOrOpenMenuShowAtTheirPlace) {
  host_.window().show_context_menu(log_.menu({ContextItem{"Copy", 1}, ContextItem{"Paste", 2}}));
  // The menu has been asked for but not popped, so the entry has to join the pending list and be
  // there when the pop comes.
  EXPECT_TRUE(host_.window().insert_context_menu_entry(1, ContextSeparator{}));
  QCoreApplication::processEvents();
  EXPECT_TRUE(host_.window().insert_context_menu_entry(99, ContextItem{"Delete Worktree", 9}));
  // Index 0 puts the item ahead of entries already on screen: Copy, separator, Paste, Delete
  // Worktree become New, Copy, separator, Paste, Delete Worktree.
  EXPECT_TRUE(host_.window().insert_context_menu_entry(0, ContextItem{"New", 8}));
  QMenu* menu = popped_menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu_texts(*menu), (Calls{"New", "Copy", "-", "Paste", "Delete Worktree"}));
  // Picks an entry added after the pop, which shows that late items are connected to `on_pick` as
  // well as displayed.
  menu->setActiveAction(action_labelled(*menu, "Delete Worktree"));
  QTest::keyClick(menu, Qt::Key_Return);
  finish_turn();
  EXPECT_EQ(log_.calls, (Calls{"pick 9", "close"}));
}

ContextIcon svg_icon(std::string_view text) {
  // Copies the text into a buffer of its own, so the view may end afterwards. Icons compare by
  // pointer in operator==, so two icons made from the same text are not equal.
  return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

TEST_F(HostContextMenuTest, IconsShowWhereTheirDocumentDrawsAndColoursFollowTheDarkFlag) {
  const ContextIcon square = svg_icon(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="2" y="2" )"
      R"(width="20" height="20" fill="none" stroke="currentColor" stroke-width="2"/></svg>)");
  const ContextIcon broken = svg_icon("<svg");
  // Both values run on the same machine, so colours taken from the system would fail one of the
  // two passes.
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ContextMenu m =
        log_.menu({ContextItem{"Drawn", 1, false, square}, ContextItem{"Broken", 2, false, broken},
                   ContextItem{"None", 3},
                   ContextSubmenu{"More", {ContextItem{"Deep", 4, false, square}}, square}});
    m.dark = dark;
    host_.window().show_context_menu(std::move(m));
    QCoreApplication::processEvents();
    QMenu* menu = popped_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(action_labelled(*menu, "Drawn")->icon().isNull());
    EXPECT_TRUE(action_labelled(*menu, "Broken")->icon().isNull());
    EXPECT_TRUE(action_labelled(*menu, "None")->icon().isNull());
    QAction* more = action_labelled(*menu, "More");
    EXPECT_FALSE(more->icon().isNull());
    EXPECT_FALSE(action_labelled(*more->menu(), "Deep")->icon().isNull());
    // The submenu is a separate widget, so its colours are checked as well. Lightness runs from 0
    // to 255: a dark menu needs a window colour below 128 and a text colour above it.
    for (const QMenu* shown : {menu, more->menu<QMenu*>()}) {
      const QPalette& p = shown->palette();
      EXPECT_EQ(p.color(QPalette::Window).lightness() < 128, dark);
      EXPECT_EQ(p.color(QPalette::Text).lightness() > 128, dark);
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    finish_turn();
  }
}

TEST(HostContextMenu, AHostDestroyedWithAMenuOpenCallsNothingBack) {
  App app;
  auto host = std::make_unique<WindowHost>(app, QSize(320, 200));
  MenuCalls log;
  host->window().show_context_menu(log.menu({ContextItem{"Copy", 1}}));
  QCoreApplication::processEvents();
  const auto menus = host->findChildren<QMenu*>();
  ASSERT_EQ(menus.size(), 1);
  // A QPointer turns null when its object is destroyed, so the deletion can be checked without
  // touching the dead menu.
  const QPointer<QMenu> menu = menus.front();
  ASSERT_TRUE(menu->isVisible());
  host.reset();
  // Gives any call still queued from the destroyed host a chance to run, so that a late close
  // would be logged and seen.
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu.isNull());
  EXPECT_TRUE(log.calls.empty());
}

}  // namespace
}  // namespace korvo_ui
