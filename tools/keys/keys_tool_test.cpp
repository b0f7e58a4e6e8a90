// tools/keys/keys_tool_test.cpp — korvo-keys encode over the key codes, modifier bits and the
// presses that send nothing; and the map's Linux chords.
#include "tools/keys/keys_tool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korvo::tools::keys {
namespace {

// Checks the command's text forms without a window or a terminal. The encode tests pass word lists
// straight to `encode` and compare the whole result, and the map test splits the listing back into
// words and compares chosen rows. Presses that send nothing still count as success with status 0;
// only malformed words give 2.
TEST(Encode, PrintsThePayloadNoneOrHeldBack) {
  // The function key rows mark the range: f1 and f12 give payloads, f0 and f13 give "none", and a
  // bare "f" is the letter. The rows for "e" with --alt differ only in the typed text or an added
  // --ctrl, which shows that the text affects the result.
  const struct {
    std::vector<std::string_view> args;
    const char* out;
  } kCases[] = {
      {{"a"}, "01 0F 61 00 00 00"},
      {{"c", "--ctrl"}, "01 0F 63 02 00 00"},  // Ctrl+C with no text
      {{"enter", "--shift"}, "01 01 01 00 00"},
      {{"f5"}, "01 0E 05 00 00 00"},
      {{"left", "--alt"}, "01 02 04 00 00"},
      {{"f1"}, "01 0E 01 00 00 00"},
      {{"f12"}, "01 0E 0C 00 00 00"},
      {{"f+3"}, "01 0E 03 00 00 00"},
      {{"f0"}, "none"},
      {{"f13"}, "none"},
      {{"fx"}, "none"},
      {{"f-1"}, "none"},
      {{"f"}, "01 0F 66 00 00 00"},
      {{"space"}, "01 0F 20 00 00 00"},
      {{"backtab"}, "01 0B 00 00 00"},
      {{"tab", "--shift"}, "01 0B 01 00 00"},
      {{"tab"}, "01 0A 00 00 00"},
      {{"escape"}, "01 11 00 00 00"},
      {{"del"}, "01 0C 00 00 00"},
      {{"e", "--text",
        "\xC2\xB4"
        "e"},
       "none"},  // a dead key's two characters
      {{"e", "--alt", "--text", "\xC3\xA9"}, "01 0F C3 A9 00 00 00"},
      {{"e", "--alt", "--ctrl", "--text", "\xC3\xA9"}, "01 0F C3 A9 06 00 00"},
      {{"e", "--alt", "--text", "e"}, "01 0F 65 04 00 00"},
      {{"x", "--text", "\xF0\x9F\x98\x80"}, "01 0F F0 9F 98 80 00 00 00"},
      {{"c", "--ctrl", "--shift"}, "held back"},
      {{"1", "--ctrl", "--shift"}, "held back"},
      {{"k", "--ctrl", "--shift"}, "01 0F 6B 03 00 00"},
      {{"k", "--super"}, "01 0F 6B 08 00 00"},
      {{"c", "--super"}, "01 0F 63 08 00 00"},
  };
  for (const auto& c : kCases) {
    std::string trace;
    for (auto a : c.args) trace += std::string(a) + " ";
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(trace);
    ToolResult r = encode(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(c.out) + "\n");
  }
}

TEST(Encode, UsageErrorsExitTwo) {
  // In order: no words, a modifier without a key, --text without its value, an unknown flag, and a
  // second key.
  const std::vector<std::string_view> kCases[] = {
      {}, {"--ctrl"}, {"a", "--text"}, {"a", "--hyper"}, {"a", "b"}};
  for (const auto& args : kCases) {
    ToolResult r = encode(args);
    EXPECT_EQ(r.status, 2);
    // Standard output must stay empty on an error, so a script reading it never takes usage text
    // for a payload.
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
  }
}

TEST(Map, ListsTheBindingsWithTheirLinuxChords) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream in(map_listing());
  for (std::string line; std::getline(in, line);) {
    std::stringstream words(line);
    rows.emplace_back();
    // Splitting on white space drops the column padding. It relies on "-" standing for an empty
    // context; otherwise the action would move up into the fourth place.
    for (std::string w; words >> w;) rows.back().push_back(w);
  }
  // An assertion that stops the test, because the rows below are indexed up to the 59th. Adding or
  // removing a binding changes this count.
  ASSERT_EQ(rows.size(), 59u);
  // The rows show how chords are translated: cmd-w becomes Ctrl+Shift+W, cmd-shift-n gains Alt so
  // that it stays distinct, cmd-alt-w becomes Ctrl+Alt+W, and ctrl-g is unchanged.
  const struct {
    std::size_t number;
    std::vector<std::string> row;
  } kCases[] = {
      {1, {"1", "cmd-,", "Ctrl+Shift+,", "-", "OpenAppearances"}},
      {10, {"10", "cmd-shift-n", "Ctrl+Shift+Alt+N", "-", "OpenHome"}},
      {16, {"16", "cmd-w", "Ctrl+Shift+W", "FilesDoc", "CloseDoc"}},
      {18, {"18", "cmd-alt-w", "Ctrl+Alt+W", "-", "CloseAllWindows"}},
      {26, {"26", "ctrl-g", "Ctrl+G", "FilesDoc", "GoToLine"}},
      {34, {"34", "shift-tab", "Shift+Tab", "MdEditor", "editor::Outdent"}},
      {59, {"59", "cmd-9", "Ctrl+Shift+9", "-", "FocusTab9"}},
  };
  // Listing numbers start at 1 and the vector at 0.
  for (const auto& c : kCases) EXPECT_EQ(rows[c.number - 1], c.row);
}

}  // namespace
}  // namespace korvo::tools::keys
