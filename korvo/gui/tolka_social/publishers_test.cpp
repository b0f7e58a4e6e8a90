/*
 * Drives the publishers against real SocialState objects and reads back what a window would see
 * through snapshot(). Publishers that expect the mutex to be held are called under a scoped_lock
 * on state.mu; the others are called without it. Beyond field values, the tests compare snapshot
 * pointers to tell whether anything was published, run a reader thread beside a writer, and use an
 * offline store in a temporary directory to check what the outbox shows.
 */
#include "korvo/gui/tolka_social/publishers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/tolka_social/error_text.h"
#include "korvo/gui/tolka_social/social_agents.h"
#include "korvo/gui/tolka_social/social_test_links.h"
#include "korvo_client/tolka/offline.h"
#include "korvo_client/tolka/store_test_support.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_social {
namespace {

using korvo_client::tolka::TolkaError;
using Text = std::optional<std::string>;

// Each row runs on a new state, so no text left by one case can satisfy another. The three
// projections pick which of the snapshot's message fields a row is about.
TEST(Publishers, EachSetsItsFieldToItsText) {
  const TolkaError refused = TolkaError::Refused{"unauthorized", "no"};
  const TolkaError other = TolkaError::Message{"the line was too long"};
  // The expected text comes from the same function the publisher uses, since this refusal code has
  // a sentence of its own; the wording is checked in the last test. The plain message in `other`
  // is expected unchanged.
  const std::string unauthorized = tolka_error_text(refused);
  const auto notice = [](const SocialSnapshot& s) { return s.notice; };
  const auto panel = [](const SocialSnapshot& s) { return s.panel_notice; };
  const auto start = [](const SocialSnapshot& s) { return s.start_error; };
  const struct {
    const char* name;
    std::function<void(SocialState&)> publish;
    std::function<Text(const SocialSnapshot&)> field;
    Text text;
  } kCases[] = {
      {"a sent line with a note", [](SocialState& s) { finish_send(s, "queued for later", {}); },
       notice, "queued for later"},
      {"a sent line without one", [](SocialState& s) { finish_send(s, std::nullopt, {}); }, notice,
       std::nullopt},
      {"a refused line",
       [&](SocialState& s) { finish_send(s, "x", std::unexpected(refused)); }, notice,
       unauthorized},
      {"a full queue", [](SocialState& s) { finish_queue(s, false); }, notice,
       "Too many messages are waiting for them to come back"},
      {"a person's delivery",
       [](SocialState& s) { finish_contact_delivery(s, "Ann", "gone"); }, notice,
       "A message written while Ann was away was not taken: gone"},
      {"an agent's delivery",
       [](SocialState& s) {
         // finish_delivery works on a state that is already locked. The lock ends with the lambda,
         // before the loop reads the snapshot.
         std::scoped_lock lock(s.mu);
         finish_delivery(s, "gone");
       },
       notice, "A message written while it was away was not taken: gone"},
      {"a member change that missed some",
       [](SocialState& s) { finish_member_change(s, Text("Bo did not get it")); }, notice,
       "Bo did not get it"},
      {"a member change that reached all",
       [](SocialState& s) { finish_member_change(s, Text()); }, notice, std::nullopt},
      {"a failed member change",
       [&](SocialState& s) { finish_member_change(s, std::unexpected(other)); }, notice,
       "the line was too long"},
      {"a failed announcement", [&](SocialState& s) { finish_say(s, other); }, notice,
       "the line was too long"},
      {"an unsaved contact",
       [](SocialState& s) { finish_add_contact(s, std::string("disk full")); }, panel,
       "Could not save the contact: disk full"},
      {"an agent added as a person", [](SocialState& s) { note_agent_not_person(s); }, panel,
       "That is a tolka agent, not a person. On its machine, run: npm run connect -- "
       "--device-id <your device ID>"},
      {"a bad identity key",
       [](SocialState& s) { note_node_start_failure(s, StartError::key("31 bytes")); }, start,
       "could not use the identity key: 31 bytes"},
      {"a bad relay",
       [](SocialState& s) { note_node_start_failure(s, StartError::relay("ftp://x")); }, start,
       "invalid relay `ftp://x`"},
      {"a peer that did not start",
       [](SocialState& s) { note_start_failure(s, TolkaError::Start{"port taken"}); }, start,
       "port taken"},
      {"a failed agent send",
       [](SocialState& s) {
         std::scoped_lock lock(s.mu);
         finish_agent_send(s, std::unexpected(std::string("offline")));
       },
       notice, "offline"},
      {"a failed abort",
       [](SocialState& s) {
         std::scoped_lock lock(s.mu);
         finish_abort(s, std::unexpected(std::string("not running")));
       },
       notice, "not running"},
  };
  for (const auto& c : kCases) {
    SocialState state;
    c.publish(state);
    EXPECT_EQ(c.field(*snapshot(state)), c.text) << c.name;
  }
}

// Comparing the shared pointers compares addresses, so equality means that no new snapshot was put
// in place, not merely that the contents match.
TEST(Publishers, AnUnchangedCopyKeepsThePointerAndCountersMoveOnlyOnSuccess) {
  SocialState state;
  begin_send(state);
  const auto sending = snapshot(state);
  const auto generation = state.generation;
  begin_send(state);  // already sending, no notice: nothing to show
  EXPECT_EQ(snapshot(state), sending);
  EXPECT_EQ(state.generation, generation);

  // The failed queueing ends the send without counting it and leaves the full-queue notice behind,
  // which gives the next finish_send something to clear.
  finish_queue(state, false);
  EXPECT_EQ(snapshot(state)->sent, 0u) << "the composer keeps the typed text";
  EXPECT_FALSE(snapshot(state)->sending);
  // With no note, the success raises `sent` from 0 to 1 and resets the notice left by the failed
  // queueing.
  finish_send(state, std::nullopt, {});
  EXPECT_EQ(snapshot(state)->sent, 1u);
  EXPECT_EQ(snapshot(state)->notice, std::nullopt);

  // The failure leaves a panel notice and no count; the two successes after it bring panel_done to
  // 2 and clear the notice.
  finish_add_contact(state, std::string("x"));
  finish_add_contact(state, std::nullopt);
  finish_create_channel(state);
  EXPECT_EQ(snapshot(state)->panel_done, 2u);
  EXPECT_EQ(snapshot(state)->panel_notice, std::nullopt);
}

// The marks of all threads share one list, so this follows its size as well as what the open
// thread shows: three marks go in, and each finished answer removes one.
TEST(Publishers, AnswerMarksShowOnlyInTheirOpenThreadAndAFailureOnlyThere) {
  SocialState state;
  publish(state, [](SocialSnapshot& s) { s.open = chat_rows::ChannelThread{"c1"}; });
  mark_answering(state, "#c1", "helper");
  mark_answering(state, "#c2", "other");
  mark_answering(state, "#c1", "helper");
  // Both "helper" marks are expected: two answers by one agent in one thread are not merged.
  EXPECT_EQ(answering_here(*snapshot(state)), (std::vector<std::string>{"helper", "helper"}));

  // The mark of "#c2" goes even though its error is not shown, because "#c1" is the open thread;
  // the list shrinks from three to two.
  finish_answer(state, "#c2", "other", std::unexpected(std::string("no answer")));
  EXPECT_EQ(snapshot(state)->notice, std::nullopt) << "not the open thread";
  EXPECT_EQ(snapshot(state)->answering.size(), 2u);
  finish_answer(state, "#c1", "helper", std::unexpected(std::string("no answer")));
  EXPECT_EQ(snapshot(state)->notice, "no answer");
  EXPECT_EQ(snapshot(state)->answering.size(), 1u) << "the first equal mark only";

  // One "#c1" mark is still in the list here, so the empty result comes from the change of thread
  // and not from an empty list.
  publish(state, [](SocialSnapshot& s) { s.open = chat_rows::AgentThread{"a", "c"}; });
  EXPECT_TRUE(answering_here(*snapshot(state)).empty());
}

TEST(Publishers, QueueingAndDeliveryReloadTheOpenThreadsOutbox) {
  korvo_testing::TempDir dir;
  auto offline = korvo_client::tolka::offline::Offline::open(
      korvo_client::tolka::store_test::open_db(dir.path()), dir.path());
  SocialState state;
  // Without a store, open_outbox returns nothing and the checks below could not see the queued
  // message.
  state.offline = offline;
  publish(state, [](SocialSnapshot& s) { s.open = chat_rows::PersonThread{"ann"}; });
  ASSERT_TRUE(offline->queue_replying("ann", "ann", "hello", "r1", std::nullopt));
  // The same peer but another conversation: the store's outbox for "ann" covers it, and
  // open_outbox has to filter it out.
  ASSERT_TRUE(offline->queue_replying("ann", "elsewhere", "not here", "r2", std::nullopt));

  begin_send(state);
  finish_queue(state, true);
  auto s = snapshot(state);
  ASSERT_EQ(s->outbox.size(), 1u);
  EXPECT_EQ(s->outbox[0].text, "hello");
  EXPECT_EQ(s->sent, 1u);

  // Settling changes only the store. The snapshot keeps showing "hello" until refresh_outbox reads
  // the store again; "r2" is still queued then, but stays hidden as part of the other
  // conversation.
  ASSERT_TRUE(offline->settle("ann", "r1"));
  refresh_outbox(state);
  EXPECT_TRUE(snapshot(state)->outbox.empty());
}

// The two counters are raised in the same lambda and start equal, so any snapshot in which they
// differ would be a half-made change.
TEST(Publishers, AReaderNeverSeesHalfOfAChangeMadeOnOneCopy) {
  SocialState state;
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      // The reader holds its own pointer while comparing, so both counters come from one snapshot
      // even if the writer publishes meanwhile.
      auto s = snapshot(state);
      if (s->sent != s->panel_done) torn.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    publish(state, [](SocialSnapshot& s) {
      ++s.sent;
      ++s.panel_done;
    });
  }
  // Must come before the join, because the reader loops until it sees the flag.
  done = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(snapshot(state)->sent, 2000u);
}

