// korvo_client/feed_commands.cpp — the window's layout commands as the feed's command thread
// runs them on the daemon: one control method for each kind of command.
#include "korvo_client/agent_feed.h"

#include "korvo_client/json.h"
#include "korvo_client/overloaded.h"

namespace korvo_client::control {

void run_feed_command(ControlClient& client, const FeedCommand& command) {
  std::visit(Overloaded{
                 [&](const feed_command::FocusPane& c) { (void)focus_pane(client, c.pane); },
                 [&](const feed_command::FocusTab& c) { (void)focus_tab(client, c.tab); },
                 [&](const feed_command::NewTab&) { (void)client.call("tab.new", Json::object()); },
                 [&](const feed_command::CloseTab& c) { (void)close_tab(client, c.tab); },
                 [&](const feed_command::RenameTab& c) { (void)rename_tab(client, c.tab, c.name); },
                 [&](const feed_command::MoveTab& c) { (void)move_tab(client, c.tab, c.to); },
                 [&](const feed_command::Split& c) { (void)split_pane(client, c.direction); },
                 [](const feed_command::Refresh&) {},
             },
             command);
}

}  // namespace korvo_client::control
