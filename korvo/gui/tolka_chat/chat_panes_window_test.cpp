// The channel pane in a main window on the chat's test stores: its agent button attaches an agent
// through its warning, and "Leave channel" forgets the channel and leaves no thread open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/tolka_chat/chat_port_test_support.h"
#include "korvo/gui/tolka_chat/chat_window.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/tolka/channels.h"

namespace korvo::gui::tolka_chat {
namespace {

using session_view::testing::hex_id;
using testing::ChatPageWindow;

// A window on the channel "ops" with B in it, its pane open.
std::string open_ops_pane(ChatPageWindow& w) {
  const std::vector<std::string> members{hex_id('b')};
  auto made = w.port->f.chat->stores.channels->create("ops", members);
  EXPECT_TRUE(made.has_value());
  const std::string id = made ? made->id : "";
  // The poll pass lists the stored channels; here the row is published by hand.
  w.publish([&](tolka_social::SocialSnapshot& s) {
    s.channel_rows = {{}};
    if (made) s.channel_rows[0].channel = *made;
  });
  w.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    select_thread(v, chat_rows::ChannelThread{id}, cx);
  });
  w.tick();
  w.w.window.click("korvo-tolka-about-toggle");
  w.tick();
  EXPECT_TRUE(w.w.window.bounds("korvo-tolka-channel-pane").has_value());
  return id;
}

TEST(ChannelPaneWindow, TheWarningsInviteAttachesTheAgent) {
  ChatPageWindow w;
  const std::string id = open_ops_pane(w);
  w.publish([](tolka_social::SocialSnapshot& s) {
    chat_rows::AgentRow bot;
    bot.id = "bot-device";
    bot.name = "bot";
    bot.reach = chat_rows::AgentReach::Online;
    s.agents = {bot};
  });
  w.tick();
  w.w.window.click("korvo-tolka-channel-agent-bot-device");
  w.tick();
  EXPECT_TRUE(w.w.window.bounds("korvo-tolka-channel-warning-bot-device").has_value());
  EXPECT_TRUE(w.port->f.chat->stores.channels->agents(id).empty()) << "not before the warning";
  w.w.window.click("korvo-tolka-channel-agent-yes-bot-device");
  w.tick();
  EXPECT_EQ(w.port->f.chat->stores.channels->agents(id), std::vector<std::string>{"bot-device"});
  EXPECT_EQ(w.page().pending_agent, std::nullopt);
}

TEST(ChannelPaneWindow, LeavingForgetsTheChannelAndItsThread) {
  ChatPageWindow w;
  const std::string id = open_ops_pane(w);
  w.w.window.click("korvo-tolka-channel-leave");
  w.tick();
  EXPECT_FALSE(w.port->f.chat->stores.channels->get(id).has_value()) << "left here";
  EXPECT_EQ(w.snap()->open, chat_rows::OpenThread(chat_rows::NoThread{})) << "no thread open";
  w.publish([](tolka_social::SocialSnapshot& s) { s.channel_rows.clear(); });
  w.tick();
  EXPECT_FALSE(w.w.window.bounds("korvo-tolka-channel-pane").has_value());
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
