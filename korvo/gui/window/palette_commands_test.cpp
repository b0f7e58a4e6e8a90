/*
 * Tests the palette, quick open and search keys by running commands, key presses and clicks on a
 * view in a test window. PaletteWindow attaches that view to a scripted daemon; tests that need no
 * daemon use a plain ShellFixture. Results are checked in the view's state, in the drawn window,
 * in the daemon's log and in the settings.json written to disk. Within a test the steps share one
 * view, so later steps build on the state earlier ones leave.
 */
#include "korvo/gui/window/palette_commands.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/index_pages_state.h"
#include "korvo/gui/window/inline_dialog.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/overlay_render.h"
#include "korvo/gui/window/palette_open.h"
#include "korvo/gui/window/palette_state.h"
#include "korvo/gui/window/process_page_state.h"
#include "korvo/gui/window/quick_open.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/search_keys.h"
#include "korvo/gui/window/tab_strip.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"
#include "testing/shell_output.h"

namespace korvo::gui {
namespace {

using testing::AttachFixture;
using testing::RootWindow;

// A window on the fake daemon with three tabs and two agents.
struct PaletteWindow {
  // serving() runs while w is being initialized, so the daemon is scripted and started before the
  // window exists. The outcome is kept in `attached` because gtest's ASSERT macros cannot be used
  // in a constructor; tests assert it first.
  PaletteWindow() : w(serving(f), QSizeF(1200, 800)) {
    attached = f.tick_until(w.view, [](const KorvoView& v) {
      // Attaching and the tab and agent lists are waited for together, since a test that began
      // earlier could find rows missing.
      return v.session_attached && v.lists.tabs.size() == 3 && !v.lists.agents.empty();
    });
  }
  // Static because it is called before w is built and may touch nothing but the fixture passed in.
  // Methods without their own reply get the empty default result.
  static testing::ShellFixture& serving(AttachFixture& f) {
    f.script(R"({"steps": [{"frame": {}}], "api": {"default": {"result": {}}, "replies": {
      "tab.list": {"result": {"tabs": [{"tab":"1","tab_id":"a","name":"one"},
                                       {"tab":"2","tab_id":"b","name":"two"},
                                       {"tab":"3","tab_id":"c","name":"three"}]}},
      "agent.list": {"result": {"agents": [{"pane": "%7", "agent": "claude", "tab": "1"}]}}
    }}})");
    f.start_server("default");
    return f.shell();
  }
  void run(const PaletteCommand& command) {
    w.view.update(
        [&](KorvoView& v, korvo_ui::Context& cx) { run_palette_command(v, command, cx); });
  }
  // Returns the first row whose label starts with `prefix`. The pointer leads into `entries`,
  // which the next call replaces, so use it before calling entry() again.
  const PaletteEntry* entry(std::string_view prefix) {
    entries = command_entries(*w.view);
    for (const auto& e : entries) {
      if (e.label.starts_with(prefix)) return &e;
    }
    return nullptr;
  }
  std::vector<std::string> logged(std::string_view part) {
    // Ticking for 300 ms gives a request time to reach the log, and gives an unwanted second one
    // the chance to show up in the count.
    f.tick_for(w.view, std::chrono::milliseconds(300));
    return f.log_lines_containing(part);
  }
  // Reads the settings from disk, so it proves they were saved. It needs jq installed, and the
  // filter is wrapped in single quotes, so it must not contain one.
  std::string jq(const std::string& filter) {
    return korvo_testing::shell_output("jq -c '" + filter + "' " +
                                       (f.shell().config_dir() / "settings.json").string());
  }

  // Declared before w so that it is built first and destroyed last; the window uses its shell.
  AttachFixture f;
  RootWindow w;
  std::vector<PaletteEntry> entries;
  bool attached = false;
};

