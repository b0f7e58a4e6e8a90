// korvo_ui/main_window_test.cpp — the menu bar built from the app's menu model, actions chosen
// from it, and the top-level window's placement, size hints and closing, on the offscreen
// platform.
#include "korvo_ui/main_window.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <memory>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

// Feeds menu models and Window calls into a live MainWindow and reads the outcome back from the Qt
// widgets, or from App and Window once events have run. The menu entries carry Pick and
// CloseWindow as their actions; shown() flattens the bar for comparison and find_action() fetches
// an entry to trigger. Triggering only queues the action, so its effect is checked after
// processEvents(), and a window that closes itself is gone only after run_deferred_deletes() as
// well. The fixture gives each test its own App, which has to outlive the windows built on it.
struct Pick {
  static constexpr std::string_view kName = "test::Pick";
  int which = 0;
  friend bool operator==(const Pick&, const Pick&) = default;
};
struct CloseWindow {
  static constexpr std::string_view kName = "test::CloseWindow";
  friend bool operator==(const CloseWindow&, const CloseWindow&) = default;
};

MenuItem item(std::string label, int which, bool checked = false) {
  return MenuItem{std::move(label), AnyAction::of(Pick{which}), checked};
}

// What the bar shows: each menu's title, then its entries ("-" for a separator, "[x] " before a
// checked item), as the user reads them.
std::vector<std::vector<std::string>> shown(QMenuBar* bar) {
  // Reads iconText(), which Qt derives from the action's text with mnemonic marks stripped. "Save
  // & Quit" therefore comes back intact only if the bar escaped it as "Save && Quit"; a bare "&"
  // would be dropped.
  std::vector<std::vector<std::string>> out;
  for (QAction* m : bar->actions()) {
    std::vector<std::string> menu{m->iconText().toStdString()};
    for (QAction* a : m->menu()->actions()) {
      if (a->isSeparator()) {
        menu.push_back("-");
      } else {
        menu.push_back((a->isChecked() ? "[x] " : "") + a->iconText().toStdString());
      }
    }
    out.push_back(std::move(menu));
  }
  return out;
}

// Matches the label as the model spells it and returns the first hit in bar order, or null when no
// menu has it.
QAction* find_action(QMenuBar* bar, const QString& text) {
  for (QAction* m : bar->actions()) {
    for (QAction* a : m->menu()->actions()) {
      if (a->iconText() == text) return a;
    }
  }
  return nullptr;
}

// processEvents() called outside a running event loop leaves DeferredDelete events queued, so they
// are sent explicitly; the null receiver means every object.
void run_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class MainWindowTest : public testing::Test {
 protected:
  // The destructor body runs before app_ is destroyed, so windows still awaiting deletion go while
  // their App exists.
  ~MainWindowTest() override { run_deferred_deletes(); }
  App app_;
};

TEST_F(MainWindowTest, MenuBarShowsTheModelInOrderAndFollowsItsChanges) {
  app_.set_menus({{"File", {item("New Window", 1), MenuSeparator{}, item("Save & Quit", 2)}},
                  {"View", {item("Sidebar", 3, true), item("Status Bar", 4)}}});
  auto main = std::make_unique<MainWindow>(app_, QSize(640, 480));
  EXPECT_EQ(shown(main->menuBar()),
            (std::vector<std::vector<std::string>>{{"File", "New Window", "-", "Save & Quit"},
                                                   {"View", "[x] Sidebar", "Status Bar"}}));

  QMenuBar* before = main->menuBar();
  // The model compares equal by value, down to Pick::which, so the same QMenuBar pointer must
  // remain.
  app_.set_menus(app_.menus());
  EXPECT_EQ(main->menuBar(), before) << "an unchanged model must not rebuild the bar";

  // Replaces the whole model: File disappears and the check mark moves from Sidebar to Status Bar.
  app_.set_menus({{"View", {item("Sidebar", 3), item("Status Bar", 4, true)}}});
  EXPECT_EQ(shown(main->menuBar()),
            (std::vector<std::vector<std::string>>{{"View", "Sidebar", "[x] Status Bar"}}));
}

