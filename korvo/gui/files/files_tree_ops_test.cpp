// The Files tab's tree operations on a window: opening entries (in the tab, as a diff in the
// Changes tab, by the daemon), the follow-ups of created, renamed and deleted entries and the
// machines a remote read reaches. Uploads and the entry's menu have files of their own.
#include "korvo/gui/files/files_tree_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_client::files::OpenTarget;
using testing::FilesWindow;
using Strings = std::vector<std::string>;
using testing::has;

TEST(FilesOpen, MarkdownAndKnownTextShowInTheTabAChangedFileShowsItsDiffTheRestGoesToTheDaemon) {
  FilesWindow w;
  ASSERT_TRUE(w.drain_until_loaded());
  w.tab().changes.files["/w/blob.bin"] = {"M", "blob.bin", "f1",
                                          korvo_client::diff::DiffLayer::Worktree};
  auto open = [&](std::string path, OpenTarget target) {
    w.act(
        [&](KorvoView& v, korvo_ui::Context& cx) { files::files_open_file(v, cx, path, target); });
  };

  open("/w/notes.md", OpenTarget::Pane);
  w.act([](KorvoView& v, korvo_ui::Context& cx) {
    files::files_open_entry(v, cx, "/w/Cargo.toml/");
  });
  EXPECT_EQ(w.f.files->calls, (Strings{"show /w/notes.md", "show /w/Cargo.toml"}));

  open("/w/blob.bin", OpenTarget::Preview);
  EXPECT_EQ(w.f.files->calls.back(), "diff 1 blob.bin") << "the path the diff list gave";
  EXPECT_EQ(w.view->right_sidebar.tab, RightSidebarTab::Changes);
  EXPECT_TRUE(w.view->overlays.right_sidebar_focused);
  EXPECT_EQ(w.view->right_sidebar.history.entries().size(), 2u);
  EXPECT_EQ(w.view->settings.right_sidebar_tab, "diff");

  w.script->fail("files.open", "no pane to open it in");
  open("/w/data.bin", OpenTarget::Pane);
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) { return w.tab().tree_error.has_value(); }));
  EXPECT_NE(w.tab().tree_error->find("no pane to open it in"), std::string::npos)
      << *w.tab().tree_error;
  EXPECT_TRUE(has(w.file_requests(), R"(files.open {"path":"/w/data.bin","target":"pane"})"));
  EXPECT_EQ(w.f.files->calls.size(), 3u);
}

TEST(FilesEntries, CreatedRenamedAndDeletedEntriesToastAndFollowUp) {
  korvo_testing::TempDir dir;
  const std::string root = dir.path().string();
  fs::create_directories(dir.path() / "lib");
  fs::create_directories(dir.path() / "src");
  std::ofstream(dir.path() / "src" / "a.txt") << "a";
  FilesWindow w;
  w.script->set_tree_under(root);
  ASSERT_TRUE(w.drain_until_loaded());
  const files::Machine here{};

  // A new file under lib, which the tree does not list yet: lib is expanded.
  w.tab().folded.insert(root + "/lib");
  w.post(jobs::create_entry(std::nullopt, here, root + "/lib", "x.txt", false));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.toasts().back(), "Created x.txt");
  EXPECT_TRUE(
      has(w.file_requests(), R"(files.reveal {"path":")" + root + R"(/lib/.korvo-expand"})"));
  EXPECT_TRUE(w.tab().folded.empty());

  // Renaming the folder above the open document loads it at its new place.
  w.tab().doc = files::OpenDoc{root + "/src/a.txt"};
  w.post(jobs::rename_entry(std::nullopt, here, root + "/src", "code"));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.toasts().back(), "Renamed to code");
  EXPECT_EQ(w.f.files->calls.back(), "load " + root + "/code/a.txt");

  // Deleting the folder that holds the open document closes it without a question.
  w.tab().doc = files::OpenDoc{root + "/code/a.txt"};
  w.view->pages.get<files::FilesView>().document = root + "/code/a.txt";
  w.post(jobs::delete_entry(std::nullopt, here, root + "/code"));
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.toasts().back(), "Deleted code");
  EXPECT_FALSE(w.tab().doc);
  EXPECT_FALSE(w.view->pages.get<files::FilesView>().document);
  EXPECT_FALSE(fs::exists(dir.path() / "code"));

  // A failure only toasts; another machine's entry toasts without a follow-up.
  const std::uint32_t refreshes = w.tab().refresh_generation;
  w.post(jobs::delete_entry(std::nullopt, here, root + "/nowhere"));
  w.post(jobs::EntryOperation{
              jobs::EntryOperation::Kind::Created, "/srv/y", {}, files::Machine{"elsewhere"}});
  w.drain();
  EXPECT_EQ(w.toasts().back(), "Created y");
  EXPECT_NE(w.toasts()[w.toasts().size() - 2].find("nowhere"), std::string::npos);
  EXPECT_EQ(w.tab().refresh_generation, refreshes);
}

TEST(RemoteReadTarget, ThisComputerIsAbsentAndOnlySavedMachinesWithSshAreReached) {
  FilesWindow w;
  w.act([](KorvoView& v, korvo_ui::Context&) {
    korvo_client::machines::MachineInfo box;
    box.id = box.destination = "box";
    box.remote_binary = "dasko";
    korvo_client::machines::MachineInfo bare;
    bare.id = "bare";
    v.machines = {box, bare};
  });
  const struct {
    std::optional<std::string> machine;
    std::optional<std::string> destination;  // none: this computer
    const char* error;
  } kCases[] = {
      {std::nullopt, std::nullopt, nullptr},
      {"box", "box", nullptr},
      {"bare", std::nullopt, "This machine has no SSH profile to read files over"},
      {"local", std::nullopt, "This machine has no SSH profile to read files over"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.machine.value_or("(this computer)"));
    auto target = remote_read_target(*w.view, c.machine);
    if (c.error != nullptr) {
      ASSERT_FALSE(target);
      EXPECT_EQ(target.error(), c.error);
      continue;
    }
    ASSERT_TRUE(target) << target.error();
    EXPECT_EQ(target->has_value(), c.destination.has_value());
    if (c.destination) {
      EXPECT_EQ((*target)->destination, *c.destination);
    }
  }
}

}  // namespace
}  // namespace korvo::gui
