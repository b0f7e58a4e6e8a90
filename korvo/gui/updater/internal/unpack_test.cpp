// korvo/gui/updater/internal/unpack_test.cpp — archives made with tar: a release folder unpacks
// whole with its modes (never set-user-id), and hostile entries are refused without anything
// appearing outside the staging folder.
#include "korvo/gui/updater/internal/unpack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "korvo/gui/updater/test_release.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater::internal {
namespace {

namespace fs = std::filesystem;

// Every path under `root` except those under `skip`.
std::set<std::string> tree_listing(const fs::path& root, const fs::path& skip) {
  // Holds names only, sorted, so two listings compare equal whatever order the folders were read
  // in.
  std::set<std::string> listing;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->path() == skip) {
      // Without this the iterator would still descend into the skipped folder and list its
      // contents.
      it.disable_recursion_pending();
      continue;
    }
    listing.insert(it->path().string());
  }
  return listing;
}

TEST(UnpackTarGz, UnpacksAReleaseFolderWithItsLinksAndFileModes) {
  korvo_testing::TempDir dir;
  const fs::path src = dir.path() / "src";
  make_program_folder(src / "korvo-2.0.0", "2.0.0");
  fs::create_symlink("korvo", src / "korvo-2.0.0" / "bin" / "k");
  // Two names for one file make tar store the second as a hard link entry, which takes the branch
  // of unpack_tar_gz that rewrites link targets.
  fs::create_hard_link(src / "korvo-2.0.0" / "share" / "notes.txt",
                       src / "korvo-2.0.0" / "share" / "same.txt");
  ::chmod((src / "korvo-2.0.0" / "share" / "notes.txt").c_str(), 04755);
  korvo_testing::write_file(src / "README", "read me\n");
  // The leading "./" checks that "." parts are dropped: "./korvo-2.0.0/bin" must count under the
  // top name "korvo-2.0.0".
  const auto archive = tar_gz(src, {"./korvo-2.0.0", "README"}, dir.path() / "a.tar.gz");
  ASSERT_TRUE(archive) << archive.error();
  fs::create_directory(dir.path() / "staging");

  const auto tops = unpack_tar_gz(*archive, dir.path() / "staging");
  ASSERT_TRUE(tops) << tops.error();
  // The many entries under the program folder give one top name, and the order is that of first
  // appearance, not alphabetical.
  EXPECT_EQ(*tops, (std::vector<std::string>{"korvo-2.0.0", "README"}));
  const fs::path program = dir.path() / "staging" / "korvo-2.0.0";
  EXPECT_EQ(korvo_testing::read_file(program / "bin" / "korvo"),
            korvo_testing::read_file(src / "korvo-2.0.0" / "bin" / "korvo"));
  // Only the execute bits are compared, since the umask may take others away.
  EXPECT_EQ(korvo_testing::file_mode(program / "bin" / "korvo") & 0111, 0111);
  EXPECT_EQ(fs::read_symlink(program / "bin" / "k"), "korvo");
  // Being the same file, not just equal in content, shows that the link target was resolved under
  // the staging folder.
  EXPECT_TRUE(fs::equivalent(program / "share" / "notes.txt", program / "share" / "same.txt"));
  // The mask 07000 covers set-user-id, set-group-id and sticky. The source's 04755 gives 04000
  // under it, and the unpacked file must give 0.
  EXPECT_EQ(korvo_testing::file_mode(program / "share" / "notes.txt") & 07000, 0);
  EXPECT_TRUE(fs::exists(program / ".korvo-install"));
}

