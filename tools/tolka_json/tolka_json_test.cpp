// Tests of `tolka-json`: a record read and written back, a refusal, the two sources.
#include "tools/tolka_json/tolka_json.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tolka_json {
namespace {

// The three things a caller of the program can observe, copied out of the streams so that they
// outlive the call.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Calls run() in process, with string streams in place of the real ones.
Outcome run_with(std::vector<std::string_view> args, std::string_view input) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run(args, input, out, err);
  return {status, out.str(), err.str()};
}

TEST(TolkaJsonTool, WritesTheCanonicalFormOrTheRefusal) {
  auto item = run_with({"TranscriptItem"}, R"({"id":7,"role":"user","text":"hi"})");
  EXPECT_EQ(item.status, 0);
  EXPECT_EQ(
      item.out,
      "{\"id\":7,\"role\":\"user\",\"text\":\"hi\",\"tools\":[],\"error\":null,\"at\":null}\n");

  // One input with `text` given twice goes through both sources: as a reply the last value, "y",
  // wins, and as stored text the repeat is refused.
  constexpr std::string_view kTwice = R"({"who":"a","text":"x","text":"y"})";
  auto peer = run_with({"Quote"}, kTwice);
  EXPECT_EQ(peer.status, 0);
  EXPECT_EQ(peer.out, "{\"who\":\"a\",\"text\":\"y\"}\n");
  auto stored = run_with({"Quote", "--stored"}, kTwice);
  EXPECT_EQ(stored.status, 1);
  EXPECT_EQ(stored.err, "refused: duplicate field `text`\n");

  // The event comes in as a positional array and goes out as an object with named fields.
  auto line = run_with({"watch-line"}, R"({"event":["output","c","n","t"]})");
  EXPECT_EQ(line.out,
            "{\"event\":{\"type\":\"output\",\"callId\":\"c\",\"name\":\"n\",\"text\":\"t\"}}\n");
  // The number 1 for `op` is read and written back as the name "read".
  auto record = run_with({"Record", "--stored"}, R"({"op":1,"thread":"t","through":3})");
  EXPECT_EQ(record.out, "{\"thread\":\"t\",\"op\":\"read\",\"through\":3}\n");

  EXPECT_EQ(run_with({}, "").status, 2);
  EXPECT_EQ(run_with({"Nope"}, "{}").status, 2);
  EXPECT_EQ(run_with({"Quote", "--peer"}, "{}").status, 2);
}

TEST(TolkaJsonTool, ReadsRelaySettingsAsThePrograms) {
  // Spaces around the URL and the secret are trimmed, a single URL becomes a list of one, and the
  // unrelated `theme` key is ignored.
  auto file =
      run_with({"settings"}, R"({"theme":"x","relay":{"url":" https://r ","secret":" s "}})");
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.out, "{\"secret\":\"s\",\"url\":[\"https://r\"]}\n");
  auto object = run_with({"RelaySettings", "--stored"}, R"({"url":"https://r"})");
  EXPECT_EQ(object.out, "{\"url\":[\"https://r\"]}\n");

  // Column 17 is the closing quote of the string value, and the message gives the value's type
  // without repeating its text.
  auto wrong = run_with({"settings"}, R"({"relay":"s3cr3t"})");
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.err,
            "refused: invalid type: string, expected struct RelaySettings at line 1 column 17\n");
  auto no_urls = run_with({"RelaySettings"}, R"({"url":null})");
  EXPECT_EQ(no_urls.err, "refused: data did not match any variant of untagged enum Urls\n");
}

}  // namespace
}  // namespace tolka_json
