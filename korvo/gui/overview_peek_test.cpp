#include "korvo/gui/overview_peek.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo_index/store.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_index::model::Agent;
using korvo_index::model::IndexedSession;

// One assistant line of a transcript whose only text item is `text`. Built with appends: g++ 12
// warns falsely on chains of `+` over a literal and a temporary string.
std::string reply_line(std::string_view type, std::string_view text) {
  std::string line = R"({"type":")";
  line += type;
  line += R"(","message":{"role":"assistant","content":[{"type":"text","text":")";
  line += text;
  line += "\"}]}}\n";
  return line;
}

// An index with three Claude sessions and one Pi session, each transcript ending in a reply that
// names its session; and one Codex-looking folder that no lookup may reach.
class LastAgentReply : public testing::Test {
 protected:
  void SetUp() override {
    index_path_ = dir_.path() / "index.db";
    auto index = korvo_index::store::Index::open(index_path_);
    ASSERT_TRUE(index);
    std::vector<korvo_index::store::SessionWithUsage> rows;
    auto add = [&](std::string id, Agent agent, std::string cwd, std::string title,
                   std::int64_t updated, std::string reply) {
      const auto path = dir_.path() / (id + ".jsonl");
      korvo_testing::write_file(path,
                                reply_line(agent == Agent::Pi ? "message" : "assistant", reply));
      IndexedSession s;
      s.machine = "local";
      s.path = path.string();
      s.session_id = std::move(id);
      s.cwd = std::move(cwd);
      s.title = std::move(title);
      s.agent = agent;
      s.updated = updated;
      rows.emplace_back(std::move(s), std::vector<korvo_index::model::UsageBucket>{});
    };
    add("old", Agent::Claude, "/work/app", "Old work", 100, "reply of old");
    add("new", Agent::Claude, "/work/app", "New work", 200, "reply of new");
    add("untitled", Agent::Claude, "/work/app", "", 300, "reply of untitled");
    add("elsewhere", Agent::Claude, "/work/other", "Other", 400, "reply of elsewhere");
    add("pi-1", Agent::Pi, "/work/app", "Pi work", 50, "reply of pi");
    ASSERT_TRUE(index->upsert_with_usage(rows));
  }

  korvo_testing::TempDir dir_;
  std::filesystem::path index_path_;
};

TEST_F(LastAgentReply, FindsTheSessionByIdThenByFolder) {
  const struct {
    const char* what;
    TranscriptHint hint;
    std::optional<std::string> reply;
  } kCases[] = {
      {"by session id", {"local", "claude", "/work/app", "old"}, "reply of old"},
      {"the id wins over the folder",
       {"local", "claude", "/nowhere", "elsewhere"},
       "reply of elsewhere"},
      {"no id: the newest titled session in the folder",
       {"local", "claude", "/work/app", {}},
       "reply of new"},
      {"an empty id counts as none", {"local", "claude", "/work/app", ""}, "reply of new"},
      {"pi", {"local", "pi", "/work/app", {}}, "reply of pi"},
      {"another kind: nothing", {"local", "codex", "/work/app", "old"}, std::nullopt},
      {"another machine: nothing", {"mini", "claude", "/work/app", {}}, std::nullopt},
      {"an unknown folder: nothing", {"local", "claude", "/work/none", {}}, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto found = last_agent_reply(index_path_, c.hint);
    EXPECT_EQ(found ? std::optional(found->text) : std::nullopt, c.reply);
  }
}

TEST_F(LastAgentReply, MissingTranscriptOrIndexGivesNothing) {
  std::filesystem::remove(dir_.path() / "new.jsonl");
  EXPECT_EQ(last_agent_reply(index_path_, {"local", "claude", "/work/app", {}}), std::nullopt);
  korvo_testing::write_file(dir_.path() / "blocker", "x");
  EXPECT_EQ(last_agent_reply(dir_.path() / "blocker" / "index.db",
                             {"local", "claude", "/work/app", "old"}),
            std::nullopt);
}

TEST(TailLines, KeepsTheLastTwelveOfTheTrimmedLines) {
  std::string twenty;
  std::string nine_to_twenty;
  for (int i = 1; i <= 20; ++i) {
    twenty += "line " + std::to_string(i) + "\n";
    if (i >= 9) nine_to_twenty += (i > 9 ? "\n" : "") + ("line " + std::to_string(i));
  }
  const struct {
    const char* what;
    std::string text;
    std::string tail;
  } kCases[] = {
      {"CR LF, an inner empty line stays, trailing ones go", "one\r\n\r\nthree\r\n\n\n",
       "one\n\nthree"},
      {"leading empty lines go", "\n\n\r\nfirst\nsecond", "first\nsecond"},
      {"a line of spaces is not empty", "  \nx\n  ", "  \nx\n  "},
      {"a CR without LF stays", "a\rb\n", "a\rb"},
      {"twenty lines give 9 to 20", twenty, nine_to_twenty},
      {"line feeds only", "\n\n\n", ""},
      {"empty", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(overview_peek::tail_lines(c.text), c.tail);
  }
}

}  // namespace
}  // namespace korvo::gui
