// Tests of the commit and transcript records: member order, nulls that must be present, and the
// status words.
#include "korvo_agent/hub/records.h"

#include <gtest/gtest.h>

#include "korvo_client/commit.h"
#include "korvo_client/json.h"
#include "korvo_index/transcript_read.h"

namespace korvo_agent::hub {
namespace {

using korvo_client::commit::CommitFile;
using korvo_client::commit::CommitHunk;
using korvo_client::commit::CommitLine;
using korvo_client::commit::CommitView;
using korvo_client::commit::LineKind;
using Entry = korvo_index::transcript::TranscriptEntry;

std::string dump_all(const std::vector<Json>& records) { return Json(records).dump(); }

TEST(TranscriptItems, EachKindHasItsMembersInOrderAndToolsAlwaysCarryOutputAndFailed) {
  const std::vector<Entry> entries = {
      {Entry::User{"same", 0}},
      {Entry::Assistant{"same", -5}},
      {Entry::Tool{"Bash", "ls -la", std::nullopt, false, 1767600000}},
      {Entry::Tool{"Read", "a.txt", "", true, 7}},
  };
  std::vector<Json> out;
  transcript_items_json(entries, out);
  EXPECT_EQ(
      dump_all(out),
      R"([{"type":"user","text":"same","at":0},)"
      R"({"type":"assistant","text":"same","at":-5},)"
      R"({"type":"tool","name":"Bash","summary":"ls -la","output":null,"failed":false,"at":1767600000},)"
      R"({"type":"tool","name":"Read","summary":"a.txt","output":"","failed":true,"at":7}])");

  std::vector<Json> none;
  transcript_items_json({}, none);
  EXPECT_TRUE(none.empty());
}

TEST(CommitHunks, KeepTheWholeHeaderAndNullTheMissingLineNumbers) {
  const std::vector<CommitHunk> hunks = {
      {"@@ -3,2 +3,2 @@ int main(void)",
       {CommitLine{"kept", 3, 3, LineKind::Context},
        CommitLine{"old", 4, std::nullopt, LineKind::Removed},
        CommitLine{"new", std::nullopt, 4, LineKind::Added}}},
      {"@@ -0,0 +0,0 @@", {}},
  };
  std::vector<Json> out;
  commit_hunks_json(hunks, out);
  EXPECT_EQ(dump_all(out), R"j([{"header":"@@ -3,2 +3,2 @@ int main(void)","lines":[)j"
                           R"({"kind":"context","old_line":3,"new_line":3,"text":"kept"},)"
                           R"({"kind":"deletion","old_line":4,"new_line":null,"text":"old"},)"
                           R"({"kind":"addition","old_line":null,"new_line":4,"text":"new"}]},)"
                           R"({"header":"@@ -0,0 +0,0 @@","lines":[]}])");
}

TEST(CommitJson, NamesOnlyTheThreeExactLettersAndListsMembersInOrder) {
  const struct {
    std::string status;
    std::string word;
  } kCases[] = {{"A", "added"},   {"D", "deleted"},   {"R", "renamed"},  {"M", "modified"},
                {"", "modified"}, {"RR", "modified"}, {"a", "modified"}, {"C", "modified"}};
  CommitView commit{"1a2b", "Ann", "2026-01-05 10:00", "Fix\n", {}, true};
  for (const auto& c : kCases) {
    commit.files.push_back(CommitFile{"new.txt", "old.txt", c.status, {}, 2, 1, false});
  }
  const Json json = commit_json(commit);
  EXPECT_TRUE(json.dump().starts_with(
      R"({"sha":"1a2b","author":"Ann","date":"2026-01-05 10:00","message":"Fix\n","truncated":true,"files":[{)"))
      << json.dump();
  ASSERT_EQ(json["files"].size(), std::size(kCases));
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].status);
    EXPECT_EQ(json["files"][i].dump(),
              R"({"path":"new.txt","old_path":"old.txt","status":")" + kCases[i].word +
                  R"(","binary":false,"additions":2,"deletions":1,"hunks":[]})");
  }
}

}  // namespace
}  // namespace korvo_agent::hub
