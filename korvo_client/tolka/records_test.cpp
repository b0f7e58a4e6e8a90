// Tests of the peer and work-board records: their defaults, refusals and written forms (the
// conversation records, the quote and the round trips are in transcript_records_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo_client/json.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/record_test_support.h"
#include "korvo_client/tolka/work.h"

namespace korvo_client::tolka {
namespace {

// Name, version and api are enough for a health record, and leaving out api refuses it. The kind
// then defaults to `Daemon`, while this client's own answer states `korvo`.
TEST(TolkaHealth, DefaultsAndTheClientsOwnAnswer) {
  auto h = from_peer<Health>(R"({"name":"tolka","version":"x","api":3})");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->kind, NodeKind::Daemon);
  EXPECT_FALSE(h->allowed);
  EXPECT_FALSE(h->nickname);
  EXPECT_FALSE(from_peer<Health>(R"({"name":"tolka","version":"x"})"));

  EXPECT_EQ(write_text(Health::own("0.4.0", true, "Ann")),
            R"({"name":"tolka","kind":"korvo","version":"0.4.0","api":3,"allowed":true,)"
            R"("nickname":"Ann"})");
  // A false flag and an empty nickname are easily confused with absent ones; the record must still
  // come back equal.
  expect_round_trip(Health::own("v", false, ""));
}

// `About` and `Ack` can do without any key, while a list record must carry its list, so a missing
// list is not read as an empty one.
TEST(TolkaAbout, EmptyObjectReadsAsAboutAndAckButNotAsLists) {
  auto about = from_peer<About>("{}");
  ASSERT_TRUE(about);
  EXPECT_EQ(*about, About{});
  EXPECT_TRUE(from_peer<Ack>("{}"));
  EXPECT_FALSE(from_peer<Agents>("{}"));
  EXPECT_FALSE(from_peer<Sessions>("{}"));
}

// An empty object is a detail with nothing filled in, but a reference needs its provider and model
// id. Having no model is expressed as null instead.
TEST(TolkaModels, EmptyModelObjectReadsAsDetailButNotAsRef) {
  auto about = from_peer<About>(R"({"model":{}})");
  ASSERT_TRUE(about);
  EXPECT_EQ(about->model, ModelDetail{});
  EXPECT_FALSE(from_peer<Agents>(
      R"({"agents":[{"id":"a","name":"A","role":"primary","status":"idle","model":{}}]})"));
  auto agents = from_peer<Agents>(
      R"({"agents":[{"id":"a","name":"A","role":"primary","status":"working","model":null}]})");
  ASSERT_TRUE(agents);
  EXPECT_FALSE(agents->agents.at(0).model);
  EXPECT_EQ(agents->agents.at(0).status, Activity::Working);
}

// `sessions` is an unknown key to a session, so the first refusal comes from the keys the object
// lacks.
TEST(TolkaSessions, ASessionsObjectIsNotOneSession) {
  EXPECT_FALSE(from_peer<Session>(R"({"sessions":[]})"));
  EXPECT_FALSE(from_peer<Session>(R"({"id":"s","title":"t","status":null})"));
}

TEST(TolkaWork, DefaultsAndRefusals) {
  auto board = from_peer<WorkBoard>("{}");
  ASSERT_TRUE(board);
  EXPECT_TRUE(board->open.empty());
  EXPECT_FALSE(from_peer<Routines>("{}"));

  auto item = from_peer<WorkItem>(R"({"id":7,"title":"t","state":"blocked"})");
  ASSERT_TRUE(item);
  EXPECT_EQ(*item, (WorkItem{7, "t", "blocked", "", "", "", 0}));
  // Id, title and state fill the first three places and are all needed, so three values suffice
  // and two do not.
  EXPECT_TRUE(from_peer<WorkItem>(R"([1,"t","open"])"));
  EXPECT_FALSE(from_peer<WorkItem>(R"([1,"t"])"));

  // Each board has one bad element in a list that could itself be left out: the default covers a
  // missing list, not a faulty element.
  const std::string_view kRefused[] = {
      R"({"open":[{"id":1,"title":"t"}]})",                // no state
      R"({"open":[{"id":"7","title":"t","state":"s"}]})",  // id as text
      R"({"closed":[{"id":1,"title":"t","closedAt":-1}]})",
  };
  for (auto text : kRefused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(from_peer<WorkBoard>(text));
  }
  auto closed = from_peer<ClosedWork>(R"({"id":1,"title":"t"})");
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->closed_at, 0u);

  // `nextRunAt` is null and `lastRunAt` is absent, and both read as no time.
  auto routine = from_peer<Routine>(R"({"id":2,"name":"n","schedule":"daily","nextRunAt":null})");
  ASSERT_TRUE(routine);
  EXPECT_FALSE(routine->next_run_at);
  EXPECT_FALSE(routine->last_run_at);
  EXPECT_FALSE(from_peer<Routine>(R"({"id":2.0,"name":"n","schedule":"s"})"));
  EXPECT_FALSE(from_peer<Routine>(R"({"id":2,"name":"n","schedule":"s","paused":"yes"})"));
  EXPECT_FALSE(from_peer<Routine>(R"({"id":2,"name":"n","schedule":"s","paused":null})"));
}

}  // namespace
}  // namespace korvo_client::tolka
