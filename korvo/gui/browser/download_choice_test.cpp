/*
 * Checks how a browser download gets its name, its place on disk and the question shown for it,
 * with tables of literal inputs and expected results. In the code under test a name is picked from
 * the suggestion or the address, a folder path is made free of clashes, and a question is worded
 * from the outcome. Each test builds its own input for one of these steps, so a failure points at
 * that step alone. Only the path test touches the disk, inside a temporary directory.
 */
#include "korvo/gui/browser/download_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace korvo::gui::browser {
namespace {

// The last component of the suggested path wins, with its spaces kept. A component that is empty,
// `..` or just a number in parentheses names nothing, so the address's last segment is used, cut
// before `?` or `#`. That segment loses backslashes, colons and control characters but keeps
// percent escapes: `a%20b\c:d` plus a control byte and `.txt` gives `a%20bcd.txt`. When the
// address has no usable segment either, the name is `download`.
TEST(DownloadName, SuggestionWinsUnlessItNamesNothingThenTheAddressNamesIt) {
  const struct {
    std::string_view address;
    std::string_view suggested;
    std::string_view name;
    // True only in the rows where the suggestion supplied the name; a name taken from the address
    // counts as not named by the site.
    bool named_by_site;
  } kCases[] = {
      {"https://a.example/x.bin", "/tmp/dl/report (3).pdf", "report (3).pdf", true},
      {"https://a.example/x.bin", "/tmp/dl/ spaced ", " spaced ", true},
      {"https://a.example/x.bin", "/tmp/dl/(3)", "x.bin", false},
      {"https://a.example/x.bin", "/tmp/dl/ (12) ", "x.bin", false},
      {"https://a.example/x.bin", "/tmp/dl/..", "x.bin", false},
      {"https://a.example/x.bin", "/tmp/dl/", "x.bin", false},
      {"data:text/plain,hello", "", "download", false},
      {"DATA:text/plain,hello", "", "plain,hello", false},
      {"https://a.example/dir/file.txt?x=1#top", "", "file.txt", false},
      {"https://a.example/dir/", "", "download", false},
      {"https://a.example/dir/...", "", "download", false},
      {"https://a.example/dir/(7)", "", "download", false},
      {"https://a.example/a%20b\\c:d\x01.txt", "", "a%20bcd.txt", false},
      {"https://a.example/caf\xc3\xa9\xc2\x85.txt", "", "caf\xc3\xa9.txt", false},
      {"no-slash-at-all", "", "no-slash-at-all", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.address) + " | " + std::string(c.suggested));
    const DownloadChoice got = choose_download_name(c.address, c.suggested);
    EXPECT_EQ(got.path.string(), c.name);
    EXPECT_EQ(got.named_by_site, c.named_by_site);
  }
}

// The number goes before the extension, and counting goes on past numbers already in use: with
// `file.txt` and `file (1).txt` present the result is `file (2).txt`. The leading dot of `.bashrc`
// does not start an extension, so its number goes at the end.
TEST(DownloadPath, TakenNamesMoveToTheNextFreeNumber) {
  korvo_testing::TempDir dir;
  korvo_testing::write_file(dir.path() / "file.txt", "a");
  korvo_testing::write_file(dir.path() / "file (1).txt", "b");
  korvo_testing::write_file(dir.path() / "notes", "c");
  // A directory occupies a name just as a file does.
  std::filesystem::create_directory(dir.path() / "folder.d");
  korvo_testing::write_file(dir.path() / ".bashrc", "d");
  const struct {
    std::string_view name;
    std::string_view saved;
  } kCases[] = {
      {"file.txt", "file (2).txt"}, {"notes", "notes (1)"},   {"folder.d", "folder (1).d"},
      {".bashrc", ".bashrc (1)"},   {"fresh.txt", "fresh.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unique_download_path(dir.path(), c.name), dir.path() / c.saved);
  }
}

// The message quotes the last component of the chosen path and the informative text names its
// parent folder. The closing sentence about the missing name appears only when `named_by_site` is
// false.
TEST(DownloadQuestion, NamesTheFileTheFolderAndAnUnnamedFile) {
  const DownloadChoice unnamed{"/home/p/Downloads/download (1)", false};
  const DownloadQuestion q = download_question("data:text/plain,hello", unnamed);
  EXPECT_EQ(q.message, "Download “download (1)”?");
  EXPECT_EQ(q.informative,
            "From data:text/plain,hello\n\nSaves to /home/p/Downloads\n"
            "The site did not name this file.");
  const DownloadChoice named{"/d/a.pdf", true};
  EXPECT_EQ(download_question("https://x/a.pdf", named).informative,
            "From https://x/a.pdf\n\nSaves to /d");
}

TEST(DownloadQuestion, LongAddressesAreCutAtOneHundredSixtyCharacters) {
  const DownloadChoice c{"/d/f", true};
  // Multi-byte characters count once each.
  const std::string exact = "https://x/" + std::string(150, 'a');
  // One character over the limit: 11 for the prefix, whose é takes two bytes, plus 150 makes 161.
  // Dropping the last byte removes one `a`, so the expected text has 160 characters before the
  // ellipsis.
  const std::string longer = "https://x/é" + std::string(150, 'a');
  EXPECT_EQ(download_question(exact, c).informative, "From " + exact + "\n\nSaves to /d");
  EXPECT_EQ(download_question(longer, c).informative,
            "From " + longer.substr(0, longer.size() - 1) + "…\n\nSaves to /d");
}

}  // namespace
}  // namespace korvo::gui::browser
