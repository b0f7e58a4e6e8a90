#include "korvo_client/relay.h"

#include <gtest/gtest.h>

#include <fstream>

#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo_client::relay {
namespace {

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
  EXPECT_EQ(read_text(R"({"secret":null})"), RelaySettings{});
  EXPECT_EQ(read_text("{}"), RelaySettings{});
  EXPECT_EQ(read_text(R"({"url":5})"), std::unexpected(std::string(kUrlsMismatch)));
  EXPECT_EQ(read_text(R"({"url":[],"url":[]})"),
            std::unexpected(std::string("duplicate field `url`")));
  EXPECT_FALSE(read_text(R"({"secret":1})").has_value());
  EXPECT_FALSE(read_text(R"([])").has_value());
}

TEST(RelaySettings, WritesSecretFirstAndUrlAlwaysAsAnArray) {
  EXPECT_EQ(to_json(RelaySettings{}).dump(), "{}");
  EXPECT_EQ(to_json(RelaySettings{{"https://r"}, std::nullopt}).dump(), R"({"url":["https://r"]})");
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

  std::ofstream(dir.path() / "settings.json")
      << R"({"theme":"x","relay":{"url":"https://r.example","secret":"  \t "}})";
  auto blank = load_settings(dir.path());
  ASSERT_TRUE(blank) << blank.error();
  EXPECT_EQ(blank->url, std::vector<std::string>{"https://r.example"});
  EXPECT_FALSE(blank->secret);  // white space only counts as absent

  std::ofstream(dir.path() / "settings.json") << R"({"relay":{"secret":" s3cret "}})";
  EXPECT_EQ(load_settings(dir.path())->secret, "s3cret");

  std::ofstream(dir.path() / "settings.json") << "{";
  auto broken = load_settings(dir.path());
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("could not parse " +
                                         (dir.path() / "settings.json").string() + ": "))
      << broken.error();
}

}  // namespace
}  // namespace korvo_client::relay
