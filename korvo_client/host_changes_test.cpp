// Entry changes, saves, uploads and downloads, on this computer and through the stand-in ssh
// (which runs the remote command line here, so both variants see the same files).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "korvo_client/child_process.h"
#include "korvo_client/download.h"
#include "korvo_client/entries.h"
#include "korvo_client/upload.h"
#include "korvo_client/write.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client {
namespace {

using korvo_testing::read_file;
using korvo_testing::write_file;
namespace fs = std::filesystem;

void write_script(const fs::path& path, const std::string& text) {
  write_file(path, text);
  fs::permissions(path, fs::perms::owner_all);
}

// The parameter chooses the variant through host(), and test bodies pass that on without asking
// which one runs. dir_ must be declared before root_, whose initializer uses it.
class HostChanges : public testing::TestWithParam<bool> {
 protected:
  const transport::SshTarget* host() const { return GetParam() ? &machine_ : nullptr; }
  std::string at(const std::string& name) const { return (root_ / name).string(); }

  korvo_testing::TempDir dir_;
  // Awkward names on purpose: every path reaches the remote shell quoted.
  fs::path root_ = dir_.path() / "it's $(x) `y`";
  korvo_testing::ScopedEnv ssh_{{"DASKO_SSH", FAKE_SSH_PATH}};
  transport::SshTarget machine_{.destination = "box", .binary = "dasko", .session = {}};

  // root_ is just a path until here; the folder has to exist before a test puts entries in it.
  void SetUp() override { fs::create_directories(root_); }
};

// Bool() yields false and true, and the lambda turns them into the readable suffixes Local and
// Remote.
INSTANTIATE_TEST_SUITE_P(LocalAndRemote, HostChanges, testing::Bool(),
                         [](const auto& info) { return info.param ? "Remote" : "Local"; });

TEST(EntryNames, RefusedAndAcceptedNames) {
  // nullopt means the name is accepted. The name with a zero byte is built with its length of 3,
  // because a plain literal would end at the zero and test the harmless "a"; it gets the same
  // message as a slash.
  const struct {
    std::string name;
    std::optional<std::string> problem;
  } kCases[] = {
      {"", "a name is required"},
      {".", "that name is reserved"},
      {"..", "that name is reserved"},
      {"a/b", "a name cannot contain a slash"},
      {std::string("a\0b", 3), "a name cannot contain a slash"},
      {".hidden", std::nullopt},
      {"...", std::nullopt},
      {"with blank", std::nullopt},
      {"-rf", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(entries::name_problem(c.name), c.problem);
  }
}

TEST(EntryNames, DeletingTopLevelOrRelativePathsIsRefusedBeforeAnythingRuns) {
  // A path needs a folder below the top level: "/usr/" is still one component despite its slash,
  // and "relative/a/b" is refused for not starting at the root, however deep it is.
  for (const char* path : {"/", "/usr", "/usr/", "relative/a/b", "", "//"}) {
    SCOPED_TRACE(path);
    auto refused = entries::delete_entry(nullptr, path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "refusing to delete a top-level folder");
  }
}

TEST_P(HostChanges, CreateRenameAndDeleteNeverOverwrite) {
  // The extra slashes must not show up in the returned path, and the leading dash must not make
  // the name an option of a command.
  auto file = entries::create_entry(host(), root_.string() + "//", "-notes 'a'.md", false);
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(*file, at("-notes 'a'.md"));
  EXPECT_TRUE(fs::is_regular_file(*file));
  auto again = entries::create_entry(host(), root_.string(), "-notes 'a'.md", false);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "-notes 'a'.md already exists");

  // Unquoted, the semicolon would end the remote command in the middle of the name.
  auto folder = entries::create_entry(host(), root_.string(), "sub;dir", true);
  ASSERT_TRUE(folder) << folder.error();
  EXPECT_TRUE(fs::is_directory(*folder));
  EXPECT_EQ(entries::create_entry(host(), root_.string(), "sub;dir", true).error(),
            "sub;dir already exists");

  // Renaming to its own name does nothing; onto a dangling link is refused.
  EXPECT_EQ(entries::rename_entry(host(), *file, "-notes 'a'.md"), *file);
  // A check that follows links would report this name as free, since its target does not exist,
  // and the rename would then replace the link.
  fs::create_symlink(root_ / "nowhere", root_ / "dangling");
  EXPECT_EQ(entries::rename_entry(host(), *file, "dangling").error(), "dangling already exists");
  // A path without a slash has no parent to rename within.
  EXPECT_EQ(entries::rename_entry(host(), "bare", "x").error(), "this entry has no folder");
  auto renamed = entries::rename_entry(host(), *file, "$(renamed)");
  ASSERT_TRUE(renamed) << renamed.error();
  EXPECT_EQ(*renamed, at("$(renamed)"));
  EXPECT_TRUE(fs::exists(*renamed));
  EXPECT_FALSE(fs::exists(*file));

  // A link to a folder goes as the link; a folder goes with what it holds.
  write_file(fs::path(*folder) / "inner.txt", "x");
  // Deleting through the link would empty the folder behind it; the file inside shows that only
  // the link went.
  fs::create_directory_symlink(*folder, root_ / "link");
  ASSERT_TRUE(entries::delete_entry(host(), at("link")));
  EXPECT_TRUE(fs::exists(fs::path(*folder) / "inner.txt"));
  ASSERT_TRUE(entries::delete_entry(host(), *folder + "/"));
  EXPECT_FALSE(fs::exists(*folder));
}

TEST_P(HostChanges, SaveReplacesContentsInPlace) {
  const fs::path doc = root_ / "doc.txt";
  // The old text is longer on purpose: a save that wrote over it without shortening the file would
  // leave a tail.
  write_file(doc, "old contents that are longer than the new ones\n");
  ::chmod(doc.c_str(), 0640);
  // A second name for the same file. A save that renamed a new file into place would leave the old
  // text under this name.
  fs::create_hard_link(doc, root_ / "twin.txt");

  ASSERT_TRUE(write::write_text(host(), doc.string(), "new\n"));
  EXPECT_EQ(read_file(doc), "new\n");
  EXPECT_EQ(read_file(root_ / "twin.txt"), "new\n");  // the same file, not a replacement
  EXPECT_EQ(korvo_testing::file_mode(doc), 0640);
  // Two entries, the document and its twin, so no temporary file stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);

  // Saving does not create: a file removed in the meantime is reported, not brought back.
  auto gone = write::write_text(host(), at("missing.txt"), "x");
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "the file is gone");
}

