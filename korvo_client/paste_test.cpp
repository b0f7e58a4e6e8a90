#include "korvo_client/paste.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/regex_match.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::paste {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::write_file;

TEST(PasteWords, ShellWordEscapesAllButLettersDigitsAndSafePunctuation) {
  const struct {
    std::string word;
    std::string typed;
  } kCases[] = {
      {"/tmp/a-b_c.png", "/tmp/a-b_c.png"}, {"my photo.png", "my\\ photo.png"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},       {"", ""},
      {"$(x)'`;", "\\$\\(x\\)\\'\\`\\;"},   {"a~b@c%d+e=f,g:h", "a~b@c%d+e=f,g:h"},
      {"\xE2\x80\xA2", "\\\xE2\x80\xA2"},  // a bullet is not alphanumeric
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(shell_word(c.word), c.typed);
  }
}

TEST(PasteWords, ImageKindsAndStems) {
  const struct {
    std::string path;
    std::optional<ImageKind> kind;
  } kCases[] = {
      {"PHOTO.JPEG", ImageKind::Jpg},  {"/x/scan.tif", ImageKind::Tiff},
      {"IMG_1.HEIC", ImageKind::Heic}, {"shot.png/", ImageKind::Png},
      {".png", std::nullopt},          {"archive.tar.gz", std::nullopt},
      {"/x/a.png/..", std::nullopt},   {"name.", std::nullopt},
      {"noext", std::nullopt},         {"x.\xff", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(image_kind(c.path), c.kind);
  }
  EXPECT_EQ(sanitize_stem("my photo"), "my-photo");
  EXPECT_EQ(sanitize_stem(std::string(50, 'a')), std::string(40, 'a'));
  EXPECT_EQ(sanitize_stem("caf\xC3\xA9!"), "caf--");
}

class Stash : public testing::Test {
 protected:
  fs::path local_paste() const { return dir_.path() / "config" / "paste"; }
  fs::path remote_paste() const { return dir_.path() / "remote-home" / ".korvo" / "paste"; }

  korvo_testing::TempDir dir_;
  korvo_testing::ScopedEnv env_{{"KORVO_HOME", (dir_.path() / "config").string()},
                                {"HOME", (dir_.path() / "remote-home").string()},
                                {"DASKO_SSH", FAKE_SSH_PATH}};
  transport::SshTarget machine_{.destination = "box", .binary = "dasko", .session = {}};
};

TEST_F(Stash, ClipboardBytesGoIntoTheOwnerOnlyPasteFolder) {
  const std::vector<std::uint8_t> png(std::size_t{kMaxBytes}, 0x89);
  auto stored = stash_image(nullptr, Bytes{png, ImageKind::Png});
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(fs::path(*stored).parent_path(), local_paste());
  EXPECT_TRUE(
      korvo_testing::regex_matches(fs::path(*stored).filename().string(), R"(image-\d+-\d+\.png)"));
  EXPECT_EQ(korvo_testing::file_mode(*stored), 0600);
  EXPECT_EQ(korvo_testing::file_mode(local_paste()), 0700);
  EXPECT_EQ(fs::file_size(*stored), kMaxBytes);

  // Two stores in one millisecond still get two files.
  auto again = stash_image(nullptr, Bytes{{1, 2, 3}, ImageKind::Gif});
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *stored);

  const std::vector<std::uint8_t> too_big(std::size_t{kMaxBytes} + 1, 0);
  EXPECT_EQ(stash_image(nullptr, Bytes{too_big, ImageKind::Png}).error(),
            "The clipboard image is over 32 MB, which is too large to paste");
}

TEST_F(Stash, WeekOldFilesAreCleanedFromThePasteFolder) {
  fs::create_directories(local_paste());
  write_file(local_paste() / "old.png", "x");
  write_file(local_paste() / "fresh.png", "x");
  fs::last_write_time(local_paste() / "old.png",
                      fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
  ASSERT_TRUE(stash_image(nullptr, Bytes{{1}, ImageKind::Png}));
  EXPECT_FALSE(fs::exists(local_paste() / "old.png"));
  EXPECT_TRUE(fs::exists(local_paste() / "fresh.png"));
}

TEST_F(Stash, LocalFilesAreUsedWhereTheyAreUnlessTheirPathHoldsControlCharacters) {
  const fs::path big = dir_.path() / "big shot.png";
  write_file(big, "");
  fs::resize_file(big, kMaxBytes + 10);  // no limit applies to a file used in place
  EXPECT_EQ(stash_image(nullptr, File{big}), big.string());

  const fs::path odd = dir_.path() / "evil\nrm -rf ~\x1b[2J.png";
  write_file(odd, "pixels");
  auto copied = stash_image(nullptr, File{odd});
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ(fs::path(*copied).parent_path(), local_paste());
  EXPECT_TRUE(korvo_testing::regex_matches(fs::path(*copied).filename().string(),
                                           R"(evil-rm--rf----2J-\d+-\d+\.png)"));
  EXPECT_EQ(read_file(*copied), "pixels");

  write_file(dir_.path() / "notes.txt", "x");
  EXPECT_EQ(stash_image(nullptr, File{dir_.path() / "notes.txt"}).error(),
            "notes.txt is not an image korvo can paste");
  fs::create_directories(dir_.path() / "folder.png");
  EXPECT_EQ(stash_image(nullptr, File{dir_.path() / "folder.png"}).error(),
            "folder.png is not a file");
  EXPECT_EQ(stash_image(nullptr, File{dir_.path() / "gone.png"}).error(),
            "gone.png: No such file or directory (os error 2)");
}

TEST_F(Stash, RemoteStoresLandInTheRemotePasteFolderWithTheSameBytes) {
  std::string pixels;
  for (int i = 0; i < 300000; ++i) pixels.push_back(static_cast<char>(i * 7));
  const fs::path source = dir_.path() / "%%%.jpeg";
  write_file(source, pixels);
  auto stored = stash_image(&machine_, File{source});
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(fs::path(*stored).parent_path(), remote_paste());
  EXPECT_TRUE(
      korvo_testing::regex_matches(fs::path(*stored).filename().string(), R"(image-\d+-\d+\.jpg)"));
  EXPECT_EQ(read_file(*stored), pixels);

  auto bytes = stash_image(&machine_, Bytes{{'G', 'I', 'F'}, ImageKind::Gif});
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(read_file(*bytes), "GIF");

  fs::resize_file(source, kMaxBytes + 1);
  EXPECT_EQ(stash_image(&machine_, File{source}).error(),
            "%%%.jpeg is over 32 MB, which is too large to paste");
}

TEST_F(Stash, RemoteShellThatNamesNoPathIsAnError) {
  const fs::path quiet = dir_.path() / "quiet-ssh";
  write_file(quiet, "#!/bin/sh\ncat >/dev/null\n");
  fs::permissions(quiet, fs::perms::owner_all);
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", quiet.string()}});
  auto stored = stash_image(&machine_, Bytes{{1}, ImageKind::Png});
  ASSERT_FALSE(stored);
  EXPECT_TRUE(korvo_testing::regex_matches(
      stored.error(), R"(the host did not say where it stored image-\d+-\d+\.png)"))
      << stored.error();
}

}  // namespace
}  // namespace korvo_client::paste
