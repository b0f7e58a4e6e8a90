/*
 * Runs the list operations on in-memory fakes and hand-made records, with time passed in as plain
 * instants so that no clock is read. The presence cases form a table in which a row states its map
 * entries and the expected verdict, and the loop builds both maps anew for each row. The other
 * operations differ in result type, so their cases flatten the result into a list of strings,
 * which lets one loop compare them. SCOPED_TRACE puts the case's name into a failure message,
 * since the failing line is the same for a whole table.
 */
#include "korvo/gui/session_view/chat_lists.h"

#include <gtest/gtest.h>

#include <functional>

#include "korvo/gui/session_view/chat_test_fakes.h"

namespace korvo::gui::session_view {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using testing::person;
using tolka_social::ContactRetry;
using tolka_social::Instant;
using tolka_social::Presence;

// The defaults give a line from someone else with neither sender nor agent, which is the case
// where a summary's author stays empty. The remaining fields of Line keep their own defaults.
Line chat_line_of(std::string text, std::uint64_t at, bool mine = false,
                  std::optional<std::string> who = std::nullopt,
                  std::optional<std::string> agent = std::nullopt) {
  Line l;
  l.text = std::move(text);
  l.at = at;
  l.mine = mine;
  l.who = std::move(who);
  l.agent = std::move(agent);
  return l;
}

// Both limits are inclusive: with a next check at t + 30 s the contact is left out at t + 29 s and
// picked at t + 30 s. The last three rows pin the comparison to the whole instant: t + 31 s + 1 ns
// is past t + 30 s + 500 ns although its nanosecond part is smaller.
TEST(ContactsDue, PicksByActivityRecordPresenceAndInstants) {
  const Instant t{std::chrono::hours(2)};
  // Sets no time at all, so only the stopped flag can keep the contact out, even 9999 s later.
  const auto stopped = [] {
    ContactRetry r;
    r.backoff.stopped = true;
    return r;
  }();
  // Leaves recheck_at unset, so the next check's time alone decides the row.
  const auto next_check = [](Instant at) {
    ContactRetry r;
    r.backoff.failures = 1;
    r.backoff.retry_at = at;
    return r;
  };
  // The reverse of next_check: the back-off part stays at its defaults. Paired with Unreachable it
  // must have no effect, so the row with a recheck at t + 100 s is due at t already.
  const auto rechecked = [](Instant at) {
    ContactRetry r;
    r.recheck_at = at;
    return r;
  };
  // An empty presence or retry means that the map has no entry for the contact, which is a
  // different input from an entry holding default values.
  const struct {
    const char* name;
    bool active;
    std::optional<Presence> presence;
    std::optional<ContactRetry> retry;
    Instant now;
    bool due;
  } kCases[] = {
      {"inactive: nobody", false, std::nullopt, std::nullopt, t, false},
      {"no record: due", true, std::nullopt, std::nullopt, t, true},
      {"gave up: never due", true, Presence::Unreachable, stopped, t + seconds(9999), false},
      {"allowed within 120 s of its success", true, Presence::Allowed, rechecked(t + seconds(120)),
       t + seconds(119), false},
      {"allowed after it", true, Presence::Allowed, rechecked(t + seconds(120)), t + seconds(120),
       true},
      {"not allowed within 120 s", true, Presence::NotAllowed, rechecked(t + seconds(120)),
       t + seconds(60), false},
      {"not allowed after it", true, Presence::NotAllowed, rechecked(t + seconds(120)),
       t + seconds(121), true},
      {"unreachable before its next check", true, Presence::Unreachable,
       next_check(t + seconds(30)), t + seconds(29), false},
      {"unreachable once its next check passed", true, Presence::Unreachable,
       next_check(t + seconds(30)), t + seconds(30), true},
      {"unreachable ignores a recheck time", true, Presence::Unreachable,
       rechecked(t + seconds(100)), t, true},
      {"same second, earlier nanosecond", true, Presence::Unreachable,
       next_check(t + seconds(30) + nanoseconds(500)), t + seconds(30) + nanoseconds(499), false},
      {"same second, same nanosecond", true, Presence::Unreachable,
       next_check(t + seconds(30) + nanoseconds(500)), t + seconds(30) + nanoseconds(500), true},
      {"later second, smaller nanosecond", true, Presence::Unreachable,
       next_check(t + seconds(30) + nanoseconds(500)), t + seconds(31) + nanoseconds(1), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Fresh maps per row matter because contacts_due inserts missing records: one left over from
    // an earlier row would spoil the check of which rows create a record.
    PresenceMap presence;
    if (c.presence) presence.emplace("p1", *c.presence);
    RetryMap retry;
    if (c.retry) retry.emplace("p1", *c.retry);
    const auto due = contacts_due({person("p1")}, presence, retry, c.now, c.active);
    // The list holds a single contact, so its size alone tells whether p1 was picked.
    EXPECT_EQ(due.size(), c.due ? 1u : 0u);
    // A checked list always holds a record afterwards; an inactive one adds none.
    EXPECT_EQ(retry.contains("p1"), c.active || c.retry.has_value());
  }
}

// The ids arrive as c, a, b because the retry map sorts its keys: a result built by walking that
// map would start with a. The records are created on the way with no time set, so all three
// contacts are due even at the zero instant.
TEST(ContactsDue, KeepsInputOrder) {
  RetryMap retry;
  const auto due =
      contacts_due({person("c"), person("a"), person("b")}, {}, retry, Instant{}, true);
  // Stops the test here on a wrong size, since the indexing below would otherwise read past the
  // end.
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].id, "c");
  EXPECT_EQ(due[2].id, "b");
  EXPECT_EQ(retry.size(), 3u);
}

