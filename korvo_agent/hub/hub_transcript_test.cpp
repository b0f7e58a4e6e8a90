// Tests of "hub.transcript": the paths it refuses, the item limit and byte window, a transcript
// gone since it was listed, and the tool records, on this computer and on the saved machine.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "korvo_agent/hub/host_test_support.h"
#include "korvo_index/scan_test_fixture.h"

namespace korvo_agent::hub {
namespace {

namespace fs = std::filesystem;
namespace fixture = korvo_index::testing;
using korvo_testing::write_file;
using testing_support::failure_of;
using testing_support::HostNet;

// `machine` is a sibling of `params`, not a member of it. `params` is passed on as given, so a
// test can also send null or an empty object.
Json transcript_request(const Json& params, std::string_view machine = "local") {
  return Json{{"id", 1}, {"method", "hub.transcript"}, {"params", params}, {"machine", machine}};
}

// `count` prompts "prompt N", each line exactly `width` bytes with its line feed.
std::string prompts(int count, std::size_t width) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // Five digits keep the lines equally long before padding and make the last prompt easy to
    // name.
    std::string line = fixture::claude_user(fmt::format("prompt {:05}", i));
    // The added member takes 9 bytes besides its x's, and the line feed takes one. For a line of
    // 90 bytes and a width of 200, `pad` is 109: 100 x's plus 9 make 199 bytes, and the line feed
    // makes 200. `width` must exceed the bare line by at least 10, or the unsigned subtraction
    // wraps.
    const std::size_t pad = width - line.size() - 1;
    // Inserted just before the closing brace, so the line remains one valid JSON object.
    line.insert(line.size() - 1, fmt::format(R"(,"pad":"{}")", std::string(pad - 9, 'x')));
    out += line + "\n";
  }
  return out;
}

// Both arguments go into the JSON unescaped, so they must not contain quotes or backslashes.
// Doubled braces are fmt's way to write a single one.
std::string claude_tool_use(std::string_view id, std::string_view command) {
  return fmt::format(
      R"({{"type":"assistant","timestamp":"2026-01-05T10:00:05.000Z","message":{{"role":"assistant","content":[{{"type":"tool_use","id":"{}","name":"Bash","input":{{"command":"{}"}}}}]}}}})",
      id, command);
}

// `id` must repeat that of the tool use, which is what joins the two lines into one record. The
// line has no timestamp of its own.
std::string claude_tool_result(std::string_view id, std::string_view content) {
  return fmt::format(
      R"({{"type":"user","message":{{"role":"user","content":[{{"type":"tool_result","tool_use_id":"{}","content":"{}"}}]}}}})",
      id, content);
}

struct TranscriptNet {
  HostNet h;
  // Declared after `h` because its initializer calls `h.home()`.
  fs::path folder = h.home() / ".claude/projects/-w";

  Json read(const Json& params, std::string_view machine = "local") const {
    return h.ask(transcript_request(params, machine).dump());
  }
};

TEST(HubTranscript, RefusesPathsOutsideTheHomesAgentFolders) {
  TranscriptNet t;
  // The path has the same folder layout under a different home, so the layout alone must not be
  // enough to be accepted.
  const fs::path outside = t.h.dir() / "other-home/.claude/projects/-w/s.jsonl";
  write_file(outside, fixture::lines({fixture::claude_user("not yours")}));
  write_file(t.folder / "s.jsonl", fixture::lines({fixture::claude_user("mine")}));
  // The link itself lies in a permitted folder, and only its target is outside, so a check of the
  // path's text would let it through.
  fs::create_symlink(outside, t.folder / "link.jsonl");

  const Json forbidden = failure_of("forbidden", "not a session transcript");
  const Json bad = failure_of("bad_request", "`path` must be a session's transcript");
  // The first row leads back to the permitted s.jsonl and is still refused because of its `..`. A
  // path of the wrong type or a missing one is a bad request, not a forbidden one.
  const struct {
    Json params;
    Json error;
  } kCases[] = {
      {{{"path", (t.folder / "../-w/s.jsonl").string()}}, forbidden},
      {{{"path", outside.string()}}, forbidden},
      {{{"path", (t.folder / "link.jsonl").string()}}, forbidden},
      {{{"path", "/etc/passwd"}}, forbidden},
      {{{"path", 5}}, bad},
      {Json::object(), bad},
      {Json(), bad},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.params.dump());
    EXPECT_EQ(HostNet::error_of(t.read(c.params)), c.error);
  }
  // The same file under its plain path is served, so the refusals above are not caused by a broken
  // fixture.
  EXPECT_EQ(t.read({{"path", (t.folder / "s.jsonl").string()}})["result"]["entries"].size(), 1u);
}

