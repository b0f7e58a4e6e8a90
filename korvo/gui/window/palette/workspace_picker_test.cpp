// The Open Workspace dialog in a main window: its size, the endpoint menu, what keys and presses
// reach while it is open, opening a folder and a new worktree through the fake daemon, and the
// listing's error line.
#include "korvo/gui/window/palette/workspace_picker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/palette_commands.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_window_test_support.h"
#include "korvo/gui/window/palette/workspace_picker_actions.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/settings.h"
#include "korvo_client/machines.h"
#include "testing/regex_match.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
namespace picker = palette::workspace_picker;
using korvo_client::machines::MachineInfo;
using testing::AttachFixture;
using testing::PaletteWindow;
using testing::RootWindow;
using testing::ShellFixture;

// The redraw is needed before a test can find or click the dialog's elements by id.
void open_picker(RootWindow& w) {
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_folder_picker(v, cx); });
  w.redraw();
}

// Ticks until the picker's listing has arrived.
bool listed(AttachFixture& f, RootWindow& w) {
  // Both conditions count, because a picker with no listing under way and nothing listed also has
  // listing_pending false.
  return f.tick_until(w.view, [](const KorvoView& v) {
    return !v.folder_picker->listing_pending && !v.folder_picker->entries.empty();
  });
}

// Without ssh the destination and remote binary stay unset, which leaves the machine without an
// SSH target. online keeps its default, not checked yet, unless a test sets it.
MachineInfo saved_machine(std::string id, bool enabled, bool ssh) {
  MachineInfo m;
  m.id = std::move(id);
  m.enabled = enabled;
  if (ssh) {
    m.destination = "box";
    m.remote_binary = FAKE_DASKO_PATH;
  }
  return m;
}

TEST(WorkspacePicker, TheBoxIsClampedToTheViewport) {
  // The first case meets the minimum width exactly (352 − 32 = 320), the second exceeds both
  // maxima, the third falls under both minima, and the last lies between the limits (500 − 32 =
  // 468, 400 − 76 = 324).
  const struct {
    float w, h, box_w, box_h;
  } kCases[] = {{352, 600, 320, 524}, {1200, 2000, 760, 900}, {200, 150, 320, 220},
                {500, 400, 468, 324}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(fmt::format("{}x{}", c.w, c.h));
    EXPECT_EQ(picker::box_width(c.w), c.box_w);
    EXPECT_EQ(picker::box_height(c.h), c.box_h);
  }
  // Two of the sizes again in a real window, to show that the layout gives the box the computed
  // size and doesn't shrink or stretch it.
  for (const QSizeF size : {QSizeF(352, 600), QSizeF(1200, 2000)}) {
    ShellFixture f;
    RootWindow w(f, size);
    open_picker(w);
    const auto box = w.window.bounds("korvo-picker-enter");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->width(), picker::box_width(size.width()));
    EXPECT_EQ(box->height(), picker::box_height(size.height()));
    // Must match kBackdropTop in the dialog's source.
    EXPECT_EQ(box->top(), 52) << "under the backdrop's top padding";
  }
}

// Of the five saved machines, three each fail for one reason: the id "local", being disabled, or
// having no SSH target. With the fixed Local row that leaves three rows, and m1 and m2 keep their
// order.
TEST(WorkspacePicker, EndpointRowsAreLocalThenTheUsableMachines) {
  MachineInfo m1 = saved_machine("m1", true, true);
  m1.label = "Build box";
  m1.online = korvo_client::machines::Online::Offline;
  MachineInfo m2 = saved_machine("m2", true, true);
  const std::vector<MachineInfo> machines{
      saved_machine("local", true, true), m1,  saved_machine("off", false, true),
      saved_machine("bare", true, false), m2,
  };
  // m2 is the place being browsed, so its row is current and Local is not. The status 1 in this
  // target is not carried over: the row takes its status from the machine.
  const auto rows = picker::endpoint_rows(machines, text_input::Place{"m2", "m2", std::nullopt, true, 1});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (text_input::Place{std::nullopt, "Local", std::nullopt, false, 1}));
  EXPECT_EQ(rows[1], (text_input::Place{"m1", "Build box", std::nullopt, false, 0}));
  EXPECT_EQ(rows[2], (text_input::Place{"m2", "m2", std::nullopt, true, 2})) << "not checked yet";
  // Without a target the mark moves to Local.
  EXPECT_TRUE(picker::endpoint_rows(machines, std::nullopt)[0].current);

  EXPECT_EQ(picker::endpoint_name(machines, std::nullopt), "Local");
  // The place still carries the label "m1", and the saved label "Build box" wins over it.
  EXPECT_EQ(picker::endpoint_name(machines, text_input::Place{"m1", "m1", std::nullopt, true, 1}), "Build box");
  // No saved machine has this id, so the place's own label is the last resort.
  EXPECT_EQ(picker::endpoint_name(machines, text_input::Place{"gone", "Old box", std::nullopt, true, 1}), "Old box");
}