TEST(PaletteCommands, FixedCommands) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& v = p.w.view;

  // Rename Session without a session name opens the rename prefilled with "default".
  v->session_name.reset();
  p.run(FixedCommand::RenameSession);
  ASSERT_TRUE(v->menu_prompt);
  EXPECT_EQ(v->fields.dialog->shared_text->text(), "default");
  // Removes the prompt so the steps below start without a dialog.
  v->menu_prompt.reset();

  // The toggles' labels follow their settings.
  const struct {
    FixedCommand command;
    std::string before, after;
  } kToggles[] = {
      {FixedCommand::ToggleEnergyMode, "Turn On Energy Mode", "Turn Off Energy Mode"},
      {FixedCommand::TogglePaneToolbar, "Show Pane Toolbar", "Hide Pane Toolbar"},
  };
  // Both settings start off, and one run turns each on. entry() rebuilds the rows, so the checks
  // after the run see the label for the new state.
  for (const auto& t : kToggles) {
    SCOPED_TRACE(t.before);
    ASSERT_TRUE(p.entry(t.before));
    p.run(t.command);
    EXPECT_TRUE(p.entry(t.after));
    EXPECT_FALSE(p.entry(t.before));
  }
  EXPECT_EQ(p.jq(".pane_toolbar"), "true") << "saved through the window's settings";

  // Insights without indexing adds "local" once.
  v->settings.index_agents = false;
  v->settings.index_machines.clear();
  // Saved empty first, so a "local" found in the file later must come from the Insights command.
  v->save_settings();
  p.run(FixedCommand::Insights);
  // The second run is the point: a plain append would leave "local" in the list twice.
  p.run(FixedCommand::Insights);
  EXPECT_TRUE(v->page_flags.stats_open);
  EXPECT_EQ(p.jq(".index_machines"), R"(["local"])");

  // Settings keeps an open search page open, its results reset.
  p.run(FixedCommand::SearchSessions);
  // Three results with the last one selected make the reset visible; an untouched page would pass
  // without it.
  v->pages.search.results.resize(3);
  v->pages.search.selected = 2;
  p.run(FixedCommand::Settings);
  EXPECT_TRUE(v->settings_open);
  EXPECT_TRUE(v->page_flags.search_open);
  EXPECT_TRUE(v->pages.search.results.empty());
  EXPECT_EQ(v->pages.search.selected, 0u);

  // Go to Tab for a tab that has gone does nothing.
  v->tab_strip.pending_tab_focus.reset();
  // The scripted daemon has tabs 1 to 3, so 9 stands for a row that outlived its tab.
  p.run(GoToTab{9});
  EXPECT_FALSE(v->tab_strip.pending_tab_focus);
  EXPECT_TRUE(v->settings_open) << "nothing closes";

  // Process takes a sample at once.
  p.run(FixedCommand::Process);
  EXPECT_TRUE(v->page_flags.process_open);
  // No tick happens between the command and this check, so the one sample was taken by the command
  // itself.
  EXPECT_EQ(v->pages.process.history.samples().size(), 1u);
}

TEST(PaletteCommands, ShortcutsAreTheLinuxChordsOfTheKeyMap) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  // The cases cover two modifiers, three modifiers in their fixed order, a chord without Shift,
  // and a command with no action.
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

TEST(PaletteCommands, GeneratedEntries) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& v = p.w.view;
  // Workspace rows are made from the view's screen, so one is put in place by hand with a single
  // workspace.
  v->screen.emplace();
  korvo_client::ShellWorkspace work;
  work.id = "w9";
  work.name = "Work";
  v->screen->workspaces = {work};

  const PaletteEntry* open = p.entry("Open Workspace Work");
  ASSERT_TRUE(open);
  p.run(open->command);
  // run() does not rebuild the rows, so `open` is still valid for this second pick. It goes stale
  // at the next p.entry() call.
  p.run(open->command);
  EXPECT_EQ(p.logged(R"(FocusTarget target="w9")").size(), 1u) << "the same pick asks once";

  // The scripted agent has no name, so the row falls back to its kind, "claude".
  const PaletteEntry* agent = p.entry("Focus Agent claude");
  ASSERT_TRUE(agent);
  p.run(agent->command);
  const PaletteEntry* tab = p.entry("Go to Tab three");
  ASSERT_TRUE(tab);
  p.run(tab->command);
  EXPECT_EQ(p.logged(R"("method":"pane.focus","params":{"pane":"%7"})").size(), 1u);
  // The row is found by the tab's name, but the request carries its index, 3.
  EXPECT_EQ(p.logged(R"("method":"tab.focus","params":{"tab":"3"})").size(), 1u);
}

