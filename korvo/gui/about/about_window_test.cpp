// The About window: a new one per request, the daemon line before and after the version check,
// and a window that cannot be made.
#include "korvo/gui/about/about_window.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <chrono>
#include <string>

#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo_ui/app.h"
#include "korvo_ui/harness.h"
#include "testing/scoped_env.h"

namespace korvo::gui::about {
namespace {

TEST(AboutWindow, EveryOpenMakesANewWindowAndNoDaemonReadsNotFound) {
  korvo_testing::ScopedEnv env({{"DASKO_BIN", "/nowhere/dasko"}, {"PATH", "/nowhere"}});
  korvo_ui::App app;
  const std::size_t before = app.windows().size();
  open(style::default_theme(), SharedSettings(), app);
  open(style::default_theme(), SharedSettings(), app);
  ASSERT_EQ(app.windows().size(), before + 2);
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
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
  view->set_daemon_version("0.14.3");
  view.notify();
  t.draw();
  EXPECT_NE(t.text("korvo-about").value_or("").find("dasko 0.14.3"), std::string::npos);
}

TEST(AboutView, EscapeClosesItsWindow) {
  korvo_ui::TestWindow t(QSizeF(420, 360));
  auto view = korvo_ui::Entity<AboutView>::create(t.app(), t.app(), t.window(),
                                                   style::default_theme(), SharedSettings());
  t.set_root(view);
  t.draw();
  t.key("escape");
  EXPECT_EQ(t.close_calls(), 0) << "not from inside its own key event";
  QCoreApplication::processEvents();
  EXPECT_EQ(t.close_calls(), 1);
}

TEST(AboutWindow, AWindowThatCannotBeMadeIsOnlyReported) {
  korvo_ui::App app;
  set_aux_host_maker_for_tests(
      [](korvo_ui::App&, QSizeF) -> std::expected<korvo_ui::WindowHost*, std::string> {
        return std::unexpected(std::string("no display"));
      });
  const std::size_t before = app.windows().size();
  ::testing::internal::CaptureStderr();
  open(style::default_theme(), SharedSettings(), app);
  const std::string err = ::testing::internal::GetCapturedStderr();
  set_aux_host_maker_for_tests({});
  EXPECT_EQ(err, "korvo: could not open about: no display\n");
  EXPECT_EQ(app.windows().size(), before);
}

}  // namespace
}  // namespace korvo::gui::about
