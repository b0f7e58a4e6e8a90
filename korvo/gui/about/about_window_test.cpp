// The About window: a new one per request, the daemon line before and after the version check,
// and a window that cannot be made.
#include "korvo/gui/about/about_window.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <chrono>
#include <string>

#include "korvo/gui/keys/keymap.h"
#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo_ui/app.h"
#include "korvo_ui/harness.h"
#include "testing/scoped_env.h"

namespace korvo::gui::about {
namespace {

TEST(AboutWindow, EveryOpenMakesANewWindowAndNoDaemonReadsNotFound) {
  // Both the explicit path and PATH lead nowhere, so a daemon installed on the machine running the
  // test cannot change the result.
  korvo_testing::ScopedEnv env({{"DASKO_BIN", "/nowhere/dasko"}, {"PATH", "/nowhere"}});
  korvo_ui::App app;
  // Windows are counted relative to this, so the test does not depend on the app starting with
  // none.
  const std::size_t before = app.windows().size();
  open(style::default_theme(), SharedSettings(), app);
  open(style::default_theme(), SharedSettings(), app);
  ASSERT_EQ(app.windows().size(), before + 2);
  // The lookups must finish first, and then the event loop delivers their results. Drawing earlier
  // would prove little, since the line reads the same before an answer as after a failed one.
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
  for (std::size_t i = before; i < app.windows().size(); ++i) {
    korvo_ui::Window* w = app.windows()[i];
    w->draw(nullptr);
    EXPECT_EQ(w->text_of("korvo-about-daemon").value_or(""), "dasko not found");
  }
  for (korvo_ui::Window* w : app.windows()) w->close();
  QCoreApplication::processEvents();
}

TEST(AboutView, TheDaemonLineReadsNotFoundUntilAVersionArrives) {
  korvo_ui::TestWindow t(QSizeF(420, 360));
  settings::Settings small;
  small.ui_font_size = 5;
  auto view = korvo_ui::Entity<AboutView>::create(t.app(), t.app(), t.window(),
                                                   style::default_theme(), SharedSettings(small));
  t.set_root(view);
  t.draw();
  EXPECT_NE(t.text("korvo-about").value_or("").find("dasko not found"), std::string::npos);
  // Set directly, as the callback in open does, so no daemon is needed. The notify that follows is
  // part of the same contract.
  view->set_daemon_version("0.14.3");
  view.notify();
  t.draw();
  EXPECT_NE(t.text("korvo-about").value_or("").find("dasko 0.14.3"), std::string::npos);
}

TEST(AboutView, AtUiSizeFiveTheTextsAreEightPixelsAndTheHeadingTwenty) {
  korvo_ui::TestWindow t(QSizeF(420, 360));
  settings::Settings small;
  small.ui_font_size = 5;
  auto view = korvo_ui::Entity<AboutView>::create(t.app(), t.app(), t.window(),
                                                   style::default_theme(), SharedSettings(small));
  t.set_root(view);
  t.draw();
  // Yields nullopt for an id that was not painted, so a missing element fails the comparison
  // instead of being skipped.
  const auto size_of = [&](const std::string& id) {
    const korvo_ui::Style* style = t.window().painted_style_of(id);
    return style != nullptr ? style->text.font_size : std::nullopt;
  };
  EXPECT_EQ(size_of("korvo-about-name"), korvo_ui::px(20));
  // Offsets of -1, -2 and 0 from size 5 give 4, 3 and 5, and all three are raised to the minimum
  // of 8.
  for (const std::string id :
       {"korvo-about-version", "korvo-about-daemon", "korvo-about-credit-Qt",
        "korvo-about-credit-Qt-about", "korvo-about-credit-Terminal UI toolkit"}) {
    EXPECT_EQ(size_of(id), korvo_ui::px(8)) << id;
  }
}

TEST(AboutView, CloseWindowClosesOnlyTheAboutWindow) {
  korvo_ui::TestWindow about(QSizeF(420, 360));
  // Shares the first window's app, and with it the keymap, so a close aimed at the wrong window
  // would show in its count.
  korvo_ui::TestWindow main_window(about.app(), QSizeF(420, 360));
  // The close shortcut is resolved through the keymap, so the bindings have to be added first.
  // Escape needs none, because the view handles that key itself.
  for (auto& binding : keys::bind_keys()) about.app().keymap().add(std::move(binding));
  auto view = korvo_ui::Entity<AboutView>::create(about.app(), about.app(), about.window(),
                                                   style::default_theme(), SharedSettings());
  about.set_root(view);
  main_window.set_root_render(
      [](korvo_ui::Window&) { return korvo_ui::div().size_full().id("main"); });
  about.draw();
  main_window.draw();
  about.key("cmd-w");  // Ctrl+Shift+W
  QCoreApplication::processEvents();
  EXPECT_EQ(about.close_calls(), 1);
  EXPECT_EQ(main_window.close_calls(), 0);
}

TEST(AboutView, EscapeClosesItsWindow) {
  korvo_ui::TestWindow t(QSizeF(420, 360));
  auto view = korvo_ui::Entity<AboutView>::create(t.app(), t.app(), t.window(),
                                                   style::default_theme(), SharedSettings());
  t.set_root(view);
  t.draw();
  t.key("escape");
  // At this point the close is only queued; processing events runs it, which is why the count
  // changes from 0 to 1 below.
  EXPECT_EQ(t.close_calls(), 0) << "not from inside its own key event";
  QCoreApplication::processEvents();
  EXPECT_EQ(t.close_calls(), 1);
}

TEST(AboutWindow, AWindowThatCannotBeMadeIsOnlyReported) {
  korvo_ui::App app;
  // The replacement maker is shared state outside this app, so it is cleared again below, before
  // the checks, to keep it from reaching later tests.
  set_aux_host_maker_for_tests(
      [](korvo_ui::App&, QSizeF) -> std::expected<korvo_ui::WindowHost*, std::string> {
        return std::unexpected(std::string("no display"));
      });
  const std::size_t before = app.windows().size();
  ::testing::internal::CaptureStderr();
  open(style::default_theme(), SharedSettings(), app);
  const std::string err = ::testing::internal::GetCapturedStderr();
  set_aux_host_maker_for_tests({});
  // The name in the message is the one open passes for the window, not its title.
  EXPECT_EQ(err, "korvo: could not open about: no display\n");
  EXPECT_EQ(app.windows().size(), before);
}

}  // namespace
}  // namespace korvo::gui::about
