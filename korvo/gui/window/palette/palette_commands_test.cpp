/*
 * Runs palette commands against a window fixture and checks what each one leaves behind: pages and
 * settings on the view, saved settings read back with jq, and requests found in the fixture's log.
 * An entry is looked up by its visible label and its command is then run, so label and effect are
 * checked together. The last test needs no window and checks how an SSH target is matched to a
 * saved machine.
 */
#include "korvo/gui/window/palette/palette_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/process/process_page_state.h"
#include "korvo/gui/process/process_window_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/palette/palette_box.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/palette/palette_window_test_support.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

using testing::PaletteWindow;

// One window serves all the steps, so their order matters: the Go to Tab step, for example,
// expects the settings page that an earlier step opened.
TEST(PaletteCommands, FixedCommands) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& v = p.w.view;

  // Rename Session without a session name opens the rename prefilled with "default".
  v->session_name.reset();
  p.run(FixedCommand::RenameSession);
  ASSERT_TRUE(v->menu_prompt);
  EXPECT_EQ(v->fields.dialog->shared_text->text(), "default");
  // The prompt is dropped by hand so that the later steps start without a dialog.
  v->menu_prompt.reset();

  // The toggles' labels follow their settings.
  const struct {
    FixedCommand command;
    // A label names what the command will do next, so `before` holds only while the setting is
    // off; both settings have to start off here.
    std::string before, after;
  } kToggles[] = {
      {FixedCommand::ToggleEnergyMode, "Turn On Energy Mode", "Turn Off Energy Mode"},
      {FixedCommand::TogglePaneToolbar, "Show Pane Toolbar", "Hide Pane Toolbar"},
  };
  for (const auto& t : kToggles) {
    SCOPED_TRACE(t.before);
    ASSERT_TRUE(p.entry(t.before));
    p.run(t.command);
    EXPECT_TRUE(p.entry(t.after));
    // The old label must be gone too, which shows that one entry changes its label and no second
    // entry is added.
    EXPECT_FALSE(p.entry(t.before));
  }
  EXPECT_EQ(p.jq(".pane_toolbar"), "true") << "saved through the window's settings";

  // Insights without indexing adds "local" once.
  v->settings.index_agents = false;
  // The emptied list is saved before the command runs, so the "local" read back below can only
  // come from the command.
  v->settings.index_machines.clear();
  v->save_settings();
  p.run(FixedCommand::Insights);
  // The second run finds "local" already listed and must not append it again; it must not toggle
  // the page closed either.
  p.run(FixedCommand::Insights);
  EXPECT_TRUE(v->pages.get<stats::StatsWindow>().open);
  EXPECT_EQ(p.jq(".index_machines"), R"(["local"])");

  // Settings keeps an open search page open, its results reset.
  p.run(FixedCommand::SearchSessions);
  // Three results and a selection on the last one are planted after the search page opens, so the
  // empty list and the selection 0 checked below show a reset.
  v->pages.get<search::SearchPage>().results.resize(3);
  v->pages.get<search::SearchPage>().selected = 2;
  p.run(FixedCommand::Settings);
  EXPECT_TRUE(v->pages.get<settings_page::SettingsWindow>().open);
  EXPECT_TRUE(v->pages.get<search::SearchWindow>().open);
  EXPECT_TRUE(v->pages.get<search::SearchPage>().results.empty());
  EXPECT_EQ(v->pages.get<search::SearchPage>().selected, 0u);

  // Go to Tab for a tab that has gone does nothing.
  v->core.tab_strip.pending_tab_focus.reset();
  p.run(GoToTab{9});
  EXPECT_FALSE(v->core.tab_strip.pending_tab_focus);
  EXPECT_TRUE(v->pages.get<settings_page::SettingsWindow>().open) << "nothing closes";

  // Process takes a sample at once.
  p.run(FixedCommand::Process);
  EXPECT_TRUE(v->pages.get<process::ProcessWindow>().open);
  // Exactly one sample: the history is filled by the command itself, without waiting for a later
  // tick.
  EXPECT_EQ(v->pages.get<process::ProcessPage>().monitor.history.size(), 1u);
}

// A command without a chord still has an entry, and its shortcut is the empty string, as for
// Rename Session.
TEST(PaletteCommands, ShortcutsAreTheLinuxChordsOfTheKeyMap) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  const struct {
    std::string_view label, shortcut;
  } kCases[] = {{"New Tab", "Ctrl+Shift+T"},
                {"Open Local Terminal", "Ctrl+Alt+Shift+T"},
                {"Close All Windows", "Ctrl+Alt+W"},
                {"Rename Session", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const PaletteEntry* e = p.entry(c.label);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->shortcut, c.shortcut);
  }
}

// These entries come from the view's data: the workspace is set here, while the agent "claude" and
// the tab "three" come with the fixture.
TEST(PaletteCommands, GeneratedEntries) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& v = p.w.view;
  v->screen.emplace();
  korvo_client::ShellWorkspace work;
  work.id = "w9";
  work.name = "Work";
  v->screen->workspaces = {work};

  const PaletteEntry* open = p.entry("Open Workspace Work");
  ASSERT_TRUE(open);
  // The entry is looked up once and its command run twice, so both picks carry the same workspace
  // id, "w9".
  p.run(open->command);
  p.run(open->command);
  EXPECT_EQ(p.logged(R"(FocusTarget target="w9")").size(), 1u) << "the same pick asks once";

  const PaletteEntry* agent = p.entry("Focus Agent claude");
  ASSERT_TRUE(agent);
  p.run(agent->command);
  const PaletteEntry* tab = p.entry("Go to Tab three");
  ASSERT_TRUE(tab);
  p.run(tab->command);
  // Labels show names but requests carry ids: "claude" becomes pane "%7", and "three" becomes tab
  // "3", sent as a string although GoToTab holds a number.
  EXPECT_EQ(p.logged(R"("method":"pane.focus","params":{"pane":"%7"})").size(), 1u);
  EXPECT_EQ(p.logged(R"("method":"tab.focus","params":{"tab":"3"})").size(), 1u);
}

// A machine matches only when destination, remote binary and preferred session all agree; the
// result is the machine's id, or an error telling a missing target from an unmatched one.
TEST(PaletteCommands, MachineForTarget) {
  using korvo_client::machines::MachineInfo;
  using korvo_client::transport::SshTarget;
  MachineInfo bare, box, other_session;
  bare.id = "bare";
  box.id = "box";
  box.destination = "build@box";
  box.remote_binary = "/opt/dasko";
  other_session = box;
  other_session.id = "box-work";
  other_session.preferred_session = "work";
  // "box-work" stands before "box" and differs from it only in id and session, so a lookup that
  // ignored the session would return "box-work" for the target without one.
  const std::vector<MachineInfo> machines{bare, other_session, box};
  EXPECT_EQ(machine_for_target(machines, std::nullopt).error(), MachineLookup::NoTarget);
  EXPECT_EQ(machine_for_target(machines, SshTarget{"build@box", "/opt/dasko", std::nullopt}),
            "box");
  EXPECT_EQ(machine_for_target(machines, SshTarget{"build@box", "/opt/dasko", "work"}), "box-work");
  // The destination matches two machines, but "/bin/dasko" is not their "/opt/dasko", so neither
  // is taken.
  EXPECT_EQ(
      machine_for_target(machines, SshTarget{"build@box", "/bin/dasko", std::nullopt}).error(),
      MachineLookup::NoMatch);
}

}  // namespace
}  // namespace korvo::gui
