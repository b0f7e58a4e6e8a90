/*
 * Runs confirm_download against temporary folders with an asker that gives a fixed answer and
 * records what it was asked, so no message box opens. The checks cover the returned decision, the
 * destination, the folder on disk and the log lines.
 */
#include "korvo/gui/browser_web/downloads.h"

#include <gtest/gtest.h>

#include <thread>

#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser_web {
namespace {

// Keeps a copy of each question, so a test can check the wording and also that nothing was asked.
class ScriptedAsker final : public DownloadAsker {
 public:
  explicit ScriptedAsker(bool answer) : answer_(answer) {}
  bool ask(const browser::DownloadQuestion& q) override {
    asked.push_back(q);
    return answer_;
  }
  std::vector<browser::DownloadQuestion> asked;

 private:
  bool answer_;
};

TEST(ConfirmDownload, AcceptedDownloadsGoToAFreeNameInAFolderItMakes) {
  korvo_testing::TempDir dir;
  const auto folder = dir.path() / "Downloads";
  // Occupies the suggested name, which forces the choice on to "file (1).txt".
  korvo_testing::write_file(folder / "file.txt", "taken");
  ScriptedAsker asker(true);
  // Only the file name of this suggestion survives; its directory is replaced by the folder.
  std::filesystem::path destination = "/var/cache/engine/file.txt";
  EXPECT_TRUE(confirm_download("https://a.example/file.txt", destination, asker, folder));
  EXPECT_EQ(destination, folder / "file (1).txt");
  ASSERT_EQ(asker.asked.size(), 1u);
  EXPECT_EQ(asker.asked[0].message, "Download “file (1).txt”?");

  // A folder that does not exist yet is made.
  std::filesystem::path fresh = "";
  // Neither "new" nor "dl" exists, so the whole chain has to be created.
  EXPECT_TRUE(confirm_download("data:text/plain,hello", fresh, asker, dir.path() / "new/dl"));
  EXPECT_EQ(fresh, dir.path() / "new/dl/download");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "new/dl"));
}

TEST(ConfirmDownload, CancelOffThreadAndAnUnmakeableFolderSaveNothing) {
  korvo_testing::TempDir dir;
  korvo_testing::write_file(dir.path() / "a-file", "x");
  korvo_testing::CapturedLog log;
  const std::filesystem::path suggested = "/tmp/x/report.pdf";

  ScriptedAsker no(false);
  std::filesystem::path d = suggested;
  EXPECT_FALSE(confirm_download("https://a.example/r", d, no, dir.path()));
  EXPECT_EQ(d, suggested);
  EXPECT_EQ(log.count("browser: download declined name=report.pdf"), 1u);

  ScriptedAsker yes(true);
  bool off_thread = true;
  // join() comes before the result is read. off_thread starts as true, so the check below passes
  // only if the call really returned false.
  std::thread([&] { off_thread = confirm_download("https://a.example/r", d, yes, dir.path()); })
      .join();
  EXPECT_FALSE(off_thread);
  EXPECT_TRUE(yes.asked.empty());
  // The log is cumulative: one line from the Cancel above and one from the thread.
  EXPECT_EQ(log.count("browser: download declined"), 2u);

  // "a-file" is a regular file, so no directory can be made beneath it. The asker says yes here,
  // which takes the call past the question to the folder step.
  EXPECT_FALSE(confirm_download("https://a.example/r", d, yes, dir.path() / "a-file/Downloads"));
  EXPECT_EQ(d, suggested);
  EXPECT_EQ(log.count("browser: could not create the downloads directory error="), 1u);
}

TEST(DownloadsFolder, IsRelativeWithoutHome) {
  korvo_testing::ScopedEnv env({{"HOME", std::nullopt}});
  EXPECT_EQ(downloads_folder(), std::filesystem::path("Downloads"));
}

}  // namespace
}  // namespace korvo::gui::browser_web
