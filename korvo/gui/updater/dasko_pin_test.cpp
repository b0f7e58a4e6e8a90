// korvo/gui/updater/dasko_pin_test.cpp — the pin's lines, its error texts, and the pin that ships.
#include "korvo/gui/updater/dasko_pin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

// A valid digest already in lower case, so an entry read from it compares equal without folding.
const std::string kDigest(64, 'a');
constexpr std::string_view kTriple = "x86_64-unknown-linux-musl";

TEST(DaskoPin, ReadsTheVersionAndDigestsOrNamesTheFault) {
  // Shared by the 63-digit, 65-digit and "g" cases: a wrong length and a wrong character give the
  // same message, which names the triple and not the digest.
  const std::string kNoSha = "failed to parse release metadata: dasko.pin: `" +
                             std::string(kTriple) + "` has no SHA-256";
  // Each row fills either `version` and `entries` or `error`. The digest of "b" is 22 mixed digits
  // and 42 nines, 64 in all, so it covers both letter ranges and the decimal digits in one entry.
  // Several texts end without LF, which also exercises the parser's last-line path.
  const struct {
    const char* label;
    std::string text;
    std::optional<std::string> version;  // none: the text fails with `error`
    std::string error;
    std::vector<DaskoPinEntry> entries;
  } kCases[] = {
      {"leading v", "version v0.14.3\n", "0.14.3", "", {}},
      {"the last version line wins", "version 0.14.2\nversion v0.15.0-rc.1\n", "0.15.0-rc.1", "",
       {}},
      {"CR LF, blanks, tabs and comments skipped",
       "# the pin\r\n\r\n   \r\n  version\t0.14.3  \r\n  # " + std::string(kTriple) + " x\r\n" +
           std::string(kTriple) + "\t" + kDigest + "\r\n",
       "0.14.3",
       "",
       {{std::string(kTriple), kDigest}}},
      {"upper-case digests stored lower-case",
       "version 1.0.0\na " + std::string(64, 'F') + "\nb 0123456789ABCDEFabcdef" +
           std::string(42, '9'),
       "1.0.0",
       "",
       {{"a", std::string(64, 'f')}, {"b", "0123456789abcdefabcdef" + std::string(42, '9')}}},
      {"63 digits", "version 0.14.3\n" + std::string(kTriple) + " " + std::string(63, 'a'),
       std::nullopt, kNoSha, {}},
      {"65 digits", "version 0.14.3\n" + std::string(kTriple) + " " + std::string(65, 'a'),
       std::nullopt, kNoSha, {}},
      {"a g", "version 0.14.3\n" + std::string(kTriple) + " g" + std::string(63, 'a'),
       std::nullopt, kNoSha, {}},
      {"three words", "version 0.14.3\n  a b c  \n", std::nullopt,
       "failed to parse release metadata: dasko.pin: unreadable line `a b c`", {}},
      {"one word", "version\n", std::nullopt,
       "failed to parse release metadata: dasko.pin: unreadable line `version`", {}},
      {"no version line", "# nothing\n" + std::string(kTriple) + " " + kDigest, std::nullopt,
       "failed to parse release metadata: dasko.pin: no version line", {}},
      {"empty", "", std::nullopt, "failed to parse release metadata: dasko.pin: no version line",
       {}},
      {"a version that does not parse", "version v1.2\n", std::nullopt,
       "failed to parse release metadata: dasko.pin: version: failed to parse release metadata: "
       "tag `v1.2`: expected a semantic version such as 1.2.3",
       {}},
      {"two leading v", "version vv1.2.3\n", std::nullopt,
       "failed to parse release metadata: dasko.pin: version: failed to parse release metadata: "
       "tag `vv1.2.3`: expected a semantic version such as 1.2.3",
       {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const auto pin = parse_dasko_pin(c.text);
    // A row without a version must fail as a whole: the kind and the full text are compared, so a
    // change of wording in the parser or in EngineError's prefix shows up here.
    if (!c.version) {
      ASSERT_FALSE(pin);
      EXPECT_EQ(pin.error().kind(), EngineError::Kind::Parse);
      EXPECT_EQ(pin.error().message(), c.error);
      continue;
    }
    ASSERT_TRUE(pin) << pin.error().message();
    EXPECT_EQ(pin->version.to_string(), *c.version);
    EXPECT_EQ(pin->entries, c.entries);
  }
}

// Reads the shipped file from disk, since pinned_daemon_version() in this program gives the test
// pin instead. Moving the shipped pin to another version means changing the expected version here
// too.
TEST(DaskoPin, TheShippedPinNamesFourTriplesInOrder) {
  const auto pin = parse_dasko_pin(korvo_testing::read_file(KORVO_SHIPPED_DASKO_PIN));
  ASSERT_TRUE(pin) << pin.error().message();
  EXPECT_EQ(pin->version.to_string(), "0.14.3");
  std::vector<std::string> triples;
  for (const auto& entry : pin->entries) triples.push_back(entry.triple);
  // Comparing whole vectors checks the count and the order as well as the names, so a triple that
  // is missing, repeated or moved fails.
  EXPECT_EQ(triples, (std::vector<std::string>{"aarch64-apple-darwin", "x86_64-apple-darwin",
                                               "aarch64-unknown-linux-musl",
                                               "x86_64-unknown-linux-musl"}));
}

TEST(DaskoPin, ThisProgramCompilesInTheTestPin) {
  const auto pin = pinned_daemon_version();
  ASSERT_TRUE(pin) << pin.error().message();
  // Compares the two results whole. The assertion above has shown that the compiled-in pin parsed,
  // so equality also requires the file on disk to parse, to the same version and entries.
  EXPECT_EQ(pin, parse_dasko_pin(korvo_testing::read_file(
                     std::string(KORVO_TEST_DASKO_RELEASE) + "/dasko.pin")));
}

}  // namespace
}  // namespace korvo::gui::updater