TEST(WorkspacePicker, WithoutMachinesTheMenuOffersOnlyLocalCurrentAndOnline) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  // Cleared before the picker opens, so the rows don't depend on what the fixture's view starts
  // with.
  w.view->machines.clear();
  open_picker(w);
  EXPECT_EQ(w.window.text("korvo-picker-endpoint"), "Local");
  w.window.click("korvo-picker-endpoint");
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-picker-endpoint-menu-enter"));
  // text() joins the texts of a row without separators: label, status word, then the current mark.
  EXPECT_EQ(w.window.text("korvo-picker-endpoint-0"), "Localonlinecurrent");
  EXPECT_FALSE(w.window.bounds("korvo-picker-endpoint-1"));
  w.window.click("korvo-picker-endpoint");
  w.redraw();
  EXPECT_FALSE(w.window.bounds("korvo-picker-endpoint-menu-enter")) << "a second click folds it";
}

// While the dialog is open, typing reaches neither the palette's field (that opened it) nor the
// terminal, and the grid takes no press; after Escape both reach the terminal again.
TEST(WorkspacePicker, WhileOpenKeysAndPressesReachNeitherTheFieldsNorTheTerminal) {
  korvo_testing::TempDir home;
  // Points "~" at an empty temporary folder, so the test doesn't read the home folder of whoever
  // runs it.
  korvo_testing::ScopedEnv env({{"HOME", home.path().string()}});
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  p.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_palette(v, cx, PaletteMode::Commands);
  });
  p.w.redraw();
  p.w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // The palette is closed first and the command run after it, so the dialog opens from the state
    // a palette command leaves behind.
    close_palette(v);
    run_palette_command(v, FixedCommand::OpenWorkspace, cx);
  });
  p.w.redraw();
  ASSERT_TRUE(p.w.window.bounds("korvo-picker-enter"));
  // Checked apart from the drawn box, because key routing and the grid read this flag and not the
  // element tree.
  ASSERT_TRUE(p.w.view->overlays.folder_picker_open);

  const auto pane = p.w.window.bounds("korvo-pane-area");
  ASSERT_TRUE(pane);
  // Counts taken while the dialog is open; any key or press that got through to the terminal would
  // raise them.
  const std::size_t keys = p.logged("Key code=").size();
  const std::size_t presses = p.logged("Mouse kind=").size();
  p.w.window.key("q");
  p.w.window.click_at(pane->center());
  p.w.redraw();
  EXPECT_EQ(p.w.view->fields.palette->shared_text->text(), "");
  // The path field isn't being edited, so it must still hold the folder's path without the "q".
  EXPECT_EQ(p.w.view->fields.path->shared_text->text(), p.w.view->folder_picker->path);
  EXPECT_EQ(p.logged("Key code=").size(), keys);
  EXPECT_EQ(p.logged("Mouse kind=").size(), presses);
  EXPECT_TRUE(p.w.view->folder_picker->open) << "a press beside the box does nothing";

  p.w.window.key("escape");
  p.w.redraw();
  EXPECT_FALSE(p.w.window.bounds("korvo-picker-enter"));
  EXPECT_FALSE(p.w.view->overlays.folder_picker_open);
  p.w.window.key("q");
  p.w.window.click_at(pane->center());
  // Shows that the counts stayed still because of the dialog: the same key and press are logged
  // once it is gone.
  EXPECT_GT(p.logged("Key code=").size(), keys);
  EXPECT_GT(p.logged("Mouse kind=").size(), presses);
}