// Both bytes of the last case, ff and fe, can never occur in UTF-8, so that name has to fall back
// just like an empty or unset one.
TEST(Publishers, PeerStartAndIdentityNameTheUser) {
  const struct {
    const char* name;
    std::optional<std::string> user;
    std::string own_name;
  } kCases[] = {
      {"set", "ann", "ann"}, {"empty", "", "korvo"}, {"unset", std::nullopt, "korvo"},
      {"not UTF-8", "\xff\xfe", "korvo"}};
  for (const auto& c : kCases) {
    // Set before note_peer_started, which looks the user name up when it is called.
    korvo_testing::ScopedEnv env({{"USER", c.user}});
    SocialState state;
    // Plants an error so that the later check shows it being cleared, not just never set.
    note_start_failure(state, TolkaError::Start{"earlier"});
    note_peer_started(state, "dev1");
    auto s = snapshot(state);
    EXPECT_TRUE(s->peer_running) << c.name;
    EXPECT_EQ(s->device_id, "dev1") << c.name;
    EXPECT_EQ(s->start_error, std::nullopt) << c.name;
    EXPECT_EQ(s->own_name, c.own_name) << c.name;
  }
}

TEST(Publishers, MergePollReplacesRowsAndAliasesAndTakesThePeerOnlyWhileItRuns) {
  SocialState state;
  add_agent(state, "a1", "a1");
  add_agent(state, "a2", "a2");
  publish(state, [](SocialSnapshot& s) {
    // The directory rows below name only "a1", so this alias has to disappear in the merge.
    s.agents[1].alias = "old";
    s.device_id = "mine";
  });
  // Taken only after the publish above, which locks the mutex itself, and held to the end because
  // merge_poll and the direct reads of state.snapshot need it.
  std::scoped_lock lock(state.mu);
  PollRows rows;
  chat_rows::ContactRow ann;
  ann.contact.id = "p1";
  ann.unread = 2;
  rows.contacts.push_back(ann);
  rows.agent_names = {{"a1", "Builder"}};
  rows.peer_running = false;
  // Contradicts peer_running on purpose: if the merge copied it regardless, `online` would turn
  // true.
  rows.peer_online = true;
  merge_poll(state, rows);
  // Taken after the merge, which replaces the pointer; nothing is published later, so the
  // reference stays valid.
  const auto& s = *state.snapshot;
  ASSERT_EQ(s.contacts.size(), 1u);
  EXPECT_EQ(s.contacts[0].unread, 2u);
  EXPECT_EQ(s.agents[0].alias, "Builder");
  EXPECT_EQ(s.agents[1].alias, "") << "no directory name: empty";
  EXPECT_EQ(display_name(s.agents[0]), "Builder");
  EXPECT_FALSE(s.online) << "the peer's switch only counts while it runs";
  EXPECT_EQ(s.device_id, "mine");
}

// The refusal's code picks the sentence. For the two known codes the peer's own text "x" is
// dropped; "busy" has no sentence, so its text comes through.
TEST(TolkaErrorText, TwoRefusalsGetTheirSentencesAnythingElseItsDisplay) {
  EXPECT_EQ(tolka_error_text(TolkaError::Refused{"unauthorized", "x"}),
            "They have not added this device as a contact yet, so their korvo does not take "
            "your messages. Send them your device ID from the Tolka tab.");
  EXPECT_EQ(tolka_error_text(TolkaError::Refused{"unknown_method", "x"}),
            "That device is a tolka agent, not a person. Remove it from Contacts and connect to "
            "it from the Tolka tab to talk to it.");
  EXPECT_EQ(tolka_error_text(TolkaError::Refused{"busy", "It is busy"}), "It is busy");
}

}  // namespace
}  // namespace korvo::gui::tolka_social
