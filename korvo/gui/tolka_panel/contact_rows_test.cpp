/*
 * Checks, mostly from tables of cases, how chat rows become the text, dot colours and detail lines
 * that the contacts panel draws. Each table fills a row by hand, calls one function on it and
 * compares the result, so no window or store is needed. Agents and people both end as a RowView,
 * so the two row tests read the same fields. The last table covers the command offered after an
 * agent's refusal.
 */
#include "korvo/gui/tolka_panel/contact_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::tolka_panel {
namespace {

using chat_rows::AgentReach;
using Lines = std::vector<std::pair<std::string, style::Rgba>>;

// Sixty-four characters whose first eight differ from the rest, so a short id cut too late would
// show a 9.
const std::string kAbc = "abcdef12" + std::string(56, '9');

// An empty label is not the same as none: with "" the agent's text starts at the comma, while
// nullopt falls back to the short id. A person's label stays out of the text even when it is set.
TEST(RequestText, APersonShowsItsShortIdWhateverItsLabelAndAnAgentItsLabel) {
  const struct {
    bool daemon;
    std::optional<std::string> label;
    std::string text;
  } kCases[] = {
      {false, std::nullopt, "abcdef12… wants to talk to you"},
      {false, "Mallory the bank", "abcdef12… wants to talk to you"},
      {true, "", ", a tolka agent, wants to connect"},
      {true, "build box", "build box, a tolka agent, wants to connect"},
      {true, std::nullopt, "abcdef12, a tolka agent, wants to connect"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    chat_rows::RequestRow request;
    request.id = kAbc;
    request.label = c.label;
    request.daemon = c.daemon;
    EXPECT_EQ(request_text(request), c.text);
  }
}

// é takes two bytes in UTF-8, so eight of them fill sixteen bytes and a cut at eight bytes would
// keep only four letters.
TEST(ShortId, KeepsEightCharactersNotBytes) {
  EXPECT_EQ(short_id("ééééééééxyz"), "éééééééé");
  EXPECT_EQ(short_id("abc"), "abc");
}

// A note changes the word as well as the lines: Stopped reads "offline" with one and "not
// connected" without. The note is in the alert colour when stopped and muted while trying; an
// online agent's note gives no detail line.
TEST(AgentRowView, WordDotAndDetailLineFollowReachAndNote) {
  const style::Theme theme = style::default_theme();
  const struct {
    AgentReach reach;
    std::optional<std::string> note;
    std::string word;
    style::Rgba dot;
    Lines lines;
  } kCases[] = {
      {AgentReach::Stopped, "gave up", "offline", theme.border_strong, {{"gave up", theme.alert}}},
      {AgentReach::Stopped, std::nullopt, "not connected", theme.border_strong, {}},
      {AgentReach::Trying, "timed out", "reconnecting", theme.muted, {{"timed out", theme.muted}}},
      {AgentReach::Trying, std::nullopt, "connecting…", theme.muted, {}},
      {AgentReach::Online, "old version", "online", theme.ok, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    chat_rows::AgentRow agent;
    agent.id = kAbc;
    agent.name = "Bot";
    agent.reach = c.reach;
    agent.note = c.note;
    const RowView view = agent_row_view(agent, theme);
    EXPECT_EQ(view.presence_word, c.word);
    EXPECT_EQ(view.presence_dot, c.dot);
    EXPECT_EQ(view.detail_lines, c.lines);
    EXPECT_EQ(view.shown_name, "Bot");
    EXPECT_TRUE(view.agent);
  }
}

// A presence of 0 adds no word, and the line then still ends in the space after the ellipsis. Only
// Allowed gets the ok colour; the other three share one dot.
TEST(PersonRowView, WordAndDotFollowTheLastCheck) {
  const style::Theme theme = style::default_theme();
  using tolka_social::Presence;
  const struct {
    std::uint8_t presence;
    std::string line;
    style::Rgba dot;
  } kCases[] = {
      {0, "abcdef12… ", theme.border_strong},
      {static_cast<std::uint8_t>(Presence::Allowed), "abcdef12… online", theme.ok},
      {static_cast<std::uint8_t>(Presence::NotAllowed), "abcdef12… has not added you yet",
       theme.border_strong},
      {static_cast<std::uint8_t>(Presence::Unreachable), "abcdef12… offline", theme.border_strong},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    chat_rows::ContactRow person;
    person.contact.id = kAbc;
    person.contact.name = "Bea";
    person.presence = c.presence;
    const RowView view = person_row_view(person, theme);
    EXPECT_EQ(id_line(view), c.line);
    EXPECT_EQ(view.presence_dot, c.dot);
    EXPECT_TRUE(view.detail_lines.empty());
    EXPECT_FALSE(view.agent);
  }
}

// Each case that expects no command breaks a single condition: the agent is online, this device's
// id is absent or empty, or the note is absent or does not name the command.
TEST(AllowCommand, OnlyForARefusalNamingTheCommandOnceThisDeviceHasAnId) {
  const std::string refusal = "not allowed: run npm run connect on the agent's machine";
  const struct {
    const char* name;
    AgentReach reach;
    std::optional<std::string> note;
    std::optional<std::string> device_id;
    std::optional<std::string> command;
  } kCases[] = {
      {"refused", AgentReach::Stopped, refusal, "mine", "npm run connect -- --device-id mine"},
      {"retrying", AgentReach::Trying, refusal, "mine", "npm run connect -- --device-id mine"},
      {"online", AgentReach::Online, refusal, "mine", std::nullopt},
      {"no id yet", AgentReach::Stopped, refusal, std::nullopt, std::nullopt},
      {"empty id", AgentReach::Stopped, refusal, "", std::nullopt},
      {"another note", AgentReach::Stopped, "timed out", "mine", std::nullopt},
      {"no note", AgentReach::Stopped, std::nullopt, "mine", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    chat_rows::AgentRow agent;
    agent.reach = c.reach;
    agent.note = c.note;
    EXPECT_EQ(allow_command(agent, c.device_id), c.command);
  }
}

}  // namespace
}  // namespace korvo::gui::tolka_panel