// The path field takes the typing while it is edited; Enter moves there.
TEST(WorkspacePicker, ThePathRowEditsThePathAndEnterMovesThere) {
  korvo_testing::TempDir home;
  fs::create_directories(home.path() / "alpha");
  korvo_testing::ScopedEnv env({{"HOME", home.path().string()}});
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  open_picker(w);
  // A click on the row starts editing, and the redraw after it puts the field in place and lets it
  // take the keys.
  w.window.click("korvo-picker-path");
  w.redraw();
  ASSERT_TRUE(w.view->folder_picker->editing);
  // The field starts with the folder's path and the caret at its end, so the two keys append "/a".
  w.window.key("/");
  w.window.key("a");
  EXPECT_EQ(w.view->fields.path->shared_text->text(), home.path().string() + "/a");
  w.window.key("enter");
  w.redraw();
  EXPECT_FALSE(w.view->folder_picker->editing);
  // No folder "a" exists in the temporary home; the path moves there anyway, since only a listing
  // could tell that it's missing.
  EXPECT_EQ(w.view->folder_picker->path, home.path().string() + "/a");
  // Entering a path counts as a move, so the folder left behind goes on the back stack.
  EXPECT_EQ(w.view->folder_picker->back_stack, std::vector<std::string>{home.path().string()});
}

// The recent workspaces of several opened folders: stored before the request, "~" expanded, the
// same folder once, at most eight, no session for a window without one.
TEST(WorkspacePicker, OpenThisFolderAsksTheDaemonAndRemembersTheFolder) {
  korvo_testing::TempDir home;
  korvo_testing::ScopedEnv env({{"HOME", home.path().string()}});
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  ASSERT_EQ(p.w.view->session_name, std::nullopt);
  // Sets the path on the picker directly, without a listing, so folders that don't exist can be
  // opened. The redraw before the click brings the dialog on screen with the new path.
  const auto open_at = [&](const std::string& path) {
    open_picker(p.w);
    p.w.view->folder_picker->navigate(path);
    p.w.redraw();
    p.w.window.click("korvo-picker-open");
    p.w.redraw();
  };
  open_at("~/proj");
  EXPECT_EQ(p.w.view->status_text, "opening ~/proj…");
  EXPECT_FALSE(p.w.view->folder_picker->open);
  EXPECT_FALSE(p.w.view->overlays.folder_picker_open);
  EXPECT_FALSE(p.w.window.bounds("korvo-picker-enter"));
  // Together with the stored path below this fixes the split: the daemon gets "~/proj", the recent
  // list the expanded form.
  EXPECT_EQ(p.logged(R"("method":"workspace.open","params":{"path":"~/proj"})").size(), 1u)
      << "the path as the picker shows it";
  // A reference into the live settings, so the checks after the later openings see the changed
  // list.
  const auto& recent = p.w.view->settings.recent_workspaces;
  ASSERT_EQ(recent.size(), 1u);
  EXPECT_EQ(recent[0].path, home.path().string() + "/proj");
  EXPECT_EQ(recent[0].endpoint, "local");
  EXPECT_EQ(recent[0].name, "");
  EXPECT_EQ(recent[0].session, std::nullopt);
  // Loads the settings from disk again, which shows that they were saved and not just changed in
  // memory.
  const auto saved = settings::Settings::load(p.f.shell().config_dir()).recent_workspaces;
  ASSERT_EQ(saved.size(), 1u) << "and saved";
  EXPECT_EQ(saved[0].path, recent[0].path);

  // With "~/proj" these make nine openings. The limit of eight drops "~/proj", so "/srv/1" is now
  // the oldest.
  for (int i = 1; i <= 8; ++i) open_at(fmt::format("/srv/{}", i));
  ASSERT_EQ(recent.size(), 8u) << "a ninth drops the oldest";
  EXPECT_EQ(recent.front().path, "/srv/8");
  EXPECT_EQ(recent.back().path, "/srv/1");
  // Opening a folder already in the list moves it to the front: 8 7 6 5 4 3 2 1 becomes 3 8 7 6 5
  // 4 2 1.
  open_at("/srv/3");
  ASSERT_EQ(recent.size(), 8u) << "the same folder twice keeps one";
  EXPECT_EQ(recent.front().path, "/srv/3");
  EXPECT_EQ(std::count_if(recent.begin(), recent.end(),
                          [](const auto& r) { return r.path == "/srv/3"; }),
            1);
}