TEST(UnpackTarGz, RefusesEntriesThatReachOutsideTheStagingFolder) {
  korvo_testing::TempDir dir;
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  const fs::path src = dir.path() / "src";
  // The parent reference case archives from this folder, so that "../evil" names the existing file
  // src/evil. Its "-P" stops tar from stripping the "../" itself.
  fs::create_directories(src / "inner");
  korvo_testing::write_file(src / "evil", "evil\n");
  korvo_testing::write_file(src / "x" / "evil", "evil\n");
  korvo_testing::write_file(outside / "secret", "secret\n");
  fs::create_directories(src / "korvo");
  fs::create_symlink(outside, src / "korvo" / "link");
  ::mkfifo((src / "fifo").c_str(), 0600);
  // Made again for each archive and removed before unpacking, so that a write shows.
  const fs::path absolute = dir.path() / "absolute" / "evil";

  using Make = std::function<std::expected<fs::path, std::string>(const fs::path&)>;
  const struct {
    const char* label;
    Make make;
    // Compared as a prefix, because libarchive's message may go on after these words.
    std::string error_start;
  } kCases[] = {
      {"a parent reference",
       [&](const fs::path& out) { return tar_gz(src / "inner", {"../evil"}, out, {"-P"}); },
       "unsafe entry name \"../evil\""},
      {"an absolute name",
       [&](const fs::path& out) { return tar_gz(src, {absolute.string()}, out, {"-P"}); },
       "unsafe entry name \"" + absolute.string() + "\""},
      {"a file through a link out",
       [&](const fs::path& out) {
         // The link to the outside folder is archived first, then "x/evil" is renamed to
         // "korvo/link/evil". That name is relative and has no "..", so safe_parts accepts it and
         // the refusal has to come from libarchive's disk writer.
         return tar_gz(src, {"korvo/link", "x/evil"}, out, {"--transform", "s,^x,korvo/link,"});
       },
       "Cannot extract through symlink"},
      {"a named pipe", [&](const fs::path& out) { return tar_gz(src, {"fifo"}, out); },
       "\"fifo\" is not a file, a folder or a link"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const fs::path archive = dir.path() / "a.tar.gz";
    const fs::path staging = dir.path() / "staging";
    korvo_testing::write_file(absolute, "evil\n");
    const auto made = c.make(archive);
    ASSERT_TRUE(made) << made.error();
    fs::remove(absolute);
    fs::create_directory(staging);
    // Taken after the archive is made and the absolute file removed, so any difference later comes
    // from unpacking alone.
    const auto before = tree_listing(dir.path(), staging);

    const auto tops = unpack_tar_gz(archive, staging);
    ASSERT_FALSE(tops);
    EXPECT_TRUE(tops.error().starts_with(c.error_start)) << tops.error();
    EXPECT_EQ(tree_listing(dir.path(), staging), before);
    // The listing shows only new or missing names; an overwritten file has to be found by its
    // contents.
    EXPECT_EQ(korvo_testing::read_file(outside / "secret"), "secret\n");
    // A refused archive can leave earlier entries behind, such as the link in the third case, so
    // each case starts with a new staging folder.
    fs::remove_all(staging);
    fs::remove(archive);
  }
}

TEST(UnpackTarGz, RefusesAHardLinkWhoseTargetLeavesTheArchive) {
  korvo_testing::TempDir dir;
  const fs::path src = dir.path() / "src";
  korvo_testing::write_file(src / "f", "f\n");
  // "g" is archived after "f" and so becomes a hard link to it. In the transform's flags, R and S
  // leave entry names and symbolic link targets alone, while h changes hard link targets.
  fs::create_hard_link(src / "f", src / "g");
  // The link's target is rewritten to "../f" inside the archive.
  const auto archive =
      tar_gz(src, {"f", "g"}, dir.path() / "a.tar.gz", {"-P", "--transform", "s,^f$,../f,RSh"});
  ASSERT_TRUE(archive) << archive.error();
  // This is the file that "../f" would reach from the staging folder; linking to it would raise
  // its link count to 2, which the last check would show.
  korvo_testing::write_file(dir.path() / "f", "outside\n");
  fs::create_directory(dir.path() / "staging");

  const auto tops = unpack_tar_gz(*archive, dir.path() / "staging");
  ASSERT_FALSE(tops);
  EXPECT_EQ(tops.error(), "\"g\" links to the unsafe name \"../f\"");
  // Only "g" is checked, because "f" is a valid entry and was unpacked before the refusal.
  EXPECT_FALSE(fs::exists(dir.path() / "staging" / "g"));
  EXPECT_EQ(fs::hard_link_count(dir.path() / "f"), 1u);
}

TEST(UnpackTarGz, RefusesWhatIsNotAGzipTar) {
  korvo_testing::TempDir dir;
  korvo_testing::write_file(dir.path() / "a.tar.gz", "not an archive at all\n");
  fs::create_directory(dir.path() / "staging");
  const auto tops = unpack_tar_gz(dir.path() / "a.tar.gz", dir.path() / "staging");
  ASSERT_FALSE(tops);
  EXPECT_FALSE(tops.error().empty());
  EXPECT_TRUE(fs::is_empty(dir.path() / "staging"));
}

}  // namespace
}  // namespace korvo::gui::updater::internal