TEST(PaletteCommands, MachineForTarget) {
  using korvo_client::machines::MachineInfo;
  using korvo_client::transport::SshTarget;
  MachineInfo bare, box, other_session;
  bare.id = "bare";
  box.id = "box";
  box.destination = "build@box";
  box.remote_binary = "/opt/dasko";
  // A copy of box that differs only in id and session. It is listed ahead of box below, so a
  // lookup that ignored the session would return "box-work" for the first query.
  other_session = box;
  other_session.id = "box-work";
  other_session.preferred_session = "work";
  const std::vector<MachineInfo> machines{bare, other_session, box};
  // bare has no destination and comes first in the list, so the lookups that follow must get past
  // it.
  EXPECT_EQ(machine_for_target(machines, std::nullopt).error(), MachineLookup::NoTarget);
  EXPECT_EQ(machine_for_target(machines, SshTarget{"build@box", "/opt/dasko", std::nullopt}),
            "box");
  EXPECT_EQ(machine_for_target(machines, SshTarget{"build@box", "/opt/dasko", "work"}), "box-work");
  // Destination and session fit box here; the differing binary path alone rules it out.
  EXPECT_EQ(
      machine_for_target(machines, SshTarget{"build@box", "/bin/dasko", std::nullopt}).error(),
      MachineLookup::NoMatch);
}

// A Files tab showing folder `root` on this computer, with quick open listing `count` files.
void give_quick_open_files(KorvoView& v, std::string root, std::size_t count) {
  files::FilesTree tree;
  tree.root = root;
  v.pages.files.tab.tree = tree;
  // The listing carries the tab's root and the view's endpoint, the pair that ties it to the
  // folder and machine being shown.
  jobs::FileListing listing{korvo_client::walk::FileList{}, root, v.endpoint};
  for (std::size_t i = 0; i < count; ++i) {
    // Three digits keep name order equal to number order: f002 sorts before f010.
    listing.files->files.push_back(fmt::format("f{:03}.txt", i));
  }
  // One file more than `count`, and the first after sorting: a count of 99 lists 100 files, with
  // "a.txt" ahead of "f000.txt".
  listing.files->files.push_back("a.txt");
  std::sort(listing.files->files.begin(), listing.files->files.end());
  // Set by hand because a listing normally arrives while a scan is marked as running.
  v.pages.palette.quick_open.scanning = true;
  apply_quick_open_listing(v, listing);
}

korvo_ui::KeyDownEvent palette_press(std::string name, bool control = false) {
  korvo_ui::KeyDownEvent e;
  e.keystroke.key = std::move(name);
  e.keystroke.modifiers.control = control;
  return e;
}

TEST(QuickOpenWindow, RowsKeysAndOpening) {
  AttachFixture f;
  f.script(R"({"steps": [{"frame": {}}], "api": {"default": {"result": {}}}})");
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // The doubled slash at the end of the root is deliberate: the path opened at the end must
    // still come out as "/w/a.txt".
    give_quick_open_files(v, "/w//", 99);
    v.pages.palette.quick_open.recent = {"/w/f042.txt"};
    open_quick_open(v, cx);
    refresh_quick_open_rows(v);
  });
  const auto& list = w.view->pages.palette.quick_open;
  // 100 files are listed but 50 rows shown, so this pins the row limit.
  ASSERT_EQ(list.shown, 50u);
  // results holds positions in files, not names, so a row's name takes two lookups.
  EXPECT_EQ((*list.files)[list.results[0]], "f042.txt") << "recent files first";
  EXPECT_EQ((*list.files)[list.results[1]], "a.txt");

  auto press = [&](korvo_ui::KeyDownEvent e) {
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { quick_open_key(v, e, cx); });
  };
  press(palette_press("up"));
  EXPECT_EQ(list.picker.selected, 0u) << "up on the first row stays";
  // Ctrl+J and Tab both move down one row, taking the selection from 0 to 2.
  press(palette_press("j", true));
  press(palette_press("tab"));
  EXPECT_EQ(list.picker.selected, 2u);
  w.view->pages.palette.quick_open.picker.selected = 70;  // past the rows shown
  press(palette_press("up"));
  // With 50 rows the last is 49, so the stale 70 counts as 49 and Up leads to 48.
  EXPECT_EQ(list.picker.selected, 48u) << "a stale row counts as the last one first";

  w.view->pages.palette.quick_open.picker.selected = 1;
  press(palette_press("enter"));
  EXPECT_FALSE(quick_open_is_open(*w.view));
  EXPECT_EQ((*list.files)[list.results[1]], "a.txt");
  // A plain text file is the daemon's to preview: one slash between root and file.
  EXPECT_TRUE(f.tick_until(w.view, [&](const KorvoView&) {
    return !f.log_lines_containing(R"("method":"files.open")").empty();
  }));
  const auto opened = f.log_lines_containing(R"("method":"files.open")");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find(R"("/w/a.txt")"), std::string::npos) << opened[0];
}

