/*
 * Checks how relay settings are read and written at three levels: JSON values already parsed, a
 * settings.json on disk, and the text of the URL field. The first tests go through
 * strict_json::parse and then Urls::read or read_settings, which take values as they stand. The
 * RelaySettingsFile tests write a file into a temporary folder and call load_settings, which also
 * trims and drops blanks. Expected error texts are compared in full in most places, so rewording a
 * message means changing it here too.
 */
#include "korvo_client/relay.h"

#include <gtest/gtest.h>

#include <fstream>

#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo_client::relay {
namespace {

// `text` must be valid JSON: an error returned from here is then one of read_settings, not of the
// parser.
std::expected<RelaySettings, std::string> read_text(std::string_view text) {
  auto value = strict_json::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return read_settings(*value);
}

TEST(RelayUrls, OneStringOrAnArrayOfStrings) {
  const struct {
    const char* json;
    std::vector<std::string> urls;
  } kOk[] = {
      {R"("https://r1")", {"https://r1"}},
      {R"(["https://r1","https://r2"])", {"https://r1", "https://r2"}},
      {R"([])", {}},
  };
  for (const auto& c : kOk) {
    SCOPED_TRACE(c.json);
    auto value = strict_json::parse(c.json);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(Urls::read(*value), c.urls);
  }
  // The last two are arrays with one bad element: a single wrong entry refuses the whole value
  // instead of being skipped.
  for (const char* json : {"7", "null", "true", R"({"a":"b"})", R"(["a",1])", R"([["a"]])"}) {
    SCOPED_TRACE(json);
    auto value = strict_json::parse(json);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(Urls::read(*value), std::unexpected(std::string(kUrlsMismatch)));
  }
}

TEST(RelaySettings, ReadsMembersSkipsUnknownOnesAndRefusesRepeats) {
  EXPECT_EQ(read_text(R"({"url":"https://r","secret":"s","other":[1,2]})"),
            (RelaySettings{{"https://r"}, "s"}));
  // A null secret counts as absent, while a null url is refused, as the list of mismatches above
  // shows.
  EXPECT_EQ(read_text(R"({"secret":null})"), RelaySettings{});
  EXPECT_EQ(read_text("{}"), RelaySettings{});
  EXPECT_EQ(read_text(R"({"url":5})"), std::unexpected(std::string(kUrlsMismatch)));
  // Both values are equal and valid, so it is the repeat itself that is refused, not a conflict
  // between them.
  EXPECT_EQ(read_text(R"({"url":[],"url":[]})"),
            std::unexpected(std::string("duplicate field `url`")));
  EXPECT_FALSE(read_text(R"({"secret":1})").has_value());
  EXPECT_FALSE(read_text(R"([])").has_value());
}

TEST(RelaySettings, WritesSecretFirstAndUrlAlwaysAsAnArray) {
  EXPECT_EQ(to_json(RelaySettings{}).dump(), "{}");
  EXPECT_EQ(to_json(RelaySettings{{"https://r"}, std::nullopt}).dump(), R"({"url":["https://r"]})");
  // Comparing the dumped text, not the parsed value, pins the member order as well as the content.
  EXPECT_EQ(to_json(RelaySettings{{"a", "b"}, "s"}).dump(), R"({"secret":"s","url":["a","b"]})");
  // A single string read back is written as a one-element array.
  auto read = read_text(R"({"url":"https://r"})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(to_json(*read).dump(), R"({"url":["https://r"]})");
}

}  // namespace
}  // namespace korvo_client::relay

namespace korvo_client::relay {
namespace {

TEST(RelaySettingsFile, LoadsTheRelayMemberOfSettingsJson) {
  korvo_testing::TempDir dir;
  EXPECT_EQ(load_settings(dir.path()), RelaySettings{});  // no file: the defaults

  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before load_settings opens it. A named stream would have to be closed first.
  std::ofstream(dir.path() / "settings.json")
      << R"({"theme":"x","relay":{"url":"https://r.example","secret":"  \t "}})";
  auto blank = load_settings(dir.path());
  ASSERT_TRUE(blank) << blank.error();
  EXPECT_EQ(blank->url, std::vector<std::string>{"https://r.example"});
  EXPECT_FALSE(blank->secret);  // white space only counts as absent

  // Opening the same path again truncates it, so each step of this test replaces the settings of
  // the step before.
  std::ofstream(dir.path() / "settings.json") << R"({"relay":{"secret":" s3cret "}})";
  EXPECT_EQ(load_settings(dir.path())->secret, "s3cret");

  std::ofstream(dir.path() / "settings.json") << "{";
  auto broken = load_settings(dir.path());
  ASSERT_FALSE(broken);
  // Only the prefix with the path is compared here; the parser's own words and positions are
  // pinned by the refusal test below.
  EXPECT_TRUE(broken.error().starts_with("could not parse " +
                                         (dir.path() / "settings.json").string() + ": "))
      << broken.error();
}

TEST(RelaySettingsFile, TrimsEachUrlAndDropsBlankOnesWithoutSplittingThem) {
  const struct {
    const char* settings;
    std::vector<std::string> urls;
  } kCases[] = {
      {R"({"relay":{"url":" https://r.example "}})", {"https://r.example"}},
      {R"({"relay":{"url":["https://a"," ","\t","https://b"]}})", {"https://a", "https://b"}},
      {R"({"relay":{"url":"  "}})", {}},
      // Only the settings page splits what a person typed; a stored entry stays whole.
      {R"({"relay":{"url":"https://a,https://b"}})", {"https://a,https://b"}},
      {R"({"relay":{}})", {}},
      {R"({"other":1})", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.settings);
    korvo_testing::TempDir dir;
    std::ofstream(dir.path() / "settings.json") << c.settings;
    auto relay = load_settings(dir.path());
    ASSERT_TRUE(relay) << relay.error();
    // Blank entries vanish without leaving a gap: four strings in the second case give two URLs,
    // and a lone blank string gives an empty list, not an error.
    EXPECT_EQ(relay->url, c.urls);
  }
}

TEST(RelaySettingsFile, RefusalsNameThePlaceButNeverTheSecret) {
  const struct {
    const char* settings;
    std::string error;  // after "could not parse <path>: "
  } kCases[] = {
      {R"({"relay":{"url":null}})",
       "data did not match any variant of untagged enum Urls at line 1 column 21"},
      {R"({"relay":"s3cr3t"})",
       "invalid type: string, expected struct RelaySettings at line 1 column 17"},
      {R"({"relay":{"secret":["s3cr3t"]}})",
       "invalid type: sequence, expected a string at line 1 column 30"},
      {R"("s3cr3t")", "invalid type: string, expected a map at line 1 column 8"},
      // Syntax errors inside the secret: the reader's position only.
      {R"({"relay":{"secret":"s3cr3t\q"}})", "invalid escape at line 1 column 28"},
      {"{\"relay\":{\"secret\":\"s3cr3t\n\"}}",
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {R"({"relay":{"secret":"s3cr3t)", "EOF while parsing a string at line 1 column 26"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.settings);
    korvo_testing::TempDir dir;
    const auto path = dir.path() / "settings.json";
    std::ofstream(path) << c.settings;
    auto relay = load_settings(dir.path());
    ASSERT_FALSE(relay);
    EXPECT_EQ(relay.error(), "could not parse " + path.string() + ": " + c.error);
    // Follows from the exact comparison as long as the table is right; it still fails if someone
    // updates an expected message to one that quotes the value.
    EXPECT_EQ(relay.error().find("s3cr3t"), std::string::npos);
  }
}

TEST(RelayUrlField, SplitsAtCommasAndWhiteSpaceAndRefusesTheFirstPieceWithoutAScheme) {
  using Parsed = std::expected<std::vector<std::string>, std::string>;
  const struct {
    const char* text;
    Parsed parsed;
  } kCases[] = {
      {"https://a,\nhttp://b", std::vector<std::string>{"https://a", "http://b"}},
      {" https://a\u00a0\u2003https://b ,, ", std::vector<std::string>{"https://a", "https://b"}},
      {"", std::vector<std::string>{}},
      {" ,\t\n", std::vector<std::string>{}},
      {"https://a b", std::unexpected("`b` is not an http(s) URL")},
      {"HTTPS://x", std::unexpected("`HTTPS://x` is not an http(s) URL")},
      {"ftp://a c", std::unexpected("`ftp://a` is not an http(s) URL")},
      {"https:/a", std::unexpected("`https:/a` is not an http(s) URL")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_urls(c.text), c.parsed);
  }
}

}  // namespace
}  // namespace korvo_client::relay
