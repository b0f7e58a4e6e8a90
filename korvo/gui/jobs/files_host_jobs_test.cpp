// korvo/gui/jobs/files_host_jobs_test.cpp — the Files tab's jobs on a machine's folders: the
// paths of a terminal cell here and over a stand-in ssh, never run on bad text; and the entry,
// transfer and open answers, which name their machine and what they touched.
#include "korvo/gui/jobs/files_jobs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::jobs {
namespace {

TEST(FilesJobs, CellPathsJoinAndNeverRunOnBadText) {
  // Both trailing slashes of the folder and the leading "./" of the path go, and one slash joins
  // what is left.
  EXPECT_EQ(join_cell_path("/w//", "./a"), "/w/a");
  korvo_testing::TempDir dir;
  // The apostrophe and the spaces would split or break a shell command that did not quote the
  // name.
  std::ofstream(dir.path() / "it's a file.txt") << "x";
  const std::string folder = dir.path().string();

  auto found = std::get<PathToOpen>(
      open_path_at_cell(std::nullopt, std::nullopt, folder, "./it's a file.txt", true));
  EXPECT_EQ(found.path, folder + "/it's a file.txt");
  EXPECT_TRUE(found.is_file);
  // The flag is handed back as it was given; it plays no part in finding the file.
  EXPECT_TRUE(found.flag);

  // Neither a folder nor a daemon to ask for one: a relative path cannot be placed, so the answer
  // has an empty path.
  auto nowhere = std::get<PathToOpen>(
      open_path_at_cell(std::nullopt, std::nullopt, std::nullopt, "a.txt", false));
  EXPECT_EQ(nowhere.path, "");
  EXPECT_FALSE(nowhere.is_file);

  // The 24 characters are the 15 of the existing file's name, the line break and the 8 of the
  // command. A path cut at the break would be found, so is_file must be false for the whole text.
  auto broken = std::get<PathToOpen>(open_path_at_cell(
      std::nullopt, std::nullopt, folder, std::string("it's a file.txt\nrm -rf x", 24), false));
  EXPECT_FALSE(broken.is_file);
}

TEST(FilesJobs, CellPathsOverSsh) {
  korvo_testing::TempDir dir;
  std::ofstream(dir.path() / "it's a file.txt") << "x";
  korvo_testing::ScopedEnv env({{"DASKO_SSH", std::string(FAKE_SSH_PATH)}});
  const HostTarget host = korvo_client::transport::SshTarget{"box", "dasko", std::nullopt};
  auto found = std::get<PathToOpen>(
      open_path_at_cell(host, std::nullopt, dir.path().string() + "/", "it's a file.txt", false));
  EXPECT_TRUE(found.is_file);
  auto missing = std::get<PathToOpen>(
      open_path_at_cell(host, std::nullopt, dir.path().string(), "nope.txt", false));
  EXPECT_FALSE(missing.is_file);
}

TEST(FilesJobs, HostAnswersNameTheirMachineAndWhatTheyTouched) {
  korvo_testing::TempDir dir;
  const std::string root = dir.path().string();
  // The host is nullopt, so the work is done on this computer; the machine is only a name that
  // each answer must carry back.
  const files::Machine box{"box"};
  std::ofstream(dir.path() / "in.txt") << "x";

  // The steps build on each other: folder "a" is created, renamed to "b", and "b" then receives
  // the upload.
  auto created = std::get<EntryOperation>(create_entry(std::nullopt, box, root, "a", true));
  EXPECT_EQ(created.kind, EntryOperation::Kind::Created);
  EXPECT_EQ(created.text, root + "/a");
  EXPECT_EQ(created.machine, box);
  auto renamed = std::get<EntryOperation>(rename_entry(std::nullopt, box, root + "/a", "b"));
  EXPECT_EQ(renamed.kind, EntryOperation::Kind::Renamed);
  EXPECT_EQ(renamed.text, root + "/b");
  EXPECT_EQ(renamed.old_path, root + "/a");
  auto failed = std::get<EntryOperation>(delete_entry(std::nullopt, box, root + "/gone"));
  EXPECT_EQ(failed.kind, EntryOperation::Kind::Failed);
  EXPECT_EQ(failed.machine, box);

  // One source exists and one does not. The missing file adds an error without stopping the other,
  // and the destination is named by its last component, "b".
  auto up = std::get<UploadDone>(
      upload(std::nullopt, box, {root + "/in.txt", root + "/none.txt"}, root + "/b"));
  EXPECT_EQ(up.machine, box);
  EXPECT_EQ(up.report.uploaded, std::vector<std::string>{"in.txt"});
  EXPECT_EQ(up.report.errors.size(), 1u);
  EXPECT_EQ(up.report.destination_name, "b");

  auto down = std::get<DownloadDone>(download(std::nullopt, root + "/in.txt", false,
                                              dir.path() / "copy.txt"));
  // The error is printed on failure, and the next line needs a value to dereference.
  ASSERT_TRUE(down.saved) << down.saved.error();
  EXPECT_EQ(*down.saved, (dir.path() / "copy.txt").string());
  auto lost = std::get<DownloadDone>(
      download(std::nullopt, root + "/none.txt", false, dir.path() / "lost.txt"));
  EXPECT_FALSE(lost.saved);

  auto opened = std::get<FilesOpenOutcome>(
      open_in_daemon(std::nullopt, box, "/w/a", korvo_client::files::OpenTarget::Pane));
  EXPECT_EQ(opened.machine, box);
  EXPECT_EQ(opened.error, "Could not reach the daemon");
}

}  // namespace
}  // namespace korvo::gui::jobs
