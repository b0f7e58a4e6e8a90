/*
 * Resets what a window holds about its session: the predictor, the agent feed and the foreground
 * claim with its size. A feed is stopped before its successor is chosen, so the window never holds
 * two.
 */
#include "korvo/gui/window/session_reset.h"

#include "korvo/gui/window/korvo_view.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {

namespace control = korvo_client::control;

void reset_predictions(KorvoView& v) {
  v.predictor = korvo_client::predict::Predictor();
  v.interrupt_predictions = false;
}

void restart_agent_feed(KorvoView& v) {
  // Comes first so that the early return below leaves no feed of the previous machine behind.
  stop_agent_feed(v);
  std::optional<control::Endpoint> endpoint;
  if (!v.current_machine) {
    endpoint = control::Endpoint(control::UnixEndpoint{v.api_socket()});
  } else if (auto ssh = v.current_machine->ssh_target()) {
    endpoint = control::Endpoint(control::SshEndpoint{*std::move(ssh)});
  }
  // A machine without SSH has no feed: this computer's socket would show and command the wrong
  // daemon.
  if (!endpoint) return;
  v.agent_feed = std::make_unique<control::AgentFeed>(
      control::AgentFeed::start(*std::move(endpoint), false, false));
}

void stop_agent_feed(KorvoView& v) { v.agent_feed.reset(); }

// Claims the foreground and then sends the window's size. Both send results are ignored on
// purpose.
void bring_to_front(KorvoView& v, const korvo_client::Connection& connection) {
  (void)connection.send(
      korvo_client::client_message::PeekMode{korvo_client::PeekKind::Foreground});
  (void)connection.send(resize_message(v.window_size));
  // A resize batch under way records the size just sent as the session's.
  if (v.resize_batch.started) v.resize_batch.session_size = v.window_size;
}

}  // namespace korvo::gui
