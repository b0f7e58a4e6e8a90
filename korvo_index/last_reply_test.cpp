#include "korvo_index/last_reply.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace korvo_index::scan {
namespace {

using korvo_testing::TempDir;
using korvo_testing::write_file;

// The reply of a file that must be readable.
std::optional<LastReply> reply_in(const std::filesystem::path& path, Agent agent) {
  auto reply = last_reply_local(path, agent);
  EXPECT_TRUE(reply) << reply.error().message();
  return reply ? *reply : std::nullopt;
}

std::string assistant(std::string_view text, std::string_view extra = "") {
  return std::string(R"({"type":"assistant",)") + std::string(extra) +
         R"("timestamp":"1970-01-01T00:00:09Z","message":{"role":"assistant","content":)"
         R"([{"type":"thinking","thinking":"hm"},{"type":"text","text":")" +
         std::string(text) +
         R"("},{"type":"text","text":"  "},{"type":"text","text":" two\n"}]}})" + "\n";
}

TEST(ReplyOfLine, JoinsTheTrimmedTextsOfAnAssistantRecord) {
  EXPECT_EQ(reply_of_line(Agent::Claude, assistant(" one ")), (LastReply{"one\n\ntwo", 9}));
  EXPECT_EQ(reply_of_line(Agent::Claude, assistant("x", R"("isSidechain":true,)")), std::nullopt);
  // Pi does not look at the top-level type.
  EXPECT_EQ(reply_of_line(Agent::Pi, R"({"message":{"role":"assistant","content":)"
                                     R"([{"type":"text","text":"p"}]}})"),
            (LastReply{"p", 0}));
  EXPECT_EQ(reply_of_line(Agent::Claude, R"({"type":"assistant","message":{"role":"assistant",)"
                                         R"("content":"plain text"}})"),
            std::nullopt);
}

// A member nested 200,000 deep before the others overflowed the stack while the line was parsed:
// the parser's growing object copied it whole, once per level.
TEST(ReplyOfLine, ADeeplyNestedMemberBeforeTheMessageIsReadNotACrash) {
  const std::string pad = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_EQ(reply_of_line(Agent::Claude, assistant(" one ", R"("pad":)" + pad + ",")),
            (LastReply{"one\n\ntwo", 9}));
}

TEST(LastReplyLocal, FindsTheNewestReplyInTheTailOfALargeFile) {
  TempDir dir;
  const std::string kFiller =
      std::string(R"({"type":"user","pad":")") + std::string(1000, 'x') + "\"}\n";
  std::string body = assistant("old");
  while (body.size() < 4 * 1024 * 1024) body += kFiller;
  body += assistant("newest");
  while (body.size() < 5 * 1024 * 1024) body += kFiller;
  write_file(dir.path() / "big.jsonl", body);
  EXPECT_EQ(reply_in(dir.path() / "big.jsonl", Agent::Claude), (LastReply{"newest\n\ntwo", 9}));
}

TEST(LastReplyLocal, NeverParsesTheFirstLineOfATail) {
  TempDir dir;
  // A whole reply line that starts exactly where the last 2 MiB begin is still the tail's
  // first line, so it is dropped like any cut one.
  std::string reply = assistant("edge");
  std::string body(kReplyTailBytes, ' ');
  body.replace(0, reply.size(), reply);
  body[reply.size() - 1] = '\n';
  body.back() = '\n';
  write_file(dir.path() / "edge.jsonl", "{}\n" + body);  // 3 bytes more than the tail
  EXPECT_EQ(reply_in(dir.path() / "edge.jsonl", Agent::Claude), std::nullopt);
  write_file(dir.path() / "small.jsonl", body);  // exactly the tail: nothing is cut
  EXPECT_EQ(reply_in(dir.path() / "small.jsonl", Agent::Claude), (LastReply{"edge\n\ntwo", 9}));
}

TEST(LastReplyLocal, AMissingFileIsAnIoError) {
  TempDir dir;
  auto reply = last_reply_local(dir.path() / "gone.jsonl", Agent::Pi);
  ASSERT_FALSE(reply);
  EXPECT_TRUE(reply.error().is<Error::Io>());
  EXPECT_EQ(reply.error().message().rfind("couldn't read the sessions: ", 0), 0u);
  write_file(dir.path() / "empty.jsonl", "");
  EXPECT_EQ(reply_in(dir.path() / "empty.jsonl", Agent::Pi), std::nullopt);
}

}  // namespace
}  // namespace korvo_index::scan
