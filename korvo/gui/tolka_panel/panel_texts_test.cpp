/*
 * Checks the ID, members and status rules against literal expected strings, without a window or
 * stores. The ID and status cases are tables walked under a SCOPED_TRACE, so a failure names its
 * case, and EXPECT_EQ lets the remaining cases run. Contact and agent rows are filled by hand.
 */
#include "korvo/gui/tolka_panel/panel_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::tolka_panel {
namespace {

TEST(DeviceIdText, ShortensFrom21CharactersAndCountsCharactersNotBytes) {
  // 64 characters whose ends differ from the middle, so a cut that is off by one shows an 'a' or
  // loses an end character.
  const std::string id64 = "0123456789" + std::string(44, 'a') + "abcdefghij";
  // The 20 and 21 character IDs sit on either side of the limit. The last ID has 23 characters in
  // 43 bytes: its head ends at byte 20 and its tail starts at byte 23, just past "xyz".
  const struct {
    std::optional<std::string> id;
    std::string shown;
  } kCases[] = {
      {std::nullopt, "No identity yet"},
      {"", "No identity yet"},
      {id64, "0123456789…abcdefghij"},
      {std::string(20, 'b'), std::string(20, 'b')},
      {std::string(21, 'c'), std::string(10, 'c') + "…" + std::string(10, 'c')},
      // 20 two-byte characters (40 bytes) stay whole.
      {[] { std::string s; for (int i = 0; i < 20; ++i) s += "é"; return s; }(),
       [] { std::string s; for (int i = 0; i < 20; ++i) s += "é"; return s; }()},
      {"ééééééééééxyzéééééééééé", "éééééééééé…éééééééééé"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id.value_or("(none)"));
    EXPECT_EQ(device_id_text(c.id), c.shown);
  }
}

TEST(MembersLine, NamesContactsAndShortensStrangersAndSaysJustYouWhenEmpty) {
  chat_rows::ContactRow bea;
  bea.contact.id = std::string(64, 'b');
  bea.contact.name = "Bea";
  const std::vector<chat_rows::ContactRow> contacts{bea};
  const std::vector<std::string> none;
  // The first ID is Bea's; the second matches no contact and falls back to its first 8 characters.
  const std::vector<std::string> two{std::string(64, 'b'), std::string(64, 'c')};
  EXPECT_EQ(members_line(contacts, none), "just you");
  EXPECT_EQ(members_line(contacts, two), "Bea, cccccccc");
}

TEST(StatusLine, ShowsTheFirstThatAppliesInItsOrder) {
  chat_rows::AgentRow trying;
  // Has a note but is not online, so the note must not show even when this agent comes first in
  // the list.
  trying.reach = chat_rows::AgentReach::Trying;
  trying.note = "trying note";
  // Online without a note: the search has to go on to the next agent.
  chat_rows::AgentRow quiet;
  quiet.reach = chat_rows::AgentReach::Online;
  chat_rows::AgentRow noted = quiet;
  noted.note = "agent note";
  const std::optional<std::string> none;
  const std::optional<std::string> error = "Name the channel.";
  const std::optional<std::string> copied = "Copied your device ID.";
  const std::optional<std::string> notice = "Added Bea.";
  // Each case drops the source that won in the case before it, so the next one in the order shows.
  const struct {
    const char* name;
    const std::optional<std::string>& error;
    const std::optional<std::string>& notice;
    std::vector<chat_rows::AgentRow> agents;
    const std::optional<std::string>& copied;
    StatusLine line;
  } kCases[] = {
      {"all", error, notice, {quiet, noted}, copied, {"Name the channel.", false}},
      {"no error", none, notice, {noted}, copied, {"Added Bea.", false}},
      {"agent note", none, none, {trying, quiet, noted}, copied, {"agent note", false}},
      {"copy notice", none, none, {trying, quiet}, copied, {"Copied your device ID.", true}},
      {"nothing", none, none, {}, none, {"", false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChatSocial snapshot;
    snapshot.panel_notice = c.notice;
    snapshot.agents = c.agents;
    EXPECT_EQ(status_line({.action_error = c.error, .copy_notice = c.copied, .snapshot = snapshot}),
              c.line);
  }
}

}  // namespace
}  // namespace korvo::gui::tolka_panel