TEST(QuickOpenWindow, AListingOfAnotherFolderOrMachineIsNeverOpened) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context&) { give_quick_open_files(v, "/w", 3); });
  // Establishes that the listing is accepted to begin with; folder and machine are then changed
  // one at a time.
  ASSERT_TRUE(current_workspace_listing(*w.view));
  w.view->pages.files.tab.tree->root = "/elsewhere";
  EXPECT_FALSE(current_workspace_listing(*w.view));
  // The root is put back so that the endpoint is the sole difference in the next check.
  w.view->pages.files.tab.tree->root = "/w";
  w.view->endpoint = "box";
  EXPECT_FALSE(current_workspace_listing(*w.view));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_quick_open_entry(v, cx, 0); });
  // An empty call list shows the entry was refused before any file work was asked for.
  EXPECT_TRUE(f.files->calls.empty());

  // The machine has no SSH profile: the listing becomes that error, for its folder.
  korvo_client::machines::MachineInfo box;
  // With an id but no destination, the machine has nothing to connect to over SSH.
  box.id = "box";
  w.view->machines = {box};
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { spawn_quick_open_listing(v, cx, false); });
  const auto& list = w.view->pages.palette.quick_open;
  // No tick is needed: the failure is recorded during the call itself. The scan key names "box",
  // so the error belongs to that machine, and the earlier files are gone.
  EXPECT_FALSE(list.scanning);
  ASSERT_TRUE(list.scan_key);
  EXPECT_EQ(list.scan_key->machine, "box");
  EXPECT_FALSE(list.files);
  EXPECT_EQ(list.failed, "This machine has no SSH profile to read files over");
}

TEST(QuickOpenWindow, AListingThatCannotStartToastsAndCanStartAgain) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  files::FilesTree tree;
  // The root has to be a real folder, because the second listing reads it from disk.
  tree.root = f.config_dir().string();
  w.view->pages.files.tab.tree = tree;
  {
    // Threads are refused until this block closes, so the first listing fails to start and the
    // next one can.
    jobs::RefuseThreadsForTesting refuse;
    w.view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { spawn_quick_open_listing(v, cx, true); });
  }
  EXPECT_TRUE(testing::has_toast(*w.view, "failed to spawn thread"));
  EXPECT_FALSE(w.view->pages.palette.quick_open.scanning);
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_quick_open_listing(v, cx, true); });
  EXPECT_TRUE(w.view->pages.palette.quick_open.scanning);
  // The listing comes from a real thread and lands through ticks. The limit of 4000 turns with 5
  // ms sleeps, some 20 seconds, ends the wait if it does not arrive.
  for (int i = 0; i < 4000 && w.view->pages.palette.quick_open.scanning; ++i) {
    f.tick(w.view);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(w.view->pages.palette.quick_open.files) << "the folder's files came back";
}

