// korvo/gui/appearances/vibrancy_x11_test.cpp — the blur-behind property on a real X server with
// no window manager (run under xvfb-run on the xcb platform): the test itself lists the atom in
// the root window's _NET_SUPPORTED, or not, with xprop, and reads the window's property back.
#include "korvo/gui/appearances/vibrancy_x11.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

namespace korvo::gui::appearances {
namespace {

QString run_xprop(const QStringList& args) {
  QProcess p;
  p.start("xprop", args);
  if (!p.waitForFinished(10000)) return "xprop did not finish";
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// xprop sets one atom (a comma would be part of its name).
void list_supported(const QString& atom) {
  run_xprop({"-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED", atom});
}

bool window_has_blur(WId id) {
  return !run_xprop({"-id", QString::number(id), kBlurBehindAtom}).contains("not found");
}

struct X11Vibrancy : ::testing::Test {
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (xvfb-run)";
    window.resize(200, 120);
    window.show();
  }
  void TearDown() override { run_xprop({"-root", "-remove", "_NET_SUPPORTED"}); }
  QWindow window;
};

TEST_F(X11Vibrancy, ListedAtomSetsThePropertyAndZeroDeletesIt) {
  const auto backend = x11_vibrancy_backend(static_cast<std::uint32_t>(window.winId()));
  list_supported(kBlurBehindAtom);
  VibrancyState state;
  apply_vibrancy(state, *backend, 0.4f);
  ASSERT_TRUE(state.effect);
  EXPECT_TRUE(window_has_blur(window.winId()));
  apply_vibrancy(state, *backend, 0.6f);  // a new level sends nothing and keeps the property
  EXPECT_TRUE(window_has_blur(window.winId()));
  apply_vibrancy(state, *backend, 0);
  EXPECT_FALSE(state.effect);
  EXPECT_FALSE(window_has_blur(window.winId()));
}

TEST_F(X11Vibrancy, WithoutTheAtomListedNothingIsSet) {
  const auto backend = x11_vibrancy_backend(static_cast<std::uint32_t>(window.winId()));
  list_supported("_NET_WM_NAME");
  VibrancyState state;
  apply_vibrancy(state, *backend, 0.4f);
  EXPECT_FALSE(state.effect);
  EXPECT_FALSE(state.applied_alpha);
  EXPECT_FALSE(window_has_blur(window.winId()));

  // Once the window manager lists it, the next frame makes the effect.
  list_supported(kBlurBehindAtom);
  apply_vibrancy(state, *backend, 0.4f);
  EXPECT_TRUE(window_has_blur(window.winId()));
}

}  // namespace
}  // namespace korvo::gui::appearances
