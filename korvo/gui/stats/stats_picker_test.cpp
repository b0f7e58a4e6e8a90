// korvo/gui/stats/stats_picker_test.cpp — the statistics page's machine picker in a window: absent
// with one ticked machine, the menu and its linear fade, a choice limiting the figures (again on
// the chosen option), the press outside, and a chosen machine that is unticked or left alone in
// the list going back to all machines.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <string>
#include <vector>

#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::StatsTestWindow;
using testing::unix_now;
using testing::used;
using testing::write_usage;

korvo_client::machines::MachineInfo saved_machine(std::string id, std::string label) {
  korvo_client::machines::MachineInfo m;
  m.id = std::move(id);
  m.label = std::move(label);
  m.destination = "dev@" + m.id;
  m.remote_binary = "/opt/dasko";
  m.enabled = true;
  return m;
}

// A session an hour ago on m1 and two on m2 (this computer's update removes rows of its own
// without transcripts), the page open on their figures; m1 and m2 saved, and `ticked` indexed
// (after the update, which would reach for them over ssh).
struct PickerWindow {
  StatsTestWindow w;
  explicit PickerWindow(std::vector<std::string> ticked) {
    w.allow();
    w.finish_update();
    const std::int64_t hour = unix_now() / 3600 - 1;
    write_usage(w.f.config_dir(), {used("m1", "s1", "/work/b", hour, 100),
                                   used("m2", "s2", "/work/c", hour, 100),
                                   used("m2", "s3", "/work/d", hour, 100)});
    w.open_stats();
    w.finish_update();
    w.run([&](KorvoView& v, korvo_ui::Context&) {
      v.machines = {saved_machine("m1", "Build box"), saved_machine("m2", "Mini")};
      v.settings.index_machines = std::move(ticked);
      v.save_settings();
    });
  }
  std::string sessions() { return w.text("korvo-stats-tile-3").substr(0, 9); }
  void tick_ticked(std::vector<std::string> ticked) {
    // Saved as the sources panel saves its ticks: a tick takes the settings all windows share.
    w.run([&](KorvoView& v, korvo_ui::Context&) {
      v.settings.index_machines = std::move(ticked);
      v.save_settings();
    });
    w.f.tick(w.w.view);
    w.take_reads();
  }
  // The colour 3 px inside an option's left edge, at mid height.
  QColor option_fill(const QImage& image, int option) {
    const QRectF b = *w.w.window.bounds("korvo-stats-machine-option-" + std::to_string(option));
    return image.pixelColor(QPoint(static_cast<int>(b.left() + 3), static_cast<int>(b.center().y())));
  }
};

TEST(StatsMachinePicker, AbsentWithOneTickedMachine) {
  PickerWindow p({"local"});
  EXPECT_FALSE(p.w.shows("korvo-stats-machine-picker"));
  EXPECT_EQ(p.sessions(), "SESSIONS3");
  p.tick_ticked({"local", "m2"});
  EXPECT_EQ(p.w.text("korvo-stats-machine-picker"), "All machines");
}

TEST(StatsMachinePicker, AChoiceLimitsTheFiguresAndTheSameChoiceReadsAgain) {
  PickerWindow p({"local", "m1", "m2"});
  p.w.click("korvo-stats-machine-picker");
  ASSERT_TRUE(p.w.shows("korvo-stats-machine-menu"));
  EXPECT_EQ(p.w.text("korvo-stats-machine-option-0"), "All machines");
  EXPECT_EQ(p.w.text("korvo-stats-machine-option-1"), "This computer");
  EXPECT_EQ(p.w.text("korvo-stats-machine-option-2"), "Build box");
  EXPECT_EQ(p.w.text("korvo-stats-machine-option-3"), "Mini");
  p.w.click("korvo-stats-machine-option-2");
  EXPECT_EQ(p.w.stats().machine, "m1");
  EXPECT_FALSE(p.w.shows("korvo-stats-machine-menu"));
  EXPECT_EQ(p.sessions(), "SESSIONS1");
  EXPECT_EQ(p.w.text("korvo-stats-machine-picker"), "Build box");

  p.w.click("korvo-stats-machine-picker");
  const std::uint64_t reads = p.w.stats().load_generation;
  p.w.click("korvo-stats-machine-option-2");
  EXPECT_EQ(p.w.stats().load_generation, reads + 1) << "the chosen option reads again";
  EXPECT_FALSE(p.w.shows("korvo-stats-machine-menu"));

  // A press outside the menu closes it and chooses nothing.
  p.w.click("korvo-stats-machine-picker");
  ASSERT_TRUE(p.w.shows("korvo-stats-machine-menu"));
  p.w.w.window.click_at(QPointF(1100, 850));
  p.w.take_reads();
  EXPECT_FALSE(p.w.shows("korvo-stats-machine-menu"));
  EXPECT_EQ(p.w.stats().machine, "m1");
}

TEST(StatsMachinePicker, TheMenuFadesInLinearlyOver140ms) {
  PickerWindow p({"local", "m1"});
  p.w.click("korvo-stats-machine-picker");
  korvo_ui::TestWindow& t = p.w.w.window;
  auto opacity = [&] {
    t.draw();
    return t.window().painted_style_of("korvo-stats-machine-enter")->opacity_factor;
  };
  EXPECT_FLOAT_EQ(opacity(), 0);
  p.w.f.clock.advance(70ms);  // the window's App runs on the fixture's clock
  EXPECT_FLOAT_EQ(opacity(), 0.5f);
  p.w.f.clock.advance(70ms);
  EXPECT_FLOAT_EQ(opacity(), 1);
}

TEST(StatsMachinePicker, AnUntickedChoiceOrALoneMachineGoesBackToAllMachines) {
  PickerWindow p({"local", "m1", "m2"});
  p.w.click("korvo-stats-machine-picker");
  p.w.click("korvo-stats-machine-option-2");
  ASSERT_EQ(p.sessions(), "SESSIONS1");

  p.tick_ticked({"local", "m2"});
  EXPECT_FALSE(p.w.stats().machine.has_value());
  EXPECT_EQ(p.sessions(), "SESSIONS3") << "all machines' figures under \"All machines\"";
  EXPECT_EQ(p.w.text("korvo-stats-machine-picker"), "All machines");
  p.w.click("korvo-stats-machine-picker");
  p.w.f.clock.advance(200ms);
  const QImage image = p.w.w.window.render_image();
  EXPECT_NE(p.option_fill(image, 0), p.option_fill(image, 1)) << "All machines is highlighted";
  EXPECT_EQ(p.option_fill(image, 1), p.option_fill(image, 2));

  p.w.click("korvo-stats-machine-option-2");
  ASSERT_EQ(p.w.stats().machine, "m2");
  p.tick_ticked({"m2"});
  EXPECT_FALSE(p.w.stats().machine.has_value()) << "one ticked machine: no picker, no filter";
  EXPECT_FALSE(p.w.shows("korvo-stats-machine-picker"));
}

}  // namespace
}  // namespace korvo::gui
