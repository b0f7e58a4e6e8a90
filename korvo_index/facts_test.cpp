/*
 * Checks the session facts and their helpers on small hand-written transcripts, without touching
 * any files. The Claude tests build their head lines with one shared helper, while the Pi and
 * title lines are spelled out as raw JSON. Between them they fix the ranking of title sources,
 * which records are ignored, and what remains when a fact is missing.
 */
#include "korvo_index/facts.h"

#include <gtest/gtest.h>

#include "korvo_client/json.h"

namespace korvo_index::scan {
namespace {

// `extra` is pasted in front of the fixed members, so it must end with a comma. The content goes
// through dump(), which quotes and escapes line breaks and quotation marks.
std::string claude_user_line(std::string_view content, std::string_view extra = "") {
  return std::string(R"({"type":"user",)") + std::string(extra) +
         R"("cwd":"/home/a/app","gitBranch":"main","timestamp":"1970-01-01T00:01:40Z",)"
         R"("message":{"role":"user","content":)" +
         korvo_client::Json(std::string(content)).dump() + "}}";
}

TEST(SessionMeta, ClaudeTitleComesFromTheFirstPlainPromptAfterWrappers) {
  std::vector<std::string> head = {
      R"({"type":"summary"})",
      "not json",
      claude_user_line("ignored meta prompt",
                       R"("isMeta":true,"timestamp":"1970-01-01T00:00:01Z",)"),
      claude_user_line("  <command-name>/clear</command-name>\n  <args/>"),
      claude_user_line("Fix the\n\nlogin   page"),
      claude_user_line("a later prompt"),
  };
  auto meta = session_meta(Agent::Claude, "3f2a-uuid", head, {});
  // The fixed timestamp 00:01:40 is 100 seconds after the epoch. The meta line's own prompt and
  // its time of 1 second must not show up.
  EXPECT_EQ(meta, (SessionMeta{"3f2a-uuid", "/home/a/app", "Fix the login page", "main", 100}));

  head.erase(head.begin() + 4, head.end());  // only the wrapper is left
  // Cleaning applies to the fallback too: the leading blanks go, and the line break with its
  // indent becomes one blank.
  EXPECT_EQ(session_meta(Agent::Claude, "s", head, {}).title,
            "<command-name>/clear</command-name> <args/>");
}

TEST(SessionMeta, ClaudeCustomTitleBeatsTheAiTitleAndThePrompt) {
  std::vector<std::string> head = {claude_user_line("the prompt")};
  std::vector<std::string> ai = {R"({"type":"ai-title","aiTitle":"AI  named"})"};
  std::vector<std::string> both = {ai[0], R"({"type":"custom-title","customTitle":"Mine"})"};
  EXPECT_EQ(session_meta(Agent::Claude, "s", head, {}).title, "the prompt");
  // The double blank in the stored title shows that title lines are cleaned just like prompts.
  EXPECT_EQ(session_meta(Agent::Claude, "s", head, ai).title, "AI named");
  EXPECT_EQ(session_meta(Agent::Claude, "s", head, both).title, "Mine");
}

TEST(SessionMeta, ClaudeSkipsSidechainAndMetaRecordsForEveryFact) {
  std::vector<std::string> head = {
      claude_user_line("side", R"("isSidechain":true,"cwd":"/side",)"),
      claude_user_line("meta", R"("isMeta":true,)"),
  };
  // Only the id is left, because it comes from the stem and not from a record.
  EXPECT_EQ(session_meta(Agent::Claude, "s", head, {}), (SessionMeta{"s", "", "", "", 0}));
}

TEST(SessionMeta, LongPromptsAreCutToTheTitleLengthByCharacters) {
  std::string prompt;
  // 200 characters make 400 bytes, so a limit counted in bytes would give a different result. The
  // ellipsis counts towards the 140, which leaves 139 letters.
  for (int i = 0; i < 200; ++i) prompt += "\u00e9";  // two bytes each
  auto title = session_meta(Agent::Claude, "s", {claude_user_line(prompt)}, {}).title;
  std::string expected;
  for (int i = 0; i < 139; ++i) expected += "\u00e9";
  EXPECT_EQ(title, expected + "\u2026");
}

TEST(SessionMeta, PiReadsTheSessionHeaderAndPrefersTheSessionInfoName) {
  std::vector<std::string> head = {
      R"({"type":"session","id":"abc","cwd":"/w","timestamp":"1970-01-01T00:00:05.5Z"})",
      R"({"type":"message","message":{"role":"assistant","content":"hello"}})",
      R"({"type":"message","message":{"role":"user","content":[{"type":"image"},)"
      R"({"type":"text","text":" first\tquestion "}]}})",
      R"({"type":"message","message":{"role":"user","content":"second"}})",
  };
  std::vector<std::string> named = {R"({"type":"session_info","name":"Named"})",
                                    R"({"type":"session_info","name":""})"};
  // The assistant's message and the image item are passed over, the tab becomes a blank, and 5.5
  // seconds is stored as 5. The branch stays empty because the Pi reader never sets it.
  EXPECT_EQ(session_meta(Agent::Pi, "2024_x", head, {}),
            (SessionMeta{"abc", "/w", "first question", "", 5}));
  // The last session-info line counts; its empty name falls back to the first user text.
  EXPECT_EQ(session_meta(Agent::Pi, "2024_x", head, named).title, "first question");
  EXPECT_EQ(session_meta(Agent::Pi, "2024_x", head, {named[0]}).title, "Named");
}

TEST(SessionMeta, PiSessionIdComesFromTheStemUntilAHeaderGivesOne) {
  EXPECT_EQ(session_meta(Agent::Pi, "2024-01-01T00-00_u-1", {}, {}).session_id, "u-1");
  EXPECT_EQ(session_meta(Agent::Pi, "plain", {}, {}).session_id, "plain");
  // A numeric id is not text, so the one from the stem stays.
  EXPECT_EQ(session_meta(Agent::Pi, "plain", {R"({"type":"session","id":7})"}, {}).session_id,
            "plain");
}

TEST(ContentText, TakesAStringOrTheFirstTextItem) {
  using json = korvo_client::Json;
  EXPECT_EQ(content_text(json("x")), "x");
  // The first item has the right type but a number as its text, so the second one is taken.
  EXPECT_EQ(content_text(korvo_client::parse_json_or_discarded(
                R"([{"type":"text","text":1},{"type":"text","text":"b"}])")),
            "b");
  EXPECT_EQ(content_text(korvo_client::parse_json_or_discarded(R"([{"type":"image"}])")),
            std::nullopt);
  // An object is neither a string nor an array, so its "text" member is not looked at.
  EXPECT_EQ(content_text(korvo_client::parse_json_or_discarded(R"({"text":"x"})")), std::nullopt);
}

}  // namespace
}  // namespace korvo_index::scan
