/*
 * Holds scan_line to the answers of one plain substring search per probe. Two tests feed
 * expect_substring_answers, one with whole and near-miss probes at shifting offsets, the other
 * with random joins of fragments, and the helper scans each line both alone and with a second line
 * behind it. The third test checks line length and the ASCII flag. Lines given to the helper must
 * hold no "\n", because it expects the scan to run to their end.
 */
#include "korvo_index/internal/line_probes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "korvo_index/scan.h"

namespace korvo_index::internal {
namespace {

// The probes as the plain substring tests they stand for.
LineProbes by_substrings(std::string_view line) {
  const auto has = [&](std::string_view probe) { return line.find(probe) != line.npos; };
  // Filled by position, so the order must follow the fields of LineProbes; three probes share the
  // one head flag.
  return {has(scan::kProbeUsage),
          has(scan::kProbeUser) || has(scan::kProbeSession) || has(scan::kProbeUserRole),
          has(scan::kProbeAiTitle), has(scan::kProbeCustomTitle), has(scan::kProbeSessionInfo)};
}

// The scan of `line` alone, and of it followed by a line end and a line full of probes.
void expect_substring_answers(std::string_view line) {
  SCOPED_TRACE(line);
  const LineScan alone = scan_line(line);
  EXPECT_EQ(alone.probes, by_substrings(line));
  EXPECT_FALSE(alone.ended);
  EXPECT_EQ(alone.length, line.size());
  // The second line would set usage, head and ai_title if a hit past the "\n" were counted.
  const std::string followed = std::string(line) + "\n" + std::string(scan::kProbeUsage) +
                               std::string(scan::kProbeUser) + std::string(scan::kProbeAiTitle);
  const LineScan first = scan_line(followed);
  EXPECT_EQ(first.probes, by_substrings(line));
  EXPECT_TRUE(first.ended);
  EXPECT_EQ(first.length, line.size() + 1);
}

TEST(ScanLine, ProbesAnswerAsSubstringSearchesWhereverTheProbeSits) {
  const std::string_view kProbes[] = {
      scan::kProbeUsage,       scan::kProbeUser,    scan::kProbeSession,
      scan::kProbeUserRole,    scan::kProbeAiTitle, scan::kProbeCustomTitle,
      scan::kProbeSessionInfo, R"("type":"users")", R"("type":"session_inf")",
      R"("usage" :)",          R"(\"usage\":)",     R"("role":"use)",
  };
  // Sixty-odd places cover both vector widths' edges; the filler holds keys ending in "e".
  const std::string filler = R"({"name":"e","type":"x","lee":1,"more":[)";
  for (std::string_view probe : kProbes) {
    for (std::size_t at = 0; at < 70; ++at) {
      std::string line = (filler + filler).substr(0, at);
      line += probe;
      // A tail of 0 to 6 bytes keeps the probe close to the end of the text, where the vector
      // loops hand over to the byte loop.
      line += filler.substr(0, at % 7);
      expect_substring_answers(line);
      // With an empty tail this cuts the probe itself, so `"usage"` without its colon must not
      // match.
      expect_substring_answers(line.substr(0, line.size() - 1));
    }
  }
}

TEST(ScanLine, ProbesAnswerAsSubstringSearchesOnScrambledLines) {
  const std::string_view kBits[] = {
      "\"",   ":",        "e",         "\"usag",  "\"typ",        "\"rol",
      "e\":", "\"user\"", "\"session", "_info\"", "\"ai-title\"", "\"custom-title\"",
      "x",    "\\",       "{",         ",",
  };
  // The fixed seed gives the same lines on every run.
  std::mt19937 random(178);
  for (int n = 0; n < 5000; ++n) {
    std::string line;
    const int parts = static_cast<int>(random() % 40);
    for (int i = 0; i < parts; ++i) line += kBits[random() % std::size(kBits)];
    expect_substring_answers(line);
    if (HasFailure()) return;
  }
}

TEST(ScanLine, FindsTheFirstLineEndAndAHighByteBeforeItAtAnyPlace) {
  EXPECT_EQ(scan_line("").length, 0u);
  EXPECT_TRUE(scan_line(std::string(150, 'a')).ascii);
  for (std::size_t at = 0; at < 150; ++at) {
    SCOPED_TRACE(at);
    std::string text(150, 'a');
    text[at] = '\n';
    text[149 - at] = '\xff';  // before the line end, at it, or after it
    const LineScan scan = scan_line(text);
    EXPECT_TRUE(scan.ended);
    EXPECT_EQ(scan.length, at + 1);
    // For example, at = 74 puts the high byte at 75, past the line end, so the line is ASCII; at =
    // 75 puts it at 74, inside the line.
    EXPECT_EQ(scan.ascii, 149 - at >= at);
  }
}

}  // namespace
}  // namespace korvo_index::internal