TEST(HubTranscript, SendsTheLastItemsOfTheWindowAndSaysWhenEarlierOnesWereLeftOut) {
  TranscriptNet t;
  const fs::path long_one = t.folder / "long.jsonl";
  // These 50,000 bytes fit even the smallest window, so in the rows for this file only the item
  // limit can leave prompts out.
  write_file(long_one, prompts(250, 200));
  // 1,000 lines of 300 bytes: a window of 65,536 bytes holds 218 whole lines.
  const fs::path wide = t.folder / "wide.jsonl";
  write_file(wide, prompts(1000, 300));

  // A window of 10 is raised to 65,536 and gives the same 218 entries, while one that is not a
  // number falls back to a default that covers all 300,000 bytes. A limit of 0 becomes 1, and -1
  // counts as not given, which means 200.
  const struct {
    Json params;
    std::size_t entries;
    std::string last;
    bool earlier;
  } kCases[] = {
      {{{"path", long_one.string()}}, 200, "prompt 00249", true},
      {{{"path", long_one.string()}, {"limit", 5000}}, 250, "prompt 00249", false},
      {{{"path", long_one.string()}, {"limit", 0}}, 1, "prompt 00249", true},
      {{{"path", long_one.string()}, {"limit", -1}}, 200, "prompt 00249", true},
      {{{"path", wide.string()}, {"window", 10}, {"limit", 5000}},
       65'536 / 300,
       "prompt 00999",
       true},
      {{{"path", wide.string()}, {"window", 65'536}, {"limit", 5000}},
       65'536 / 300,
       "prompt 00999",
       true},
      {{{"path", wide.string()}, {"window", "big"}, {"limit", 5000}}, 1000, "prompt 00999", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.params.dump());
    const Json reply = t.read(c.params);
    ASSERT_TRUE(reply.contains("result")) << reply.dump().substr(0, 300);
    const Json& entries = reply["result"]["entries"];
    EXPECT_EQ(entries.size(), c.entries);
    // Whatever does the cutting, it drops the oldest entries, so the last prompt of the file is in
    // every reply.
    EXPECT_EQ(entries.back()["text"], c.last);
    // True whether the limit or the window left something out.
    EXPECT_EQ(reply["result"]["earlier"], c.earlier);
  }
}

TEST(HubTranscript, ToolRecordsAlwaysCarryOutputAndFailed) {
  TranscriptNet t;
  const fs::path path = t.folder / "tools.jsonl";
  // t1 has a result with empty text and t2 has no result yet. The first must give an empty string
  // and the second null, so that a reader can tell a silent command from an unfinished one.
  write_file(path, fixture::lines({fixture::claude_user("run it"), claude_tool_use("t1", "ls -la"),
                                   claude_tool_result("t1", ""), claude_tool_use("t2", "make")}));
  const Json expected = korvo_client::parse_json(R"({"entries":[
    {"type":"user","text":"run it","at":1767607200},
    {"type":"tool","name":"Bash","summary":"ls -la","output":"","failed":false,"at":1767607205},
    {"type":"tool","name":"Bash","summary":"make","output":null,"failed":false,"at":1767607205}
  ],"earlier":false})").value();
  // The expected text is parsed and dumped again, which removes the literal's line breaks and
  // indentation before the comparison.
  EXPECT_EQ(t.read({{"path", path.string()}})["result"].dump(), expected.dump());
  EXPECT_EQ(t.read({{"path", path.string()}}, "beta")["result"].dump(), expected.dump());
}

TEST(HubTranscript, ATranscriptGoneSinceItWasListedIsNotFound) {
  TranscriptNet t;
  write_file(t.folder / "brief.jsonl", fixture::lines({fixture::claude_user("Short lived")}));
  const Json listed = t.h.ask(R"({"id":1,"method":"hub.sessions"})");
  ASSERT_EQ(listed["result"]["sessions"].size(), 1u) << listed.dump();
  // The path is taken from the listing, as a device would do, and copied into a string for use
  // after the file is removed.
  const std::string path = listed["result"]["sessions"][0]["path"];
  fs::remove(path);
  // A path that was acceptable when listed gets its own error once the file is gone, not the
  // "forbidden" of a path outside the folders.
  EXPECT_EQ(HostNet::error_of(t.read({{"path", path}})),
            failure_of("not_found", "that session's transcript is gone"));
}

}  // namespace
}  // namespace korvo_agent::hub