TEST(WorkspacePicker, OpenWithNewWorktreeSendsOnlyAFreshBranch) {
  korvo_testing::TempDir home;
  korvo_testing::ScopedEnv env({{"HOME", home.path().string()}});
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  open_picker(p.w);
  p.w.window.click("korvo-picker-worktree");
  p.w.redraw();
  EXPECT_FALSE(p.w.view->overlays.folder_picker_open);
  const auto sent = p.logged(R"("method":"worktree.create")");
  ASSERT_EQ(sent.size(), 1u);
  // The closing brace right after the branch makes the match fail if the request carries any other
  // parameter.
  const auto branch = korvo_testing::regex_first_match(
      sent[0], R"re("params":\{"branch":"([^"]*)"\})re");
  ASSERT_TRUE(branch) << sent[0] << " (the branch alone, no path)";
  EXPECT_TRUE(korvo_testing::regex_matches(*branch, "[a-z]+-[a-z]+")) << *branch;
  EXPECT_EQ(p.w.view->status_text, fmt::format("creating worktree {}…", *branch));
  // Unlike opening a folder, creating a worktree stores nothing among the recent workspaces.
  EXPECT_TRUE(p.w.view->settings.recent_workspaces.empty());
}

TEST(WorkspacePicker, AListingErrorShowsAboveHomeAndParentAndHiddenRebuildsAtOnce) {
  korvo_testing::TempDir home;
  fs::create_directories(home.path() / ".hidden");
  fs::create_directories(home.path() / "alpha");
  korvo_testing::ScopedEnv env({{"HOME", home.path().string()}});
  AttachFixture f;
  f.script(testing::kOneFrame);
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1200, 800));
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; }));
  open_picker(w);
  ASSERT_TRUE(listed(f, w));
  w.redraw();
  // Entries 0 and 1 are "~" and "..", so the first real folder has index 2. ".hidden" is left out
  // at first.
  EXPECT_EQ(w.window.text("korvo-picker-entry-2"), "alpha");
  w.window.click("korvo-picker-hidden");
  // Checked before the redraw: the click itself must rebuild the rows from the entries already
  // fetched.
  EXPECT_FALSE(w.view->folder_picker->listing_pending) << "no new listing";
  w.redraw();
  // ".hidden" now sorts ahead of "alpha" and takes its index.
  EXPECT_EQ(w.window.text("korvo-picker-entry-2"), ".hidden");

  const std::string missing = (home.path() / "missing").string();
  w.view->folder_picker->navigate(missing);
  // navigate only changes the picker, so the test starts the listing itself, as the dialog's
  // handlers do.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_folder_listing(v, cx); });
  w.redraw();
  // The list stays on screen while the listing is under way.
  EXPECT_TRUE(w.window.bounds("korvo-picker-list"));
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
    return !v.folder_picker->listing_pending;
  }));
  w.redraw();
  ASSERT_TRUE(w.view->folder_picker->listing_error);
  const auto list = w.window.bounds("korvo-picker-list");
  const auto first = w.window.bounds("korvo-picker-entry-0");
  ASSERT_TRUE(list && first);
  // The list has a padding of 4, so without the error line the first entry would start 4 below its
  // top. More than 8 means that something stands above it.
  EXPECT_GT(first->top(), list->top() + 8) << "the error line comes first";
  // After a failed listing these two rows remain, so there is still a way out of the missing
  // folder.
  EXPECT_EQ(w.window.text("korvo-picker-entry-0"), "~");
  EXPECT_EQ(w.window.text("korvo-picker-entry-1"), "..");
}

TEST(WorkspacePicker, WithTheHomePageOpenTheFolderBecomesTheNewAgentPickers) {
  korvo_testing::TempDir home;
  korvo_testing::ScopedEnv env({{"HOME", home.path().string()}});
  ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  // Opens the home page's own picker first; the folder chosen in the dialog is handed to it only
  // while that page is open.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { home::open_agent_picker(v, cx); });
  open_picker(w);
  w.view->folder_picker->navigate("~/web");
  w.redraw();
  w.window.click("korvo-picker-open");
  const auto& target = w.view->pages.get<HomeState>().pending_target;
  ASSERT_TRUE(target);
  // The handover uses the stored form, the key "local" and the expanded path, not a missing
  // machine and "~/web".
  EXPECT_EQ(target->machine, "local");
  EXPECT_EQ(target->path, home.path().string() + "/web");
}

