// Tests of the person side without other devices: request IDs, the missed-members notice, the
// labels of stored lines, the revive and sweep rules of the back-off, the local operations'
// texts, closing and loading the open thread. The queued lines' delivery: person_outbox_test.cpp.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/session_view/channel_ops.h"
#include "korvo/gui/session_view/contact_ops.h"
#include "korvo/gui/session_view/line_send.h"
#include "korvo/gui/session_view/person_reach.h"
#include "korvo/gui/session_view/person_test_support.h"
#include "korvo/gui/session_view/request_id.h"
#include "korvo/gui/session_view/thread_lines.h"
#include "korvo/gui/tolka_social/member_list.h"
#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/node/identity.h"

namespace korvo::gui::session_view {
namespace {

using namespace std::chrono_literals;
using chat_rows::ChannelThread;
using chat_rows::NoThread;
using chat_rows::PersonThread;
using korvo_client::tolka::ItemRole;
using testing::hex_id;
using testing::PersonFixture;

// The value is 3 * 2^64 + 7 = 55340232221128654855. Cut to 64 bits it would print as 7, so the
// expected text shows that the time keeps its full width.
TEST(PersonRequestIds, TimeAndCounterInDecimalAndEveryNewOneDiffers) {
  const unsigned __int128 past_64_bits = (static_cast<unsigned __int128>(3) << 64) + 7;
  EXPECT_EQ(request_id_of(0, 0), "korvo-0-0");
  EXPECT_EQ(request_id_of(past_64_bits, 42), "korvo-55340232221128654855-42");
  const std::string first = new_request_id();
  const std::string second = new_request_id();
  EXPECT_NE(first, second);
  // The leading 1 rules out a time part of zero in a freshly made ID.
  EXPECT_TRUE(first.starts_with("korvo-1")) << first;
}

// Only the names reach the text, not the reason each member was missed. nullopt for an empty list
// means that there is no notice to show.
TEST(PersonMemberListText, NoneForNobodyElseTheNamesJoined) {
  using Missed = std::vector<std::pair<std::string, TolkaError>>;
  const TolkaError away = TolkaError::Unreachable{"0a1b2c3d", "no answer"};
  EXPECT_EQ(tolka_social::member_list_text(Missed{}), std::nullopt);
  EXPECT_EQ(tolka_social::member_list_text(Missed{{"B", away}}), "Not delivered to B.");
  EXPECT_EQ(tolka_social::member_list_text(Missed{{"B", away}, {"C", away}}),
            "Not delivered to B, C.");
}

// One stored line seen from one open thread, with the two names derived from it. They can differ,
// because line_row is told which thread is open and mention_author is not.
struct LabelCase {
  const char* name;
  tolka_social::OpenThread open;
  bool mine;
  std::optional<std::string> who;
  std::optional<std::string> agent;
  std::optional<std::string> speaker;  // line_row's
  std::string author;                  // mention_author's
};

// The directory knows only B, so C and D stand for senders without a contact and appear as the
// first eight characters of their IDs. A line in a person's thread has no `who`: line_row takes
// the name from the thread, giving "B/bot", while mention_author has nothing to go by and says
// "someone". An own line in an agent's name is plain "bot", without a prefix.
TEST(PersonLineLabels, OwnOthersAndUnknownSendersInChannelsAndPersonThreads) {
  testing::FakeDirectory directory;
  directory.people = {testing::person(hex_id('b'), "B")};
  const ChannelThread channel{"c1"};
  const PersonThread with_b{hex_id('b')};
  const PersonThread removed{hex_id('d')};
  const std::vector<LabelCase> cases = {
      {"own line", channel, true, std::nullopt, std::nullopt, std::nullopt, "ann"},
      {"own line in an agent's name", channel, true, std::nullopt, "bot", "bot", "bot"},
      {"a member's line", channel, false, hex_id('b'), std::nullopt, "B", "B"},
      {"a member's line in an agent's name", channel, false, hex_id('b'), "bot", "B/bot", "B/bot"},
      {"an unknown member's line", channel, false, hex_id('c'), std::nullopt, "cccccccc",
       "cccccccc"},
      {"a channel line without sender", channel, false, std::nullopt, std::nullopt, std::nullopt,
       "someone"},
      {"a channel line in an agent's name without sender", channel, false, std::nullopt, "bot",
       "someone/bot", "someone"},
      {"the person's line", with_b, false, std::nullopt, std::nullopt, std::nullopt, "someone"},
      {"the person's line in an agent's name", with_b, false, std::nullopt, "bot", "B/bot",
       "someone"},
      // Never the agent's name alone: that would read as an agent of this device.
      {"a removed contact's line in an agent's name", removed, false, std::nullopt, "bot",
       "dddddddd/bot", "someone"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    Line line;
    line.id = 7;
    line.at = 1700000000;
    line.text = "hello";
    line.mine = c.mine;
    line.who = c.who;
    line.agent = c.agent;
    line.reply = korvo_client::tolka::Quote{"B", "earlier"};
    const TranscriptItem item = line_row(directory, c.open, line);
    EXPECT_EQ(item.speaker, c.speaker);
    // The role follows `mine` alone. An agent's name on the line does not change it.
    EXPECT_EQ(item.role, c.mine ? ItemRole::User : ItemRole::Peer);
    EXPECT_EQ(item.id, 7u);
    EXPECT_EQ(item.at, 1700000000u);
    EXPECT_EQ(item.text, "hello");
    EXPECT_EQ(item.reply, line.reply);
    EXPECT_EQ(mention_author("ann", directory, line), c.author);
  }
}

// Reviving takes one failure off the count instead of clearing it: 6 becomes 5, and the next
// failure makes 6 and stops the person again. A person that stays away thus gets one more try for
// each revival, not six.
TEST(PersonRetry, ARevivedPersonThatHadStoppedStopsAgainAfterOneMoreFailure) {
  const tolka_social::Instant now{std::chrono::hours(1)};
  tolka_social::ContactRetry retry;
  for (int i = 0; i < 6; ++i) retry.record_failure(now);
  ASSERT_TRUE(retry.backoff.stopped);
  retry.recheck_at = now;
  retry.revive();
  EXPECT_FALSE(retry.backoff.stopped);
  // With no retry time and no recheck time left, nothing holds back the next check.
  EXPECT_EQ(retry.backoff.retry_at, std::nullopt);
  EXPECT_EQ(retry.recheck_at, std::nullopt);
  EXPECT_EQ(retry.backoff.failures, 5u);
  retry.record_failure(now);
  EXPECT_TRUE(retry.backoff.stopped);
}

// The limit is tested on both sides: a failure exactly 120 s old is revived, one 119 s old is not.
// The recheck times lie 60 s ahead in all records, so they can only be empty afterwards if the
// sweep cleared them.
TEST(PersonRetry, TheActivationSweepUnstopsOnlyFailuresAtLeast120sOldAndClearsEveryRecheck) {
  tolka_social::SocialState state;
  const tolka_social::Instant now{std::chrono::hours(1)};
  // Builds a stopped record with six failures. Passing nullopt gives one that is stopped without a
  // recorded failure time, which the sweep must treat as old enough.
  const auto stopped_at = [&](std::optional<tolka_social::Instant> last) {
    tolka_social::ContactRetry retry;
    retry.backoff.stopped = true;
    retry.backoff.failures = 6;
    retry.backoff.last_failure = last;
    retry.recheck_at = now + 60s;
    return retry;
  };
  state.retry["old"] = stopped_at(now - 120s);
  state.retry["young"] = stopped_at(now - 119s);
  state.retry["never"] = stopped_at(std::nullopt);
  // This person is not stopped at all and has only a recheck time. It shows that the clearing does
  // not depend on a revival.
  state.retry["reachable"].recheck_at = now + 60s;

  revive_stopped(state, now);
  EXPECT_FALSE(state.retry["old"].backoff.stopped);
  EXPECT_EQ(state.retry["old"].backoff.failures, 5u);
  EXPECT_TRUE(state.retry["young"].backoff.stopped);
  EXPECT_FALSE(state.retry["never"].backoff.stopped);
  for (const auto& [id, retry] : state.retry) {
    EXPECT_EQ(retry.recheck_at, std::nullopt) << id;
  }
}

// The channel name is judged after blanks and leading # signs are taken away, so "  ##  " counts
// as empty. The second half shows that the own ID is recognised only once the snapshot holds it.
TEST(PersonOperations, TheLocalOperationsTexts) {
  PersonFixture f;
  EXPECT_EQ(create_channel(*f.chat, "  ##  ", {}),
            std::unexpected(std::string("Name the channel.")));
  EXPECT_EQ(create_channel(*f.chat, " \t ", {}), std::unexpected(std::string("Name the channel.")));
  EXPECT_TRUE(f.stores.channels->list().empty());
  EXPECT_EQ(create_channel(*f.chat, "#ops", {}), (std::expected<void, std::string>{}));
  ASSERT_EQ(f.stores.channels->list().size(), 1u);
  // Two refused names and one created channel give a count of 1, so only the success counts as
  // done.
  EXPECT_EQ(f.snap()->panel_done, 1u);

  EXPECT_TRUE(submit_tolka_input(f.chat, "not a device", "X").has_value());
  const auto own = korvo_client::tolka::node::device_id(f.dir.path() / "tolka");
  ASSERT_TRUE(own.has_value());
  // The snapshot has no device ID yet, so the own ID passes as any other and ends up in the
  // contacts.
  EXPECT_EQ(submit_tolka_input(f.chat, *own, "me"), std::nullopt) << "before the own ID is known";
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  ASSERT_EQ(f.stores.contacts->contacts().size(), 1u);
  // The contact added by the first attempt is removed, so that the empty list at the end speaks
  // for the second attempt alone.
  ASSERT_TRUE(f.stores.contacts->remove(*own));
  tolka_social::publish(*f.state, [&](auto& s) { s.device_id = *own; });
  EXPECT_EQ(submit_tolka_input(f.chat, *own, "me"), "That is this device's own ID.");
  // The refusal was already returned. Waiting here makes sure that no job adds the contact
  // afterwards.
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(60s));
  EXPECT_TRUE(f.stores.contacts->contacts().empty());
}

TEST(PersonOperations, LeavingTheOpenChannelOrRemovingTheOpenPersonLeavesNoThreadOpen) {
  PersonFixture f;
  ASSERT_TRUE(create_channel(*f.chat, "ops", {}));
  const std::string channel = f.stores.channels->list().front().id;
  // A stored line gives the channel a history, without which the check for an empty one after
  // leaving would prove nothing. Channel threads are keyed by "#" and the channel ID, person
  // threads by the bare device ID.
  ASSERT_TRUE(f.stores.chats->add_replying("#" + channel, "hi", true, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt));
  f.add_person(hex_id('b'), "B");
  f.add_person(hex_id('c'), "C");
  ASSERT_TRUE(f.stores.offline->queue_replying(hex_id('b'), hex_id('b'), "x", "r", std::nullopt));

  f.open(ChannelThread{channel});
  leave_channel(*f.chat, channel);
  EXPECT_EQ(f.snap()->open, tolka_social::OpenThread(NoThread{}));
  EXPECT_TRUE(f.stores.channels->list().empty());
  EXPECT_TRUE(f.stores.chats->lines("#" + channel).empty());

  f.open(PersonThread{hex_id('b')});
  // Removing someone else must leave the open thread alone, so C goes first while B's thread is
  // open.
  remove_contact(*f.chat, hex_id('c'));
  EXPECT_EQ(f.snap()->open, tolka_social::OpenThread(PersonThread{hex_id('b')})) << "not C's";
  remove_contact(*f.chat, hex_id('b'));
  EXPECT_EQ(f.snap()->open, tolka_social::OpenThread(NoThread{}));
  EXPECT_TRUE(f.stores.contacts->contacts().empty());
  // The line queued for B goes away with the contact and cannot be delivered if B is added again
  // later.
  EXPECT_TRUE(person_outbox(*f.chat, hex_id('b')).empty());
}

// Views whose line builder runs `meanwhile` before the first line it builds.
class InterruptingViews final : public testing::RecordingViews {
 public:
  // Mutable because thread_line is const and has to empty it.
  mutable std::function<void()> meanwhile;  // run once, by the first line built
  TranscriptItem thread_line(const ContactBook& d, std::string_view thread,
                             const Line& line) const override {
    // The function is moved out and the member emptied before the call, so it cannot run a second
    // time, even if the call leads to another line being built.
    if (meanwhile) std::exchange(meanwhile, {})();
    return line_row(d, open_of_key(thread), line);
  }
};

// load_thread runs here on the test's own thread. The hook opens C's thread while B's line is
// being built, which is the moment when a user could switch threads during a load.
TEST(PersonThreadLoad, PublishesTheOpenThreadMarkedReadUnlessAnotherOpenedMeanwhile) {
  PersonFixture f;
  f.add_person(hex_id('b'), "B");
  ASSERT_TRUE(f.stores.chats->add_replying(hex_id('b'), "hi", false, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt));
  auto views = std::make_shared<InterruptingViews>();
  // The chat shares its jobs as const, so a copy is changed and put in place of the whole object.
  ChatJobs jobs = *f.chat->jobs;
  jobs.views = views;
  f.chat->jobs = std::make_shared<const ChatJobs>(std::move(jobs));

  f.open(PersonThread{hex_id('b')});
  views->meanwhile = [&] { f.open(PersonThread{hex_id('c')}); };
  load_thread(*f.chat);
  // B's lines must not appear under C's thread, so the finished load is thrown away and C's thread
  // still counts as not loaded.
  EXPECT_FALSE(f.snap()->loaded);
  EXPECT_TRUE(f.snap()->lines.empty());

  f.open(PersonThread{hex_id('b')});
  // The hook was used up by the first load, so nothing interferes and the same line is published.
  load_thread(*f.chat);
  ASSERT_EQ(f.snap()->lines.size(), 1u);
  EXPECT_EQ(f.snap()->lines[0].text, "hi");
  // The stored line came from B and was unread until this load.
  EXPECT_EQ(f.stores.chats->unread(hex_id('b')), 0u);
}

}  // namespace
}  // namespace korvo::gui::session_view