TEST(RemoteSave, ConnectionCutMidStreamLeavesTheFileUnchanged) {
  korvo_testing::TempDir dir;
  const fs::path cut_ssh = dir.path() / "cut-ssh";
  // Passes only the first 10 bytes of the contents on, as a dropped connection would.
  write_script(cut_ssh, std::string("#!/bin/sh\nhead -c 10 | exec ") + FAKE_SSH_PATH + " \"$@\"\n");
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", cut_ssh.string()}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};
  const fs::path doc = dir.path() / "doc.txt";
  write_file(doc, "original\n");

  // Of these 5000 bytes the script lets 10 through, and the receiving side then sees an ordinary
  // end of input. The shortfall has to be noticed before the document is touched.
  auto saved = write::write_text(&machine, doc.string(), std::string(5000, 'n'));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(),
            "the connection dropped before the whole file arrived; the file was not changed");
  EXPECT_EQ(read_file(doc), "original\n");
  // The script and the document are the two entries; a partial copy would be a third.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST_P(HostChanges, UploadsFilesAndFoldersWithoutOverwriting) {
  const fs::path source = dir_.path() / "src";
  fs::create_directories(source / "tree" / "nested");
  write_file(source / "tree" / "nested" / "a.txt", "alpha");
  // Seen from its own folder this link points at nested/nested/a.txt, which does not exist, so the
  // upload has to carry the link itself and not what it leads to.
  fs::create_symlink("nested/a.txt", source / "tree" / "nested" / "link");
  write_file(source / "-one file.txt", "single");
  const fs::path drop = root_ / "drop";
  fs::create_directories(drop);

  // Trailing slashes on both paths are accepted, and the result is the bare entry name, not a
  // path.
  auto sent = upload::upload_path(host(), (source / "tree").string() + "/", drop.string() + "/");
  ASSERT_TRUE(sent) << sent.error();
  EXPECT_EQ(*sent, "tree");
  EXPECT_EQ(read_file(drop / "tree" / "nested" / "a.txt"), "alpha");
  EXPECT_EQ(fs::read_symlink(drop / "tree" / "nested" / "link"), "nested/a.txt");

  // A second upload is refused and unpacks nothing.
  write_file(source / "tree" / "later.txt", "new");
  // The file added after the first upload would appear in the target if unpacking had begun before
  // the refusal.
  auto twice = upload::upload_path(host(), (source / "tree").string(), drop.string());
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error(), "tree already exists");
  EXPECT_FALSE(fs::exists(drop / "tree" / "later.txt"));

  auto file = upload::upload_path(host(), (source / "-one file.txt").string(), drop.string());
  ASSERT_TRUE(file) << file.error();
  EXPECT_EQ(read_file(drop / "-one file.txt"), "single");
  EXPECT_EQ(upload::upload_path(host(), (source / "-one file.txt").string(), drop.string()).error(),
            "-one file.txt already exists");

  EXPECT_EQ(upload::upload_path(host(), "/", drop.string()).error(),
            "this file has no usable name");
}

