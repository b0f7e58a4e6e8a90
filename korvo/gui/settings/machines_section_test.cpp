// korvo/gui/settings/machines_section_test.cpp — REMOTE MACHINES on a real window: the cards and
// their buttons for each state a machine can be in, Add Machine, the confirmations that the clicks
// and keys move and drop, an action carried out by the stub daemon with every button inert
// meanwhile, and the results that pump step 27 applies.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/machines/machine_action.h"
#include "korvo/gui/settings/machines_section_state.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo/gui/updater/version.h"
#include "korvo/gui/window/session/daemon_status.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "testing/stub_dasko.h"

namespace korvo::gui {
namespace {

using korvo_client::machines::MachineInfo;
using korvo_client::machines::Online;
using machines::MachineActionResult;
using settings_page::MachinesSection;
using settings_page::SettingsWindow;
using testing::has_toast;
using testing::SettingsPageWindow;

// A machine with the fields each test needs. Label, version and latency are left at their
// defaults, so the card shows the id as its name, no version and no latency until a test sets
// them.
MachineInfo machine(std::string id, bool enabled, Online online) {
  MachineInfo m;
  m.id = std::move(id);
  m.destination = "box";
  m.enabled = enabled;
  m.online = online;
  return m;
}

// The live state inside the view, not a copy: a test can plant an offer or a running action here,
// and the cards show it after the next redraw.
MachinesSection& section(SettingsPageWindow& s) { return s.w.view->pages.get<MachinesSection>(); }
// The page's status line as a plain string. It creates an empty one when there is none, so a
// comparison with a missing notice fails as an ordinary mismatch instead of dereferencing an empty
// optional; the call can therefore change the page's state.
std::string& notice(SettingsPageWindow& s) {
  auto& page = s.w.view->pages.get<SettingsWindow>();
  if (!page.notice) page.notice.emplace();
  return *page.notice;
}

// Counts the texts of the last drawn frame that equal `text` in full, so "online" does not count
// "online · 12 ms". After changing state directly, redraw first or the old frame is counted.
std::size_t text_count(SettingsPageWindow& s, const std::string& text) {
  std::size_t n = 0;
  for (const auto& node : s.w.window.window().frame().nodes) {
    // Nodes without an element and elements with other content both end up as null here and are
    // skipped.
    const auto* c = node.element != nullptr
                        ? std::get_if<korvo_ui::TextContent>(&node.element->content())
                        : nullptr;
    if (c != nullptr && c->runs.size() == 1 && c->runs[0].text == text) ++n;
  }
  return n;
}

// The colour the text was actually drawn with, looked up in the frame's style table. A text that
// is not on screen gives nullopt, which never equals an expected colour, so the check fails
// without a crash.
std::optional<korvo_ui::Hsla> colour_of(SettingsPageWindow& s, const std::string& text) {
  const auto* node = style::internal::text_node(s.w.window.window(), text);
  if (node == nullptr) return std::nullopt;
  return s.w.window.window().frame().text_styles[node->text_style].color;
}

// Reads the colour from the style of the element with this id, so it works whatever the button's
// label says. Nullopt means no such element or no text colour of its own.
std::optional<korvo_ui::Hsla> button_colour(SettingsPageWindow& s, const std::string& id) {
  const korvo_ui::Style* style = s.w.style_of(id);
  if (style == nullptr) return std::nullopt;
  return style->text.color;
}

// The list is not empty here, yet no card may appear: the entry is dropped by its id, and the
// empty text depends on cards drawn rather than on entries listed.
TEST(MachinesSection, OnlyThisComputerListedShowsTheEmptyText) {
  SettingsPageWindow s;
  s.open();
  s.w.view->machines = {machine("local", false, Online::Offline)};
  s.w.redraw();
  EXPECT_TRUE(s.shows("korvo-machines-add"));
  EXPECT_FALSE(s.shows("korvo-machine-card-local"));
  EXPECT_FALSE(s.shows("korvo-machine-page-toggle-local"));
  EXPECT_EQ(text_count(s, "No remote machines yet. Add one to work on other hosts."), 1u);
}

TEST(MachinesSection, EachCardSaysWhatItsMachineIsAndOffers) {
  const auto& t = style::default_theme();
  // One machine, the offer planted for it and what its card must then show. `restart_offered` is
  // the input and `restart_shown` the result; they differ for the disabled machine, whose offer
  // stays hidden.
  struct Case {
    const char* name;
    MachineInfo m;
    std::optional<std::string> version;
    bool restart_offered;
    std::string word;
    style::Rgba word_colour;
    bool behind;
    bool restart_shown;
  };
  // Takes the machine by value and returns the changed copy, so a row of the table can be written
  // as one expression.
  auto with = [](MachineInfo m, std::string label, std::optional<std::uint64_t> latency) {
    m.label = std::move(label);
    m.latency_ms = latency;
    return m;
  };
  // The last three rows fix how versions compare with an installed 1.2.0: "1.2" and "v1.2" count
  // as behind although their numbers look equal, while "1.2.0-rc1" does not.
  const std::vector<Case> cases = {
      {"empty label, online with a latency", with(machine("m1", true, Online::Online), "", 12),
       std::nullopt, false, "online · 12 ms", t.ok, false, false},
      {"disabled and online, a restart offered",
       with(machine("m1", false, Online::Online), "Box", std::nullopt), std::nullopt, true,
       "disabled", t.muted, false, false},
      {"enabled, a restart offered", with(machine("m1", true, Online::Offline), "Box", std::nullopt),
       std::nullopt, true, "offline", t.alert, false, true},
      {"probing", machine("m1", true, Online::Unknown), std::nullopt, false, "probing…", t.muted,
       false, false},
      {"online without a latency", machine("m1", true, Online::Online), std::nullopt, false,
       "online", t.ok, false, false},
      {"1.2 against 1.2.0", machine("m1", true, Online::Online), "1.2", false, "online", t.ok, true,
       false},
      {"v1.2 against 1.2.0", machine("m1", true, Online::Online), "v1.2", false, "online", t.ok,
       true, false},
      {"1.2.0-rc1 against 1.2.0", machine("m1", true, Online::Online), "1.2.0-rc1", false,
       "online", t.ok, false, false},
  };
  SettingsPageWindow s;
  s.open();
  // The version every row is measured against; the cards print it as "behind v1.2.0".
  s.w.view->daemon_status.installed = updater::Version{1, 2, 0, {}, {}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are const, so the version goes into a copy.
    MachineInfo m = c.m;
    m.version = c.version;
    s.w.view->machines = {machine("local", true, Online::Online), m};
    // All rows share one window, so the prompts are cleared each time; otherwise the offer of one
    // row would still show Restart in the next.
    section(s).prompts = {};
    if (c.restart_offered) section(s).prompts.restart_offer = "m1";
    s.w.redraw();
    EXPECT_FALSE(s.shows("korvo-machine-card-local"));
    // An assertion that ends the test, since each check below looks inside this card.
    ASSERT_TRUE(s.shows("korvo-machine-card-m1"));
    EXPECT_EQ(text_count(s, "m1"), m.label.empty() ? 2u : 1u) << "the id, twice without a label";
    EXPECT_EQ(text_count(s, "box via SSH"), 1u);
    // With no version the search is for "Dasko " alone, which no text equals, and the expected
    // count is zero.
    EXPECT_EQ(text_count(s, "Dasko " + c.version.value_or("")), c.version ? 1u : 0u);
    EXPECT_EQ(colour_of(s, c.word), style::to_hsla(c.word_colour));
    EXPECT_EQ(text_count(s, "behind v1.2.0"), c.behind ? 1u : 0u);
    if (c.behind) {
      EXPECT_EQ(colour_of(s, "behind v1.2.0"), style::to_hsla(t.alert));
    }
    EXPECT_EQ(s.text("korvo-machine-page-update-m1"), c.behind ? "Upgrade Dasko" : "Update Dasko");
    EXPECT_EQ(button_colour(s, "korvo-machine-page-update-m1"),
              style::to_hsla(c.behind ? t.fg : t.muted));
    EXPECT_EQ(s.shows("korvo-machine-page-restart-m1"), c.restart_shown);
    EXPECT_EQ(s.text("korvo-machine-page-toggle-m1"),
              m.enabled ? "Disable Machine" : "Enable Machine");
    EXPECT_EQ(s.text("korvo-machine-page-remove-m1"), "Remove Machine");
    // No row plants an upgrade offer, so Stop must be absent from every card.
    EXPECT_FALSE(s.shows("korvo-machine-page-stop-m1"));
  }

  // A machine of unknown version is never behind; a disabled one still shows an offered Stop.
  s.w.view->machines = {machine("m1", false, Online::Online)};
  // Start from no prompts, then plant only the upgrade offer, so that the Stop button can come
  // from nothing else.
  section(s).prompts = {};
  section(s).prompts.upgrade_offer = "m1";
  s.w.redraw();
  EXPECT_EQ(s.text("korvo-machine-page-update-m1"), "Update Dasko");
  EXPECT_EQ(s.text("korvo-machine-page-stop-m1"), "Stop & upgrade");
}

// The questions, the key that drops the removal's, Add Machine, and the stub's remove with every
// button inert until its result is in.
TEST(MachinesSection, ConfirmationsMoveAndARemoveRunsOnceConfirmed) {
  // Answers the commands the page runs and records their words, which the end of the test counts.
  // Its list names the same two machines that are put into the view below.
  korvo_testing::StubDasko dasko;
  dasko.set_list(R"({"machines": [{"id": "m1", "destination": "box", "enabled": true},
                                  {"id": "m2", "destination": "box", "enabled": true}]})");
  SettingsPageWindow s;
  s.open();
  s.w.view->machines = {machine("local", true, Online::Online), machine("m1", true, Online::Online),
                        machine("m2", true, Online::Online)};
  s.w.redraw();

