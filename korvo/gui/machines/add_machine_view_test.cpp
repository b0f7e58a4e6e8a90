// korvo/gui/machines/add_machine_view_test.cpp — the "Add Machine" form in a headless window
// against a stub daemon: the required fields, an add that clears the form and moves the machine
// revision (even after the window has gone), a failure that keeps the texts, a host that would read
// as an ssh option, the keys that move the focus and close the window, and a new shared theme.
#include "korvo/gui/machines/add_machine_view.h"

#include <QtCore/QCoreApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/text_input/form_glue.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo_ui/harness.h"
#include "testing/stub_dasko.h"

namespace korvo::gui::machines {
namespace {

using namespace std::chrono_literals;
using korvo_ui::Entity;

constexpr QSizeF kWindowSize(560, 300);

struct FormFixture {
  FormFixture()
      : app(&clock),
        window(std::make_unique<korvo_ui::TestWindow>(app, kWindowSize)),
        view(Entity<AddMachineView>::create(
            app, app, window->window(),
            AddMachineInputs{dasko.home(), std::nullopt, theme, SharedSettings(),
                             [this] { ++machines_changed; }})) {
    window->set_root(*view);
    AddMachineView::start(*view);
    window->draw();
  }
  AddMachineView& form() { return **view; }
  ~FormFixture() {
    // The workers read DASKO_BIN, which the stub puts back when it goes.
    jobs::wait_for_jobs_for_testing(5s);
  }