TEST(UploadNames, LastNormalComponent) {
  // A trailing slash or dot is passed over, so "/a/b/." still gives b. A path ending in ".." has
  // no name of its own, and the byte 0xff is not valid UTF-8, so both give nullopt.
  const struct {
    std::string_view source;
    std::optional<std::string> name;
  } kCases[] = {{"/a/b", "b"},           {"/a/b/", "b"},
                {"/a/b/.", "b"},         {"b", "b"},
                {"/", std::nullopt},     {"..", std::nullopt},
                {"/a/..", std::nullopt}, {"/a/\xff", std::nullopt}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(upload::entry_name(c.source), c.name);
  }
}

TEST(RemoteUpload, LocalReadErrorTakesThePartialFileBack) {
  korvo_testing::TempDir dir;
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", FAKE_SSH_PATH}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};
  // A regular file whose first read fails (EIO): the remote side has already made the target.
  auto sent = upload::upload_path(&machine, "/proc/self/mem", dir.path().string());
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "mem: Input/output error (os error 5)");
  // The target made before the read failed must be removed again, or an empty file would pass for
  // an upload.
  EXPECT_FALSE(fs::exists(dir.path() / "mem"));
}

TEST(RemoteUpload, PackerThatFailsIsReported) {
  korvo_testing::TempDir dir;
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  // Packs (so the remote side succeeds) but reports a failure, as tar does for an unreadable file.
  write_script(bin / "tar",
               "#!/bin/sh\n/bin/tar \"$@\"; s=$?\n[ \"$1\" = -cf ] && exit 2\nexit $s\n");
  // The folder with the script comes first in PATH, so a plain tar finds it; the script calls
  // /bin/tar by full path and so does not call itself. Only a run whose first argument is -cf ends
  // with 2; others keep tar's own status.
  korvo_testing::ScopedEnv env(
      {{"DASKO_SSH", FAKE_SSH_PATH}, {"PATH", bin.string() + ":" + std::getenv("PATH")}});
  const transport::SshTarget machine{.destination = "box", .binary = "dasko", .session = {}};
  fs::create_directories(dir.path() / "tree");
  fs::create_directories(dir.path() / "drop");
  auto sent =
      upload::upload_path(&machine, (dir.path() / "tree").string(), (dir.path() / "drop").string());
  // The receiving side succeeded here, so the error can come only from the packer's exit status.
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "couldn't pack tree");
}

TEST_P(HostChanges, DownloadsFilesAndFoldersAndLeavesNothingOnFailure) {
  fs::create_directories(root_ / "tree" / "sub");
  write_file(root_ / "tree" / "sub" / "f.txt", "deep");
  write_file(root_ / "plain.txt", "plain");
  const fs::path local = dir_.path() / "local";
  fs::create_directories(local);

  ASSERT_TRUE(download::download_path(host(), at("plain.txt"), false, local / "plain.txt"));
  EXPECT_EQ(read_file(local / "plain.txt"), "plain");

  ASSERT_TRUE(download::download_path(host(), at("tree") + "/", true, local / "tree.tar.gz"));
  auto listed =
      child_process::run(Command("tar").arg("-tzf").arg((local / "tree.tar.gz").string()));
  ASSERT_TRUE(listed && listed->success());
  // The order can be compared exactly because no folder here holds more than one entry. The paths
  // start at the folder's own name, without the folders above it.
  EXPECT_EQ(listed->stdout_bytes, "tree/\ntree/sub/\ntree/sub/f.txt\n");

  auto missing = download::download_path(host(), at("missing.txt"), false, local / "m.txt");
  ASSERT_FALSE(missing);
  // A failed download must not leave an empty or partial file under the chosen name.
  EXPECT_FALSE(fs::exists(local / "m.txt"));
  // The exact text is compared for the local variant alone; for the remote one the test asks just
  // for a failure.
  if (!GetParam()) {
    EXPECT_EQ(missing.error(), "missing.txt: No such file or directory (os error 2)");
  }
}

}  // namespace
}  // namespace korvo_client
