// Tests of a person's queued lines without other devices: the outbox delivery's rules on a
// scripted sender, and sending a line to a person in and out of reach.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/session_view/line_send.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/person_test_support.h"

namespace korvo::gui::session_view {
namespace {

using namespace std::chrono_literals;
using chat_rows::PersonThread;
using testing::hex_id;
using testing::PersonFixture;

// A sender of queued lines that answers each text from a table (taken by default) and records
// the texts in the order they were sent.
struct ScriptedOutbox {
  // The sender reads this map without taking mu, so it is filled before a delivery starts and left
  // alone until the jobs have ended.
  std::map<std::string, TolkaError> refusals;
  std::mutex mu;
  std::vector<std::string> sent;  // guarded by mu
  // The returned function holds `this`, so the object must outlive every delivery that uses it.
  // The tests wait for the jobs before it goes out of scope.
  OutboxSend sender() {
    return [this](const Contact&, const Queued& queued) -> std::expected<void, TolkaError> {
      {
        std::scoped_lock lock(mu);
        sent.push_back(queued.text);
      }
      const auto refused = refusals.find(queued.text);
      if (refused != refusals.end()) return std::unexpected(refused->second);
      return {};
    };
  }
};

std::vector<std::string> outbox_texts(const PersonChat& chat, const std::string& id) {
  std::vector<std::string> out;
  for (const Queued& q : person_outbox(chat, id)) out.push_back(q.text);
  return out;
}

// One refusal table with what must follow from it: `tried` is each text handed to the sender, in
// order, `left` is what the store still holds afterwards, and `notice` is what the user sees.
struct DeliveryCase {
  const char* name;
  std::map<std::string, TolkaError> refusals;
  std::vector<std::string> tried;
  std::vector<std::string> left;
  std::optional<std::string> notice;
};

// The cases separate dropping a line from stopping the delivery. With "two" refused as too_long,
// "two" is settled with a notice and "three" still goes out, so nothing is left. With "two"
// unreachable the worker stops there: "one" is gone, "two" and "three" stay queued, and no notice
// is shown.
TEST(PersonDelivery, AnOutboxOfThreeUnderEachKindOfRefusal) {
  const std::vector<DeliveryCase> cases = {
      {"all taken", {}, {"one", "two", "three"}, {}, std::nullopt},
      {"the second refused for good",
       {{"two", TolkaError::Refused{"too_long", "That message is too long."}}},
       {"one", "two", "three"},
       {},
       "A message written while B was away was not taken: That message is too long."},
      {"the first refused as unauthorized",
       {{"one", TolkaError::Refused{"unauthorized", "Not a contact."}}},
       {"one"},
       {"one", "two", "three"},
       std::nullopt},
      {"the second out of reach",
       {{"two", TolkaError::Unreachable{"bbbbbbbb", "no answer"}}},
       {"one", "two"},
       {"two", "three"},
       std::nullopt},
  };
  for (const DeliveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps queued lines and notices of the case before out of this
    // one.
    PersonFixture f;
    f.add_person(hex_id('b'), "B");
    f.open(PersonThread{hex_id('b')});
    for (const char* text : {"one", "two", "three"}) {
      // The lines go straight into the store, so no delivery begins until all three are there and
      // their order is fixed.
      ASSERT_TRUE(f.stores.offline->queue_replying(hex_id('b'), hex_id('b'), text,
                                                   std::string("r-") + text, std::nullopt));
    }
    ScriptedOutbox outbox;
    outbox.refusals = c.refusals;
    f.chat->outbox_sender = [&] { return std::optional(outbox.sender()); };
    ASSERT_TRUE(spawn_contact_delivery(f.chat, *f.stores.contacts->contact(hex_id('b'))));
    // Once the jobs have ended no thread writes outbox.sent, which is why it can be read below
    // without its mutex.
    ASSERT_TRUE(jobs::wait_for_jobs_for_testing(60s));
    EXPECT_EQ(outbox.sent, c.tried);
    EXPECT_EQ(outbox_texts(*f.chat, hex_id('b')), c.left);
    EXPECT_EQ(f.snap()->notice, c.notice);
    // When the first line is refused as unauthorized, the loop ends before its own refresh. The
    // count of 3 then comes from the refresh that the worker makes after the loop.
    EXPECT_EQ(f.snap()->outbox.size(), c.left.size()) << "the open thread's outbox is fresh";
    EXPECT_TRUE(f.snap()->loaded) << "the thread was reloaded";
  }
}

// The first send is held open on a condition variable, so the second start surely meets a running
// delivery. One worker must then send both lines.
TEST(PersonDelivery, TwoDeliveriesStartedForOnePersonRunOneThread) {
  PersonFixture f;
  f.add_person(hex_id('b'), "B");
  const Contact b = *f.stores.contacts->contact(hex_id('b'));
  // An empty outbox is turned down before the person is entered in `delivering`. An entry made
  // here would block the real start further down.
  EXPECT_FALSE(spawn_contact_delivery(f.chat, b)) << "nothing queued";
  ASSERT_TRUE(f.stores.offline->queue_replying(b.id, b.id, "one", "r1", std::nullopt));
  ASSERT_TRUE(f.stores.offline->queue_replying(b.id, b.id, "two", "r2", std::nullopt));

  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  std::vector<std::string> sent;
  f.chat->outbox_sender = [&]() -> std::optional<OutboxSend> {
    return [&](const Contact&, const Queued& q) -> std::expected<void, TolkaError> {
      std::unique_lock lock(mu);
      sent.push_back(q.text);
      // The wait gives up mu while it sleeps, so the test thread can look at `sent` and set
      // `release`. For the second line `release` is already true and the wait returns at once.
      cv.wait(lock, [&] { return release; });
      return {};
    };
  };
  ASSERT_TRUE(spawn_contact_delivery(f.chat, b));
  // Seeing the first text recorded shows that the worker is inside the send, before the other
  // start is tried.
  ASSERT_TRUE(testing::eventually([&] {
    std::scoped_lock lock(mu);
    return !sent.empty();
  }));
  // "one" is settled only after its send returns, so the outbox is not empty here. The refusal
  // therefore comes from the entry in `delivering` and not from the check for an empty outbox.
  EXPECT_FALSE(spawn_contact_delivery(f.chat, b)) << "one delivery runs for B";
  {
    // The flag is set under mu so that the worker cannot miss it between testing the condition and
    // going to sleep.
    std::scoped_lock lock(mu);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_EQ(sent, (std::vector<std::string>{"one", "two"}));
  // The entry must be gone when the worker ends, or later deliveries to B would be turned down.
  std::scoped_lock lock(f.chat->delivery_mu);
  EXPECT_TRUE(f.chat->delivering.empty());
}

// The back-off is put into its stopped state before each of the two lines, and whether it is still
// stopped afterwards tells if the line woke the person.
TEST(PersonSend, ALineForAPersonOutOfReachIsQueuedWithoutATryAndWakesItOnce) {
  PersonFixture f;
  f.add_person(hex_id('b'), "B");
  f.open(PersonThread{hex_id('b')});
  {
    std::scoped_lock lock(f.state->mu);
    tolka_social::set_presence(*f.state, hex_id('b'), tolka_social::Presence::Unreachable);
    // Six failures in a row stop the back-off. The presence is set as well, because it is what
    // marks B as out of reach.
    for (int i = 0; i < 6; ++i)
      tolka_social::retry_for(*f.state, hex_id('b')).record_failure(f.clock->now());
  }
  spawn_send(f.chat, PersonThread{hex_id('b')}, "first", std::nullopt);
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_EQ(outbox_texts(*f.chat, hex_id('b')), std::vector<std::string>{"first"});
  // A line that was only queued counts as sent for the view, so the send ends normally and without
  // a notice.
  EXPECT_EQ(f.snap()->sent, 1u);
  EXPECT_FALSE(f.snap()->sending);
  EXPECT_EQ(f.snap()->notice, std::nullopt);
  EXPECT_EQ(f.snap()->outbox.size(), 1u);
  {
    std::scoped_lock lock(f.state->mu);
    EXPECT_FALSE(tolka_social::retry_for(*f.state, hex_id('b')).backoff.stopped) << "woken";
    // The first line's wake undid the stop, so the failures are recorded again to have a stopped
    // person for the second line.
    for (int i = 0; i < 6; ++i)
      tolka_social::retry_for(*f.state, hex_id('b')).record_failure(f.clock->now());
  }
  spawn_send(f.chat, PersonThread{hex_id('b')}, "second", std::nullopt);
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_EQ(outbox_texts(*f.chat, hex_id('b')), (std::vector<std::string>{"first", "second"}));
  std::scoped_lock lock(f.state->mu);
  EXPECT_TRUE(tolka_social::retry_for(*f.state, hex_id('b')).backoff.stopped)
      << "only the first line waiting wakes the person";
  // Queueing for a person known to be away must not bring up the local peer.
  for (const std::string& call : f.links->calls()) EXPECT_NE(call, "start_peer");
}

TEST(PersonSend, AQueuedLineGoesOutAtOnceToAReachablePersonAndWakesOneAway) {
  PersonFixture f;
  f.add_person(hex_id('b'), "B");
  f.add_person(hex_id('c'), "C");
  ScriptedOutbox outbox;
  f.chat->outbox_sender = [&] { return std::optional(outbox.sender()); };
  {
    // This scope has to end before the lines are queued, because queue_for_contact locks the same
    // mutex on this thread.
    std::scoped_lock lock(f.state->mu);
    tolka_social::set_presence(*f.state, hex_id('b'), tolka_social::Presence::Allowed);
    // C answers but does not allow this device, which counts as not reachable: only Allowed leads
    // to a delivery.
    tolka_social::set_presence(*f.state, hex_id('c'), tolka_social::Presence::NotAllowed);
    tolka_social::retry_for(*f.state, hex_id('c')).backoff.stopped = true;
  }
  queue_for_contact(f.chat, *f.stores.contacts->contact(hex_id('b')), "to b", std::nullopt, false);
  // B's line was queued with wake false and goes out because B is reachable. C's line needs wake
  // true, since its only effect is through the revival.
  queue_for_contact(f.chat, *f.stores.contacts->contact(hex_id('c')), "to c", std::nullopt, true);
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_EQ(outbox.sent, std::vector<std::string>{"to b"});
  EXPECT_TRUE(person_outbox(*f.chat, hex_id('b')).empty());
  EXPECT_EQ(outbox_texts(*f.chat, hex_id('c')), std::vector<std::string>{"to c"});
  std::scoped_lock lock(f.state->mu);
  EXPECT_FALSE(tolka_social::retry_for(*f.state, hex_id('c')).backoff.stopped) << "woken";
}

// No job can start here, so there is nothing to wait for: the send must clear `sending` and set
// the notice before it returns. Otherwise the view would stay in the sending state.
TEST(PersonSend, ARefusedThreadEndsTheSendWithItsNotice) {
  PersonFixture f;
  jobs::RefuseThreadsForTesting refuse;
  spawn_send(f.chat, PersonThread{hex_id('b')}, "hi", std::nullopt);
  EXPECT_FALSE(f.snap()->sending);
  EXPECT_EQ(f.snap()->notice, "failed to spawn thread");
}

}  // namespace
}  // namespace korvo::gui::session_view
