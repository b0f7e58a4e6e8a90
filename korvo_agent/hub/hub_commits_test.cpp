// Tests of "hub.git.show": a fixture commit with an added, a deleted, a renamed-and-edited and a
// binary file, read on this computer and on the saved machine, against git's own summaries; and
// the checks that answer before anything runs.
#include <gtest/gtest.h>

#include "korvo_agent/hub/commit_net_test_support.h"

namespace korvo_agent::hub {
namespace {

using korvo_client::commit_fixture::git_says;
using korvo_testing::read_file;
using testing_support::CommitNet;
using testing_support::failure_of;
using testing_support::HostNet;

// Gives the names in the object's own order, so the comparisons below pin the order in which the
// members are written as well as which ones there are.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// From git's status letters to the words in the hub's answer. The test looks letters up with `at`,
// which throws on a letter that is not here, so a new kind of change in the fixture needs an entry
// first.
const std::map<std::string, std::string> kStatusWords = {
    {"A", "added"}, {"D", "deleted"}, {"R", "renamed"}, {"M", "modified"}};

// The local answer is checked in detail against git's own summary; the saved machine's answer then
// only has to equal the local one.
TEST(HubGitShow, FilesAgreeWithGitOnThisComputerAndOnTheSavedMachine) {
  CommitNet c;
  const auto says = git_says(c.repo, c.hash);
  ASSERT_EQ(says.size(), 4u);

  const Json local = c.show("local");
  ASSERT_TRUE(local.contains("result")) << local.dump();
  const Json& commit = local["result"];
  EXPECT_EQ(keys_of(commit),
            (std::vector<std::string>{"sha", "author", "date", "message", "truncated", "files"}));
  EXPECT_EQ(commit["sha"], c.hash);
  EXPECT_EQ(commit["author"], "Ada Lovelace");
  EXPECT_EQ(commit["date"], "2026-03-04 05:06");
  EXPECT_EQ(commit["message"], "Move the list\n\nAnd more.");
  EXPECT_EQ(commit["truncated"], false);
  // The loop walks the hub's files only, so without this count a file the hub left out would go
  // unnoticed.
  ASSERT_EQ(commit["files"].size(), says.size());
  for (const Json& file : commit["files"]) {
    SCOPED_TRACE(file.dump().substr(0, 200));
    EXPECT_EQ(keys_of(file), (std::vector<std::string>{"path", "old_path", "status", "binary",
                                                       "additions", "deletions", "hunks"}));
    const std::string path = file["path"];
    // An assertion, since `says.at(path)` would throw on a path git does not know.
    ASSERT_TRUE(says.contains(path));
    const auto& git_file = says.at(path);
    EXPECT_EQ(file["old_path"], git_file.old_path);
    EXPECT_EQ(file["status"], kStatusWords.at(git_file.status));
    // Git writes "-" instead of line counts for a binary file, so the counts are compared for text
    // files alone. They are kept as text on git's side, hence the `to_string`.
    EXPECT_EQ(file["binary"], git_file.added == "-");
    if (git_file.added != "-") {
      EXPECT_EQ(std::to_string(file["additions"].get<int>()), git_file.added);
      EXPECT_EQ(std::to_string(file["deletions"].get<int>()), git_file.deleted);
    }
  }

  // Looking files up by path keeps the checks below free of the order in which the files are
  // listed.
  std::map<std::string, Json> by_path;
  for (const Json& file : commit["files"]) by_path[file["path"]] = file;
  EXPECT_EQ(by_path["bin.dat"]["status"], "modified");
  EXPECT_EQ(by_path["bin.dat"]["hunks"], Json::array());
  const Json& renamed = by_path["new.txt"]["hunks"];
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(renamed[0]["header"], "@@ -7,7 +7,7 @@ section one");
  EXPECT_EQ(keys_of(renamed[0]["lines"][0]),
            (std::vector<std::string>{"kind", "old_line", "new_line", "text"}));
  EXPECT_EQ(renamed[0]["lines"][0],
            Json::parse(R"({"kind":"context","old_line":7,"new_line":7,"text":"  item 6"})"));
  // A deleted line has a number in the old file only, and its text comes without the diff's
  // leading minus sign.
  EXPECT_EQ(by_path["gone.txt"]["hunks"][0]["lines"],
            Json::parse(R"([{"kind":"deletion","old_line":1,"new_line":null,"text":"bye"},
                            {"kind":"deletion","old_line":2,"new_line":null,"text":"now"}])"));

  // The whole replies are compared, and the single ssh run is beta's: the local request made none.
  EXPECT_EQ(c.show("beta"), local);
  EXPECT_EQ(c.h.ssh_runs().size(), 1u);
}

TEST(HubGitShow, BadParamsAndUnknownMachinesAnswerBeforeAnythingRuns) {
  CommitNet c;
  const std::string sha = c.hash;
  // Dumped as JSON, the path brings its own quotes and escapes and can be spliced into a request
  // as a value.
  const std::string path = Json(c.repo.string()).dump();
  const struct {
    std::string request;
    Json error;
  } kCases[] = {
      {R"({"id":1,"method":"hub.git.show","machine":"beta","params":{"path":"   ","sha":")" + sha +
           R"("}})",
       failure_of("bad_request", "`path` must be the checkout's directory")},
      {R"({"id":1,"method":"hub.git.show","machine":"beta","params":{"path":7,"sha":")" + sha +
           R"("}})",
       failure_of("bad_request", "`path` must be the checkout's directory")},
      {R"({"id":1,"method":"hub.git.show","machine":"beta","params":{"path":)" + path + "}}",
       failure_of("bad_request", "`sha` must name a commit")},
      {R"({"id":1,"method":"hub.git.show","params":{"path":)" + path + R"(,"sha":"xyz"}})",
       failure_of("git_failed", "`xyz` is not a commit hash")},
  };
  // A blank path and a path that is a number get the same refusal. The last case names no machine,
  // so it is for this computer, and its `sha` is a text but no hash: that is a "git_failed", not a
  // "bad_request".
  for (const auto& one : kCases) {
    SCOPED_TRACE(one.request);
    EXPECT_EQ(HostNet::error_of(c.h.ask(one.request)), one.error);
  }
  // Nothing reached beta: its params were refused before the machine list was read.
  EXPECT_TRUE(c.h.ssh_runs().empty());
  // This look at the log has to stay ahead of the `Local` request below, which is answered from
  // the saved machines.
  EXPECT_EQ(read_file(c.h.net.daemon_calls()).find("machine list"), std::string::npos);

  // Only the exact text "local" is this computer.
  EXPECT_EQ(HostNet::error_of(c.show("Local")),
            failure_of("not_found", "no usable machine `Local`"));

  // An empty machine text is this computer.
  const Json here = c.show("");
  EXPECT_EQ(here["result"]["sha"], c.hash) << here.dump();
}

}  // namespace
}  // namespace korvo_agent::hub