  void type(MachineField field, const std::string& text) {
    form().input(field).update(
        [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
  }
  std::string text_of(MachineField field) { return text_input::read_field(form().input(field)); }
  void key(std::string_view chord) {
    window->key(chord);
    window->draw();
  }
  // Polls (100 ms of the fake clock, then a moment of real time for the worker) until `done`.
  bool poll_until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      clock.advance(kAddMachinePoll);
      app.run_due_tasks();
      QCoreApplication::processEvents();
      window->draw();
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  bool status_in(const style::Rgba& colour) {
    const auto* node = style::internal::text_node(window->window(), form().status_text());
    return node != nullptr &&
           window->window().frame().text_styles[node->text_style].color == style::to_hsla(colour);
  }

  korvo_testing::StubDasko dasko;
  SharedTheme theme{style::default_theme()};
  korvo_ui::FakeClock clock;
  korvo_ui::App app;
  std::unique_ptr<korvo_ui::TestWindow> window;
  std::optional<Entity<AddMachineView>> view;
  int machines_changed = 0;
};

TEST(AddMachineForm, AProfileIdAndAHostAreRequiredAndNothingRunsWithout) {
  const struct {
    const char* id;
    const char* host;
  } kCases[] = {{"", "h3"}, {"   ", "h3"}, {"m3", ""}, {"m3", " \t "}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.id) + "|" + c.host);
    FormFixture f;
    f.type(MachineField::ProfileId, c.id);
    f.type(MachineField::Host, c.host);
    f.key("enter");
    EXPECT_EQ(f.form().status_text(), "A profile id and an SSH host are required.");
    EXPECT_TRUE(f.status_in(f.form().theme().alert));
    EXPECT_FALSE(f.form().busy());
    EXPECT_TRUE(f.dasko.words().empty());
  }
}

TEST(AddMachineForm, AnAddClearsTheFormAndMovesTheMachineRevisionOnce) {
  FormFixture f;
  f.type(MachineField::ProfileId, "  m3 ");
  f.type(MachineField::Host, "h3 ");
  f.type(MachineField::RemoteSession, "  ");
  f.key("enter");
  EXPECT_TRUE(f.form().busy());
  EXPECT_EQ(f.form().status_text(), "Adding…");
  f.key("enter");  // ignored while the first runs
  ASSERT_TRUE(f.poll_until([&] { return !f.form().busy(); }));
  EXPECT_EQ(f.dasko.words(), (std::vector<std::string>{"machine add m3 --host h3"}));
  EXPECT_EQ(f.form().status_text(), "Added `m3`.");
  EXPECT_TRUE(f.status_in(f.form().theme().muted));
  for (MachineField field : {MachineField::ProfileId, MachineField::Label, MachineField::Host,
                             MachineField::RemoteSession}) {
    EXPECT_EQ(f.text_of(field), "");
  }
  EXPECT_EQ(f.machines_changed, 1);
}

TEST(AddMachineForm, AFailureKeepsTheTextsAndLeavesTheRevision) {
  FormFixture f;
  f.dasko.answer("machine add *", {.exit = 1, .err = "profile `m3` exists"});
  f.type(MachineField::ProfileId, "m3");
  f.type(MachineField::Label, "Box");
  f.type(MachineField::Host, "h3");
  f.window->click("korvo-machine-install");
  f.window->click("korvo-machine-add");
  ASSERT_TRUE(f.poll_until([&] { return !f.form().busy(); }));
  EXPECT_EQ(f.dasko.words(),
            (std::vector<std::string>{"machine add m3 --host h3 --label Box --install"}));
  EXPECT_NE(f.form().status_text().find("profile `m3` exists"), std::string::npos)
      << f.form().status_text();
  EXPECT_TRUE(f.status_in(f.form().theme().alert));
  EXPECT_EQ(f.text_of(MachineField::ProfileId), "m3");
  EXPECT_EQ(f.text_of(MachineField::Label), "Box");
  EXPECT_EQ(f.text_of(MachineField::Host), "h3");
  EXPECT_EQ(f.machines_changed, 0);
}

TEST(AddMachineForm, AHostThatReadsAsAnSshOptionRunsNothing) {
  FormFixture f;
  f.type(MachineField::ProfileId, "m3");
  f.type(MachineField::Host, "-oProxyCommand=touch pwned");
  f.key("enter");
  ASSERT_TRUE(f.poll_until([&] { return !f.form().busy(); }));
  EXPECT_EQ(f.form().status_text(),
            "`-oProxyCommand=touch pwned` is not a valid profile id or SSH host");
  EXPECT_TRUE(f.status_in(f.form().theme().alert));
  EXPECT_TRUE(f.dasko.words().empty());
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The revision moves though nobody is left to read the result.
TEST(AddMachineForm, AnAddThatEndsAfterItsWindowClosedStillMovesTheRevision) {
  FormFixture f;
  f.dasko.answer("machine add *", {.script = "sleep 0.3"});
  f.type(MachineField::ProfileId, "m3");
  f.type(MachineField::Host, "h3");
  f.key("enter");
  ASSERT_TRUE(f.form().busy());
  f.view.reset();
  f.window.reset();  // the form and its channel go with the window
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (f.machines_changed == 0 && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(f.machines_changed, 1);
}

TEST(AddMachineForm, TabWrapsThroughTheFieldsAndEscapeUnfocusesBeforeItCloses) {
  FormFixture f;
  EXPECT_EQ(f.form().focused_field(), kMachineFields);
  f.key("tab");
  EXPECT_EQ(f.form().focused_field(), kMachineFields) << "Tab moves only from a field";
  f.window->click("korvo-machine-field-session");
  ASSERT_EQ(f.form().focused_field(), 3u);
  f.key("tab");
  EXPECT_EQ(f.form().focused_field(), 0u);
  f.key("shift-tab");
  EXPECT_EQ(f.form().focused_field(), 3u);
  f.key("shift-tab");
  EXPECT_EQ(f.form().focused_field(), 2u);

  f.key("escape");
  EXPECT_EQ(f.form().focused_field(), kMachineFields);
  QCoreApplication::processEvents();
  EXPECT_EQ(f.window->close_calls(), 0);
  f.key("escape");
  QCoreApplication::processEvents();
  EXPECT_EQ(f.window->close_calls(), 1);
}

TEST(AddMachineForm, ANewSharedThemeShowsAtTheNextPoll) {
  FormFixture f;
  style::Theme dark = style::default_theme();
  dark.bg = style::rgb(0x102030);
  dark.alert = style::rgb(0xff0000);
  f.theme.set(dark);
  f.clock.advance(kAddMachinePoll);
  f.app.run_due_tasks();
  f.window->draw();
  EXPECT_EQ(f.form().theme(), dark);
  const korvo_ui::Style* root = f.window->window().painted_style_of("korvo-machines-window");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->background.color, style::to_hsla(dark.bg));
}

}  // namespace
}  // namespace korvo::gui::machines