TEST(ChatLists, RowsNamesAndSummaries) {
  using Strings = std::vector<std::string>;
  // The person x and the channel x share an id but have different counts, so a row that read the
  // wrong thread key shows the other's number.
  testing::FakeThreads chats;
  chats.counts = {{"x", 2}, {"#x", 5}};
  testing::FakeChannels book;
  book.attached = {{"x", {"bot"}}};
  testing::FakeDirectory directory;
  directory.people = {person("known-device", "Ann")};
  const Channel channel_x{"x", "ops", "me", {}, 0};

  // The lambdas have distinct types, so std::function gives them one field type. They capture the
  // fakes by reference, which holds because the loop calls them before this scope ends.
  const struct {
    const char* name;
    std::function<Strings()> actual;
    Strings expected;
  } kCases[] = {
      {"a contact and a channel with one id read the threads x and #x",
       [&] {
         const auto people = contact_rows({person("x")}, {}, chats);
         const auto channels = channel_rows({channel_x}, chats, book);
         return Strings{std::to_string(people.at(0).unread), std::to_string(channels.at(0).unread),
                        channels.at(0).agents.at(0)};
       },
       {"2", "5", "bot"}},
      {"a contact missing from the presence map has presence 0",
       [&] {
         // Only b has an entry, and NotAllowed appears in the row as the number 2; a falls back to
         // 0 instead of being dropped.
         const PresenceMap presence{{"b", Presence::NotAllowed}};
         Strings out;
         for (const auto& row : contact_rows({person("a"), person("b")}, presence, chats)) {
           out.push_back(row.contact.id + "=" + std::to_string(row.presence));
         }
         return out;
       },
       {"a=0", "b=2"}},
      {"names_for_ids cuts unknown ids at 8 characters, not bytes",
       [&] {
         // The accented letters take two bytes each in UTF-8, so a cut at 8 bytes would leave four
         // of them where eight are expected.
         return names_for_ids({"abc", "0123456789ab", "äöüßéèêëïô", "known-device"}, directory);
       },
       {"abc", "01234567", "äöüßéèêë", "Ann"}},
      {"agents in a channel keep the pairs' order and only attached ids",
       [&] {
         // The id b is a prefix of both attached ids, so matching by prefix would let it through.
         // The attached list names bo before bot, yet the result follows the pairs and gives Bot
         // first.
         const auto pairs =
             agent_pairs({testing::tolka_agent("bot", "Bot"), testing::tolka_agent("b", "B"),
                          testing::tolka_agent("bo", "Bo")});
         const Strings attached{"bo", "bot"};
         return agent_names(agents_in_channel(pairs, attached));
       },
       {"Bot", "Bo"}},
      {"latest_summary with a tie returns the later summary",
       [&] {
         const std::vector<ChatSummary> summaries{
             {ChatSummary::Kind::Person, "a", {}, "A", "you", "first", 7},
             {ChatSummary::Kind::Channel, "b", {}, "#b", "", "old", 3},
             {ChatSummary::Kind::Person, "c", {}, "C", "C", "second", 7}};
         // Copies the text out, because latest_summary returns a reference into the local vector.
         return Strings{latest_summary(summaries).text};
       },
       {"second"}},
      {"summaries: own, agent and sender authors, threads without lines skipped",
       [&] {
         // Only p1 and the three channels have a line here, so Ann and Quiet yield no summary
         // although they have rows.
         testing::FakeThreads last;
         last.lasts = {{"p1", chat_line_of("hi", 1, true)},
                       {"#c1", chat_line_of("done", 2, false, "known-device", "bot")},
                       {"#c2", chat_line_of("yo", 3, false, "0123456789ab")},
                       {"#c3", chat_line_of("sys", 4)}};
         const std::vector<ContactRow> people{{person("p1", "Pia"), 0, 0},
                                              {person("known-device", "Ann"), 0, 0},
                                              {person("p3", "Quiet"), 0, 0}};
         std::vector<ChannelRow> channels;
         // The name differs from the id, c1 being named nc1, so the expected title #nc1 proves
         // that titles come from the name. The line of c1 has both a known sender and an agent,
         // and the agent wins; the sender of c2 has no contact row and is cut to 01234567.
         for (const char* id : {"c1", "c2", "c3"}) {
           channels.push_back({Channel{id, std::string("n") + id, "me", {}, 0}, {}, 0});
         }
         Strings out;
         for (const auto& s : chat_summaries(people, channels, last)) {
           out.push_back(s.title + "|" + s.author + "|" + s.text);
         }
         return out;
       },
       {"Pia|you|hi", "#nc1|bot|done", "#nc2|01234567|yo", "#nc3||sys"}},
      {"display lines: one per stored line, in order, from the views' builder",
       [&] {
         // This fake joins thread and text with a colon, so #x:a shows that the thread key and the
         // stored line both reached the builder.
         testing::RecordingViews views;
         Strings out;
         for (const auto& item : thread_display_lines({chat_line_of("a", 1), chat_line_of("b", 2)},
                                                      directory, "#x", views)) {
           out.push_back(item.text);
         }
         return out;
       },
       {"#x:a", "#x:b"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual(), c.expected);
  }
}

}  // namespace
}  // namespace korvo::gui::session_view