  // First click: it only asks. The label and the status line change, and no action starts.
  s.click("korvo-machine-page-remove-m1");
  EXPECT_EQ(s.text("korvo-machine-page-remove-m1"), "Confirm");
  s.w.window.mouse_move_to(QPointF(1, 1));  // the hover colour goes
  s.w.redraw();
  EXPECT_EQ(colour_of(s, "Confirm"), style::to_hsla(s.w.view->theme.alert));
  EXPECT_EQ(notice(s), "Remove `m1`? Click Confirm to delete the profile.");
  // The section holds a single pending removal, so asking about m2 takes the question away from m1
  // instead of leaving two open.
  s.click("korvo-machine-page-remove-m2");
  EXPECT_EQ(s.text("korvo-machine-page-remove-m1"), "Remove Machine");
  EXPECT_EQ(s.text("korvo-machine-page-remove-m2"), "Confirm");
  EXPECT_EQ(notice(s), "Remove `m2`? Click Confirm to delete the profile.");

  s.key("a");
  EXPECT_EQ(s.text("korvo-machine-page-remove-m2"), "Remove Machine") << "a letter drops it";
  // The letter dropped the question, so it is asked again here; without this click the later one
  // would ask instead of removing.
  s.click("korvo-machine-page-remove-m2");
  // Built by hand with an empty key and passed straight to the page's key handler.
  korvo_ui::KeyDownEvent shift;
  shift.keystroke.modifiers.shift = true;  // Shift alone has no key name
  s.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    settings_page::settings_key_down(v, shift, cx);
  });
  s.w.redraw();
  EXPECT_EQ(s.text("korvo-machine-page-remove-m2"), "Confirm") << "Shift keeps it";

  // Opening Add Machine leaves m2's pending question alone: the very next click on its button,
  // further down, carries the removal out.
  s.click("korvo-machines-add");
  // Must hold before element 0 is read in the next two lines.
  ASSERT_EQ(s.f.recording->add_machine_opens.size(), 1u);
  EXPECT_EQ(s.f.recording->add_machine_opens[0].first, s.w.view->daemon_home);
  EXPECT_EQ(s.f.recording->add_machine_opens[0].second, s.w.view->session_name);

  // The confirming click. The state below is checked before any tick, so the result cannot have
  // been applied yet, however fast the worker answers.
  s.click("korvo-machine-page-remove-m2");
  EXPECT_EQ(section(s).action_running, "m2");
  EXPECT_EQ(notice(s), "Running…");
  EXPECT_EQ(s.text("korvo-machine-page-toggle-m2"), "…");
  EXPECT_EQ(button_colour(s, "korvo-machine-page-toggle-m2"), style::to_hsla(s.w.view->theme.muted));
  // Only the card of the running machine shows the dots; the other keeps its label although its
  // clicks are ignored too.
  EXPECT_EQ(s.text("korvo-machine-page-toggle-m1"), "Disable Machine");
  // Nothing runs or asks while the remove runs (the pump has not taken its result yet).
  for (const char* id : {"korvo-machine-page-remove-m1", "korvo-machine-page-toggle-m1",
                         "korvo-machine-page-update-m2", "korvo-machine-page-remove-m2"}) {
    s.click(id);
  }
  EXPECT_EQ(notice(s), "Running…");
  // Shows two things: starting the removal cleared its question, and the ignored click on m1's
  // Remove did not open a new one.
  EXPECT_FALSE(section(s).remove_confirm);
  s.click("korvo-machines-add");
  EXPECT_EQ(s.f.recording->add_machine_opens.size(), 2u) << "Add Machine still opens";

  // Ticks until the pump has taken the worker's result, which is what ends the action. The
  // assertion stops the test if that never happens, as the notice and the recorded words below
  // depend on it.
  ASSERT_TRUE(s.tick_until([&] { return !section(s).action_running; }));
  EXPECT_EQ(notice(s), "Removed `m2`.");
  const auto words = dasko.words();
  // Exactly one removal: neither the asking clicks nor the one made while it ran may have sent the
  // command.
  EXPECT_EQ(std::count_if(words.begin(), words.end(),
                          [](const std::string& w) { return w.ends_with("machine remove m2"); }),
            1);
  EXPECT_EQ(std::count_if(words.begin(), words.end(),
                          [](const std::string& w) {
                            // "able m1" is the common end of "enable m1" and "disable m1", so one
                            // test catches the toggle in either direction.
                            return w.ends_with("able m1") || w.ends_with("remove m1");
                          }),
            0)
      << "nothing ran for m1";
}

