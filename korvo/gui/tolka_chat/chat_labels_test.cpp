// The open thread's labels by kind, with the fallbacks for what the snapshot lacks.
#include "korvo/gui/tolka_chat/chat_labels.h"

#include <gtest/gtest.h>

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;

// Every id is distinct, so each case reaches one known fallback: "c-9" is in neither the
// sub-agents nor the sessions, which leaves the conversation record to name it.
ChatSocial snapshot_with_everything() {
  ChatSocial s;
  chat_rows::AgentRow row;
  row.id = "d1";
  row.name = "studio";
  // The cases expect "Desk" and not "studio", so an alias has to win over the name.
  row.alias = "Desk";
  tk::Agent sub;
  sub.id = "sub-1";
  sub.name = "scout";
  sub.status = tk::Activity::Working;
  row.agents = {sub};
  // Its status is left at the default, which the session case expects as activity 0, while Working
  // is expected as 1.
  tk::Session session;
  session.id = "s-1";
  session.title = "Fix the build";
  row.sessions = {session};
  s.agents = {row};
  tk::ConversationInfo info;
  info.id = "c-9";
  info.name = "From the record";
  info.status = tk::Activity::Working;
  s.conversation = info;
  s.contacts = {{}};
  s.contacts[0].contact.id = std::string(64, 'b');
  s.contacts[0].contact.name = "Bea";
  s.channel_rows = {{}};
  s.channel_rows[0].channel.id = "c1";
  s.channel_rows[0].channel.name = "ops";
  return s;
}

TEST(ThreadLabel, ByKindWithItsFallbacks) {
  // The "d2" case has no agent row, and its conversation "zz" differs from the record's "c-9", so
  // both lookups miss and the fixed texts remain. The missing contact's 16-character id has to
  // come out as its first 8.
  const struct {
    const char* name;
    chat_rows::OpenThread open;
    ThreadLabel label;
  } kCases[] = {
      {"nothing open", chat_rows::NoThread{}, {"New session", "tolka", 0, false}},
      {"a sub-agent", chat_rows::AgentThread{"d1", "sub-1"}, {"scout", "scout", 1, false}},
      {"a session", chat_rows::AgentThread{"d1", "s-1"}, {"Fix the build", "Desk", 0, false}},
      {"the conversation record", chat_rows::AgentThread{"d1", "c-9"},
       {"From the record", "Desk", 1, false}},
      {"none of them", chat_rows::AgentThread{"d1", "zz"}, {"New session", "Desk", 0, false}},
      {"an agent without its row", chat_rows::AgentThread{"d2", "zz"},
       {"New session", "tolka", 0, false}},
      {"a contact", chat_rows::PersonThread{std::string(64, 'b')}, {"Bea", "Bea", 0, true}},
      {"a missing contact", chat_rows::PersonThread{"0123456789abcdef"},
       {"01234567", "01234567", 0, true}},
      {"a channel", chat_rows::ChannelThread{"c1"}, {"#ops", "", 0, true}},
      {"a missing channel", chat_rows::ChannelThread{"c2"}, {"#channel", "", 0, true}},
  };
  ChatSocial s = snapshot_with_everything();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Only the open thread changes between cases; the lists stay the same.
    s.open = c.open;
    EXPECT_EQ(thread_label(s), c.label);
  }
}

// A default snapshot has an empty own name, which has to read as "you".
TEST(OwnLabel, TheOwnNameOrYou) {
  ChatSocial s;
  EXPECT_EQ(own_label(s), "you");
  s.own_name = "Ann";
  EXPECT_EQ(own_label(s), "Ann");
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
