// korvo/gui/notices/tray_ports_test.cpp — the status item between real main windows: a closing
// window gives its item up, and a click on the item with no window open opens one.
#include "korvo/gui/notices/tray_ports.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "korvo/gui/menubar/recording_tray.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using menubar::testing::menu_texts;
using menubar::testing::RecordingTray;

// A model with a single agent and no pins. For "alpha" the id is "id-alpha" and the title "alpha",
// so the first menu row tells which window's model is on show.
menubar::StatusModel model_with(std::string title) {
  return {{{"local", "Local", "id-" + title, title, "working", "", {1, 2, 3}}}, {}, false};
}

// `tray` is declared before `shell` because the shell's port setup reads it; tests look at its log
// to see what reached the tray.
class TrayFixture {
 public:
  TrayFixture()
      : shell([this](AppPorts& ports) { ports.status_item = notices::tray_status_item(tray); }) {}
  StatusItem& item() { return *shell.shell->ports().status_item; }
  std::string first_row() const {
    const auto texts = menu_texts(tray->log.menu);
    return texts.empty() ? "" : texts.front();
  }

  std::shared_ptr<RecordingTray> tray = std::make_shared<RecordingTray>();
  testing::ShellFixture shell;
};

TEST(TrayPorts, EachWindowHasItsOwnKeyAndAClosingOwnerGivesTheItemUp) {
  TrayFixture f;
  // Held in an optional so that the test can drop its handle to the window after closing it.
  std::optional first = f.shell.open_window();
  const auto second = f.shell.open_window();
  const menubar::WindowKey first_key = (*first)->window_key, second_key = second->window_key;
  ASSERT_NE(first_key, second_key);
  f.item().sync_status_item(first_key, true, model_with("alpha"));
  f.item().sync_status_item(second_key, true, model_with("beta"));
  // The second window's sync changed nothing, because the first window to sync owns the item.
  EXPECT_EQ(f.first_row(), "alpha");

  (*first)->window.close();
  first.reset();
  // Outside a running event loop processEvents() does not carry out deleteLater() requests, so
  // they are delivered explicitly here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ASSERT_EQ(f.shell.shell->main_views().size(), 1u);
  // The old menu stays up after the owner has closed; it is replaced when the second window syncs
  // next.
  EXPECT_EQ(f.first_row(), "alpha") << "the item went with its owner";
  f.item().sync_status_item(second_key, true, model_with("beta"));
  EXPECT_EQ(f.first_row(), "beta") << "the next window did not take the item over";
}

// Clicks twice, first without a window and then with the one that the first click opened.
TEST(TrayPorts, AClickOnTheItemOpensAWindowOnlyWhenNoneIsOpen) {
  TrayFixture f;
  notices::reopen_on_tray_click(*f.shell.shell);
  // An application sync with an empty model puts the item in the tray without any window, which
  // gives the click handler somewhere to arrive.
  f.item().update_status_item(true, {});
  ASSERT_TRUE(f.tray->log.click);

  f.tray->log.click();
  // Opening the window may finish in background work and queued events, so both are drained before
  // the windows are counted.
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
  ASSERT_EQ(f.shell.shell->main_views().size(), 1u);

  f.tray->log.click();
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
  // Drained the same way as after the first click, so a window opened late would be counted as
  // well.
  EXPECT_EQ(f.shell.shell->main_views().size(), 1u) << "a second window opened beside the first";
}

}  // namespace
}  // namespace korvo::gui