// A machine "m1" behind the stand-in ssh, whose daemon is a second fake server (session "m1",
// with a log of its own) on this computer.
TEST(WorkspacePicker, ChoosingAMachineBrowsesItsHomeAndOpensThere) {
  korvo_testing::ScopedEnv ssh(
      {{"DASKO_SSH", (fs::path(FAKE_DASKO_PATH).parent_path() / "fake-ssh").string()}});
  AttachFixture f;
  f.script(R"({"steps": [{"frame": {}}], "api": {"default": {"result": {}}}})");
  f.start_server("default");
  const fs::path m1_log = f.session_dir("default") / "m1.log";
  const fs::path m1_script = f.session_dir("default") / "m1.json";
  {
    // These variables apply only while the m1 server starts, so it gets a log and script of its
    // own and the default server keeps the fixture's.
    korvo_testing::ScopedEnv m1_env(
        {{"FAKE_DASKO_LOG", m1_log.string()}, {"FAKE_DASKO_SCRIPT", m1_script.string()}});
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the server starts.
    std::ofstream(m1_script) << R"({"api": {"default": {"result": {}}}})";
    f.start_server("m1");
  }
  RootWindow w(f.shell(), QSizeF(1200, 800));
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; }));
  // Has to come before the test sets the machines, or a list that arrives late could replace them.
  ASSERT_TRUE(f.settle_machine_lists(w.view));
  MachineInfo m1 = saved_machine("m1", true, true);
  m1.preferred_session = "m1";
  m1.online = korvo_client::machines::Online::Online;
  // Only m1 is usable, so it becomes menu row 1 although it is the last of the four machines here.
  w.view->machines = {saved_machine("local", true, true), saved_machine("off", false, true),
                      saved_machine("bare", true, false), m1};
  open_picker(w);
  // Planted so that the test can see the switch of machine forget it: "/tmp" here means nothing on
  // m1.
  w.view->folder_picker->back_stack = {"/tmp"};
  w.window.click("korvo-picker-endpoint");
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-picker-endpoint-1"), "m1online");
  EXPECT_FALSE(w.window.bounds("korvo-picker-endpoint-2")) << "only Local and m1";

  w.window.click("korvo-picker-endpoint-1");
  w.redraw();
  // A reference to the live picker, so the checks below follow it as the listing arrives.
  const text_input::FolderPicker& fp = *w.view->folder_picker;
  EXPECT_FALSE(fp.places_shown);
  ASSERT_TRUE(fp.target);
  EXPECT_EQ(fp.target->machine, "m1");
  EXPECT_EQ(fp.path, "~");
  EXPECT_TRUE(fp.back_stack.empty());
  EXPECT_EQ(w.window.text("korvo-picker-endpoint"), "m1");
  ASSERT_TRUE(listed(f, w));
  // The error is dereferenced only if the check fails, which is just when it has a value.
  EXPECT_FALSE(fp.listing_error) << *fp.listing_error;
  EXPECT_NE(fp.path, "~") << "the machine's home, as its listing reported it";

  w.redraw();
  w.window.click("korvo-picker-open");
  // The request leaves from a worker, so the log is read anew on each tick until the line appears.
  ASSERT_TRUE(f.tick_until(w.view, [&](const KorvoView&) {
    std::ifstream in(m1_log);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    return log.find(R"("method":"workspace.open")") != std::string::npos;
  })) << w.view->status_text;
  // The two servers write separate logs, so this proves that the request didn't go to the local
  // daemon as well.
  EXPECT_TRUE(f.log_lines_containing(R"("method":"workspace.open")").empty())
      << "not this computer's daemon";
  ASSERT_FALSE(w.view->settings.recent_workspaces.empty());
  EXPECT_EQ(w.view->settings.recent_workspaces[0].endpoint, "m1");
}

}  // namespace
}  // namespace korvo::gui