TEST(QuickOpenWindow, TheOverlayShowsRowsOrWhyThereAreNone) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_quick_open(v, cx); });
  // Bounds and text reflect what was last drawn, so a redraw has to follow each change before they
  // are read.
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-quick-open-enter"));
  EXPECT_FALSE(w.window.bounds("korvo-quick-open-0"));
  EXPECT_NE(w.window.text("korvo-quick-open-enter").value_or("").find("Reading files…"),
            std::string::npos);

  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    // Two files plus "a.txt" make three rows, 0 to 2, which is why row 3 must be absent.
    give_quick_open_files(v, "/w", 2);
    refresh_quick_open_rows(v);
  });
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-quick-open-2"));
  EXPECT_FALSE(w.window.bounds("korvo-quick-open-3"));
  EXPECT_EQ(w.window.text("korvo-quick-open-enter").value_or("").find("Showing the first"),
            std::string::npos);
  // Setting the flag directly brings up the note without listing 50000 files.
  w.view->pages.palette.quick_open.truncated = true;
  w.redraw();
  EXPECT_NE(
      w.window.text("korvo-quick-open-enter").value_or("").find("Showing the first 50000 files"),
      std::string::npos);
  w.window.click("korvo-quick-open-1");
  EXPECT_FALSE(quick_open_is_open(*w.view)) << "a click opens the row's file";
}

TEST(PaletteOverlay, TypingNarrowsTheListAndAClickRunsTheEntry) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_palette(v, cx, PaletteMode::Commands);
    // An unfinished word is enough to bring Insights to the first row.
    v.fields.palette.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("insigh", fcx); });
  });
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-palette-row-0"));
  // Found at position 0, meaning the row's text begins with the label.
  EXPECT_EQ(w.window.text("korvo-palette-row-0").value_or("").find("Insights"), 0u);
  w.window.click("korvo-palette-row-0");
  EXPECT_FALSE(palette_is_open(*w.view));
  EXPECT_TRUE(w.view->page_flags.stats_open);

  // The session list by keys: Up on the first row stays, Enter runs the highlighted row.
  w.view->session_infos = {{.name = "default", .running = true}};
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_palette(v, cx, PaletteMode::Sessions);
    palette_key(v, palette_press("up"), cx);
    palette_key(v, palette_press("down"), cx);
    palette_key(v, palette_press("down"), cx);
  });
  EXPECT_EQ(w.view->pages.palette.palette.selected, 1u) << "stops at \"New session\"";
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { palette_key(v, palette_press("escape"), cx); });
  EXPECT_FALSE(palette_is_open(*w.view));
}

TEST(SearchKeys, WithoutIndexingOnlyEscapeActs) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  auto press = [&](std::string name) {
    w.view.update(
        [&](KorvoView& v, korvo_ui::Context& cx) { search_key(v, palette_press(name), cx); });
  };
  w.view->page_flags.search_open = true;
  // Three results are present, so the keys below are ignored because indexing is off and not
  // because the list is empty.
  w.view->pages.search.results.resize(3);
  w.view->settings.index_agents = false;
  press("down");
  press("enter");
  EXPECT_EQ(w.view->pages.search.selected, 0u);
  EXPECT_FALSE(w.view->pages.session.is_open());
  press("escape");
  EXPECT_FALSE(w.view->page_flags.search_open);

  w.view->page_flags.search_open = true;
  // The same three results, now with indexing on: Down goes 0, 1, 2 and then stays.
  w.view->settings.index_agents = true;
  press("down");
  press("down");
  press("down");
  EXPECT_EQ(w.view->pages.search.selected, 2u) << "stops at the last entry";
  w.view->pages.search.refresh_running = true;
  press("up");
  EXPECT_EQ(w.view->pages.search.selected, 2u) << "not while the index refreshes";
  // Escape acts in two stages: during a refresh it clears the running mark and leaves the page
  // open, whereas above, with no refresh, it closed the page.
  press("escape");
  EXPECT_TRUE(w.view->page_flags.search_open) << "only the refresh marks clear";
  EXPECT_FALSE(w.view->pages.search.refresh_running);

  // The selection is 0 and the list is empty, so Enter has no entry at that position to open.
  w.view->pages.search.results.clear();
  w.view->pages.search.selected = 0;
  press("enter");
  EXPECT_FALSE(w.view->pages.session.is_open()) << "an empty list opens nothing";
}

}  // namespace
}  // namespace korvo::gui