// Puts results on the channel by hand, without a worker, and checks what one tick makes of each:
// the running action ends, the offers change, the machine list is marked for reading again, and
// the text goes to the status line or to a toast.
TEST(MachinesSection, StepTwentySevenAppliesEachResult) {
  // The rows run in order on one window and the offers carry over. NeedsRestart brings Restart,
  // NeedsUpgrade adds Stop, Failed leaves both, and Done takes both away. Reordering the rows
  // changes the expected flags. The two empty texts check the fallbacks "Done." and "The command
  // failed."
  const struct {
    const char* name;
    MachineActionResult result;
    const char* text;
    bool restart;
    bool stop;
  } kCases[] = {
      {"NeedsRestart", {MachineActionResult::NeedsRestart{"m1", "Installed on `m1`."}},
       "Installed on `m1`.", true, false},
      {"NeedsUpgrade", {MachineActionResult::NeedsUpgrade{"m1", ""}}, "Done.", true, true},
      {"Failed", {MachineActionResult::Failed{""}}, "The command failed.", true, true},
      {"Done", {MachineActionResult::Done{"Enabled `m1`."}}, "Enabled `m1`.", false, false},
  };
  korvo_testing::StubDasko dasko;  // found, so the ticks keep the page in front
  SettingsPageWindow s;
  s.open();
  auto& stores = *s.w.view->shell.ports().stores;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    s.w.view->machines = {machine("m1", true, Online::Online)};
    // Stands for an action under way, so that the check after the tick proves the result cleared
    // it.
    section(s).action_running = "m1";
    // Read afresh for each row, because every result must raise the revision by exactly one, a
    // failed one included.
    const auto revision = stores.machine_revision();
    (void)section(s).results.tx.try_send(c.result);
    s.tick();
    s.w.view->machines = {machine("m1", true, Online::Online)};  // whatever the refresh read
    s.w.redraw();
    EXPECT_FALSE(section(s).action_running);
    EXPECT_EQ(stores.machine_revision(), revision + 1);
    EXPECT_EQ(notice(s), c.text);
    EXPECT_EQ(s.shows("korvo-machine-page-restart-m1"), c.restart);
    EXPECT_EQ(s.shows("korvo-machine-page-stop-m1"), c.stop);
    // While the page is open the text belongs in the status line alone.
    EXPECT_FALSE(has_toast(*s.w.view, c.text));
  }

  // From here the page is closed, so the same kind of result has to arrive as a toast.
  s.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { settings_page::close_page(v, cx); });
  // Set after closing, so that finding it unchanged at the end proves the result did not write to
  // the status line.
  notice(s) = "kept";
  (void)section(s).results.tx.try_send(MachineActionResult{MachineActionResult::Done{"Removed `m1`."}});
  s.tick();
  const auto& toasts = s.w.view->toasts.entries();
  const auto toast = std::find_if(toasts.begin(), toasts.end(),
                                  [](const Toast& t) { return t.message == "Removed `m1`."; });
  // Checked before the iterator is dereferenced.
  ASSERT_NE(toast, toasts.end());
  EXPECT_EQ(toast->level, ToastLevel::Info);
  EXPECT_EQ(notice(s), "kept");
}

}  // namespace
}  // namespace korvo::gui