TEST_F(MainWindowTest, ChosenItemIsDispatchedAfterMenuHandlingAndKeepsTheModelsCheckMark) {
  // Here the window exists before any menus are set, so the bar has to pick them up from the later
  // set_menus().
  auto main = std::make_unique<MainWindow>(app_, QSize(640, 480));
  app_.set_menus({{"View", {item("Sidebar", 3, true)}}});
  std::vector<int> picked;
  app_.on_action<Pick>([&](const Pick& p, Window& w) {
    EXPECT_EQ(&w, &main->window());
    picked.push_back(p.which);
  });
  QAction* sidebar = find_action(main->menuBar(), "Sidebar");
  ASSERT_NE(sidebar, nullptr);
  // Qt flips a checkable action when it is triggered, so the mark would be lost here unless the
  // window puts the model's value back.
  sidebar->trigger();
  EXPECT_TRUE(picked.empty()) << "dispatched inside Qt's menu handling";
  EXPECT_TRUE(sidebar->isChecked()) << "the model, not Qt's toggle, decides the mark";
  QCoreApplication::processEvents();
  EXPECT_EQ(picked, std::vector<int>{3});
}

TEST_F(MainWindowTest, ActionThatClosesItsWindowDestroysItAndUnregistersIt) {
  // QPointer turns null when the object is destroyed, which makes the deletion observable without
  // owning the window.
  QPointer<MainWindow> main = new MainWindow(app_, QSize(640, 480));  // deletes itself on close
  main->show();
  app_.set_menus({{"File", {MenuItem{"Close", AnyAction::of(CloseWindow{})}}}});
  app_.on_action<CloseWindow>([](const CloseWindow&, Window& w) { w.close(); });
  find_action(main->menuBar(), "Close")->trigger();
  // The order matters: this round runs the queued CloseWindow handler, which closes the window,
  // and only then is there a deferred delete to send.
  QCoreApplication::processEvents();
  run_deferred_deletes();
  EXPECT_TRUE(main.isNull());
  EXPECT_TRUE(app_.windows().empty());
}

TEST_F(MainWindowTest, MinimumSizeAndTitleLandOnTheTopLevelWindow) {
  auto main = std::make_unique<MainWindow>(app_, QSize(640, 480));
  // Set through Window but read from the MainWindow widget, the one the window system sees.
  main->window().set_minimum_size(QSizeF(400, 300));
  main->window().set_title("Work");
  EXPECT_EQ(main->minimumSize(), QSize(400, 300));
  EXPECT_EQ(main->windowTitle(), "Work");
}

TEST_F(MainWindowTest, PlacementFollowsTheTopLevelWindowAndTellsItsObservers) {
  auto main = std::make_unique<MainWindow>(app_, QSize(640, 480));
  main->show();
  // Lets the events of the first show pass before observing, so they are not counted as changes.
  QCoreApplication::processEvents();
  Window& w = main->window();
  int changes = 0;
  Subscription s = w.observe_placement([&] { ++changes; });

  w.set_geometry(QRectF(50, 60, 700, 500), WindowState::Windowed);
  QCoreApplication::processEvents();
  // Not an exact count, since a move and a resize can be reported separately.
  EXPECT_GT(changes, 0);
  EXPECT_EQ(w.placement().bounds, QRectF(50, 60, 700, 500));
  EXPECT_EQ(w.placement().state, WindowState::Windowed);
  // Asserted rather than expected because front() below needs a screen to exist.
  ASSERT_EQ(App::screens().size(), 1u);
  EXPECT_TRUE(App::screens().front().primary);
  EXPECT_EQ(w.placement().display, App::screens().front().id);

  // Reset so that the next count comes from the zoom alone.
  changes = 0;
  w.toggle_zoom();
  QCoreApplication::processEvents();
  EXPECT_GT(changes, 0);
  EXPECT_EQ(w.placement().state, WindowState::Maximized);
  w.toggle_zoom();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.placement().state, WindowState::Windowed);
}

TEST_F(MainWindowTest, ActivationIsReportedToObserversAndTheApp) {
  auto main = std::make_unique<MainWindow>(app_, QSize(640, 480));
  main->show();
  Window& w = main->window();
  int changes = 0;
  Subscription s = w.observe_activation([&] { ++changes; });
  w.activate();
  // Activation can take several event rounds; after ten the loop gives up, so a failure shows in
  // the expectation below instead of hanging.
  for (int i = 0; i < 10 && !w.is_active(); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(w.is_active());
  EXPECT_GT(changes, 0);
  EXPECT_EQ(app_.active_window(), &w);
}

}  // namespace
}  // namespace korvo_ui
