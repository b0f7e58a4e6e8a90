// korvo/gui/files/files_upload_test.cpp — the Files tab's uploads on a window: into a real folder
// here and through the stand-in ssh, with their toasts and the tree's rescan. The uploads that
// are refused or reported from another machine are in files_upload_refused_test.cpp.
#include "korvo/gui/files/files_tree_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/files/here_or_over_ssh.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/layout_springs.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using testing::FilesWindow;
using Strings = std::vector<std::string>;
using testing::has;

// Uploads into a real folder, here and on a remote machine reached through the stand-in ssh.
class FilesUpload : public files::HereOrOverSsh {
 protected:
  void SetUp() override {
    HereOrOverSsh::SetUp();
    root_ = (dir_.path() / "w").string();
    fs::create_directories(dir_.path() / "w" / "src");
    fs::create_directories(dir_.path() / "in");
    std::ofstream(dir_.path() / "w" / "src" / "b.txt") << "already";
    w_.emplace();
    const bool remote = GetParam();
    w_->act([&](KorvoView& v, korvo_ui::Context&) {
      v.layout_motion.open = false;  // no polls: only the uploads' own rescans
      if (remote) {
        v.endpoint = "box";
        korvo_client::machines::MachineInfo box;
        box.id = box.destination = "box";
        box.remote_binary = "dasko";
        v.machines.push_back(box);
      }
      v.pages.get<files::FilesView>().tab.machine = files::Machine::of(v.endpoint);
      v.pages.get<files::FilesView>().tab.tree = korvo_client::files::FilesTree{root_, {}};
    });
  }
  std::string put(const std::string& name) {
    auto path = dir_.path() / "in" / name;
    std::ofstream(path) << name;
    return path.string();
  }
  void upload(Strings paths, std::optional<std::string> destination) {
    w_->act([&](KorvoView& v, korvo_ui::Context& cx) {
      files::files_upload(v, cx, std::move(paths), std::move(destination));
    });
  }

  std::string root_;
  std::optional<FilesWindow> w_;
};

TEST_P(FilesUpload, ToastsAsItStartsAndEndsAndRescansTheTree) {
  FilesWindow& w = *w_;
  const std::string src = root_ + "/src";
  upload({put("a.txt")}, src);
  EXPECT_EQ(w.toasts(), Strings{"Uploading a.txt to src…"});
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) { return w.toasts().size() == 2; }));
  EXPECT_EQ(w.toasts()[1], "Uploaded a.txt to src");
  EXPECT_TRUE(fs::exists(fs::path(src) / "a.txt"));

  // Reports come in order: what was copied, then every failure on its own line.
  upload({put("b.txt"), put("c.txt"), (dir_.path() / "in" / "gone.txt").string()}, src);
  EXPECT_EQ(w.toasts().back(), "Uploading 3 items to src…");
  ASSERT_TRUE(w.drain_until([](FilesWindow& w) { return w.toasts().size() == 5; }));
  EXPECT_EQ(w.toasts()[3], "Uploaded c.txt to src");
  EXPECT_NE(w.toasts()[4].find("b.txt"), std::string::npos) << w.toasts()[4];
  EXPECT_NE(w.toasts()[4].find("\n"), std::string::npos) << w.toasts()[4];
  std::string kept;
  std::getline(std::ifstream(fs::path(src) / "b.txt"), kept);
  EXPECT_EQ(kept, "already");  // not replaced

  // Nothing picked: the note, no report, and still a rescan of the tree.
  const std::uint32_t refreshes = w.tab().refresh_generation;
  upload({}, std::nullopt);
  EXPECT_EQ(w.toasts().back(), "Nothing to upload");
  ASSERT_TRUE(
      w.drain_until([&](FilesWindow& w) { return w.tab().refresh_generation == refreshes + 1; }));
  EXPECT_EQ(w.toasts().size(), 6u);
  if (!GetParam()) {
    ASSERT_TRUE(w.settle());
    EXPECT_TRUE(has(w.file_requests(), "files.refresh {}"));
  }
}

INSTANTIATE_TEST_SUITE_P(HereAndOverSsh, FilesUpload, ::testing::Bool());

}  // namespace
}  // namespace korvo::gui
