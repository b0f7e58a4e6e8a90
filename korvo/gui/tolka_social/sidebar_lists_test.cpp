// The lists of the sidebar's TOLKA section as the chat's publishers keep them: derived from the
// chat's rows on every publish, shown only while the chat is online, and left alone (the same
// pointer) by a poll that finds nothing new.
#include "korvo/gui/tolka_social/sidebar_lists.h"

#include <gtest/gtest.h>

#include <mutex>

#include "korvo/gui/tolka_rows.h"
#include "korvo/gui/tolka_social/publishers.h"

namespace korvo::gui::tolka_social {
namespace {

namespace tolka = korvo_client::tolka;

// 8 characters plus 56 make 64; only the first 8, "3f9a0b1c", should become the label of the
// contact without a name.
const std::string kUnnamed = "3f9a0b1c" + std::string(56, 'e');

chat_rows::AgentRow agent_row(std::string id, AgentReach reach, std::vector<tolka::Agent> agents,
                              std::optional<std::string> note) {
  chat_rows::AgentRow row;
  row.id = std::move(id);
  // Built from row.id because `id` has already been moved from.
  row.name = "Box " + row.id;
  row.reach = reach;
  row.agents = std::move(agents);
  row.note = std::move(note);
  return row;
}

chat_rows::ContactRow contact_row(std::string id, std::string name, std::uint64_t unread,
                                  std::uint8_t presence) {
  chat_rows::ContactRow row;
  row.contact.id = std::move(id);
  row.contact.name = std::move(name);
  row.unread = unread;
  row.presence = presence;
  return row;
}

tolka::Agent sub_agent(std::string id, std::string name) {
  tolka::Agent agent;
  agent.id = std::move(id);
  agent.name = std::move(name);
  return agent;
}

// Builds equal rows on every call, so merging it twice acts as a poll that found nothing new.
// peer_running stays false, which makes merge_poll leave the online switch as the test set it.
// There are no directory names either, so the agents keep an empty alias.
PollRows poll_rows() {
  PollRows rows;
  rows.contacts = {contact_row("bea", "Bea", 1, static_cast<std::uint8_t>(Presence::Allowed)),
                   contact_row(kUnnamed, "", 0, 0)};
  chat_rows::ChannelRow channel;
  channel.channel.id = "c1";
  channel.channel.name = "ops";
  channel.unread = 2;
  rows.channels = {channel};
  chat_rows::RequestRow request;
  request.id = "asker";
  rows.requests = {request};
  return rows;
}

// merge_poll expects the mutex to be held, so it is taken here for the length of the merge.
void merge(SocialState& state, PollRows rows) {
  std::scoped_lock lock(state.mu);
  merge_poll(state, std::move(rows));
}

// The state after the agent connections and one poll pass, with the online switch at `online`.
void fill(SocialState& state, bool online) {
  // The agents and the switch are set directly because a poll pass does not deliver agent rows
  // and, with the peer not running, does not touch the switch.
  publish(state, [&](SocialSnapshot& s) {
    s.online = online;
    s.agents = {agent_row("d1", AgentReach::Online,
                          {sub_agent("a", "alpha"), sub_agent("b", "beta")}, std::nullopt),
                agent_row("d2", AgentReach::Stopped, {}, "refused")};
  });
  merge(state, poll_rows());
}

// Follows the data from the poll's rows through the derived lists to the rows the sidebar draws,
// so a break in either step shows here.
TEST(SidebarLists, EveryPublishDerivesTheRowsOfTheTolkaSection) {
  SocialState state;
  fill(state, true);
  const auto s = snapshot(state);
  ASSERT_EQ(s->daemons.size(), 2u);
  EXPECT_EQ(s->daemons[0].agents, (std::vector<ChatSocial::Agent>{{"a", "alpha", std::nullopt},
                                                                  {"b", "beta", std::nullopt}}));
  EXPECT_TRUE(s->ready);
  ASSERT_TRUE(tolka_section_visible(*s));

  const struct {
    std::string id;
    std::string label;
    TolkaDot dot;
    std::uint64_t unread;
    std::optional<std::string> status;
  } kRows[] = {
      {"korvo-tolka-request-asker", "asker… wants to talk", TolkaDot::None, 0, std::nullopt},
      {"korvo-tolka-agent-d1-a", "alpha", TolkaDot::Ok, 0, std::nullopt},
      {"korvo-tolka-agent-d1-b", "beta", TolkaDot::Ok, 0, std::nullopt},
      {"korvo-tolka-daemon-d2", "Box d2", TolkaDot::Muted, 0, "refused"},
      {"korvo-tolka-channel-c1", "ops", TolkaDot::None, 2, std::nullopt},
      {"korvo-tolka-person-bea", "Bea", TolkaDot::Ok, 1, std::nullopt},
      {"korvo-tolka-person-" + kUnnamed, "3f9a0b1c", TolkaDot::None, 0, std::nullopt},
  };
  // Seven rows are expected, in the order requests, agents, channels, people. "d1" is represented
  // by its two sub-agents and has no row of its own; "d2" has none, so the daemon itself appears,
  // with its note as status.
  const auto rows = tolka_rows(*s, {});
  // Stops the test on a mismatch, since the loop indexes kRows by the position in `rows`.
  ASSERT_EQ(rows.size(), std::size(kRows));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kRows[i].id);
    EXPECT_EQ(rows[i].id, kRows[i].id);
    EXPECT_EQ(rows[i].label, kRows[i].label);
    EXPECT_EQ(rows[i].dot, kRows[i].dot);
    EXPECT_EQ(rows[i].unread, kRows[i].unread);
    EXPECT_EQ(rows[i].status, kRows[i].status);
    EXPECT_EQ(rows[i].detail, std::nullopt) << "nothing fills a second line";
  }
}

// The lists are filled while offline too; only `ready` follows the switch, and the section's
// visibility changes with it.
TEST(SidebarLists, TheSectionWaitsForTheOnlineSwitchAndAnUnchangedPollKeepsThePointer) {
  SocialState state;
  fill(state, false);
  const auto offline = snapshot(state);
  EXPECT_EQ(offline->people.size(), 2u);
  EXPECT_FALSE(offline->ready);
  EXPECT_FALSE(tolka_section_visible(*offline));

  // The lists are derived again on the copy before the comparison, so this also shows that
  // rebuilding them from equal rows gives equal lists.
  merge(state, poll_rows());
  EXPECT_EQ(snapshot(state), offline) << "the same rows publish nothing";

  // Touches only `online`; `ready` is derived from it during the same publish.
  publish(state, [](SocialSnapshot& s) { s.online = true; });
  EXPECT_TRUE(tolka_section_visible(*snapshot(state)));

  auto removed = poll_rows();
  // Drops the contact without a name and leaves Bea, so the people list has to shrink from two
  // entries to one.
  removed.contacts.pop_back();
  removed.requests.clear();
  merge(state, std::move(removed));
  const auto s = snapshot(state);
  EXPECT_EQ(s->people.size(), 1u) << "a removed contact leaves the list with its row";
  EXPECT_TRUE(s->requests.empty());
}

}  // namespace
}  // namespace korvo::gui::tolka_social
