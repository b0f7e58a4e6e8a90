// Tests of the reply helpers: member order of replies and failures, and how client library
// errors become code words.
#include "korvo_agent/hub/reply.h"

#include <gtest/gtest.h>

#include "korvo_client/json.h"

namespace korvo_agent::hub {
namespace {

namespace error = korvo_client::error;
using korvo_client::Error;
using korvo_client::IoError;

TEST(Reply, WritesIdThenResultOrError) {
  EXPECT_EQ(reply_line(reply(7, Json{{"b", 1}, {"a", 2}})), R"({"id":7,"result":{"b":1,"a":2}})"
                                                            "\n");
  EXPECT_EQ(reply_line(reply(Json(), std::unexpected(failure("forbidden", "no")))),
            R"({"id":null,"error":{"code":"forbidden","message":"no"}})"
            "\n");
  EXPECT_EQ(reply_line(reply("x", Json())), R"({"id":"x","result":null})"
                                            "\n");
}

TEST(ClientFailure, SplitsTheDaemonsCodeFromItsMessage) {
  const struct {
    const char* name;
    Error error;
    std::string code, message;
  } kCases[] = {
      {"daemon code", error::Control{"task_full: the queue holds 50 tasks"}, "task_full",
       "the queue holds 50 tasks"},
      {"method prefix", error::Control{"task.add: timed out"}, "unavailable", "timed out"},
      {"empty code", error::Control{": nothing"}, "unavailable", "nothing"},
      {"not a code word", error::Control{"Task-Full: busy"}, "unavailable", "busy"},
      {"digits", error::Control{"e404: gone"}, "unavailable", "gone"},
      {"split at the first", error::Control{"not_found: pane: %3"}, "not_found", "pane: %3"},
      {"no separator", error::Control{"control socket closed"}, "unavailable",
       "control socket closed"},
      {"colon without blank", error::Control{"a:b"}, "unavailable", "a:b"},
      {"other error", Error(IoError::from_errno(ECONNREFUSED)), "unavailable",
       Error(IoError::from_errno(ECONNREFUSED)).message()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Json failed = client_failure(c.error, "task.add");
    EXPECT_EQ(failed.dump(), Json({{"code", c.code}, {"message", c.message}}).dump());
  }
}

}  // namespace
}  // namespace korvo_agent::hub
