/*
 * Replaces the window's local echo and agent feed as whole objects, and brings a session to the
 * front by sending the foreground mode, then the size. The feed's endpoint comes from the window's
 * current machine, so a caller sets that before it restarts the feed.
 */
#include "korvo/gui/window/session/session_reset.h"

#include "korvo/gui/window/panes/resize_batch.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/predict.h"

namespace korvo::gui {

namespace control = korvo_client::control;

void reset_predictions(KorvoView& v) {
  v.core.predictor = korvo_client::predict::Predictor();
  v.core.interrupt_predictions = false;
}

std::optional<control::Endpoint> feed_endpoint(
    const KorvoView& v, const std::optional<korvo_client::machines::MachineInfo>& machine) {
  if (!machine) return control::Endpoint(control::UnixEndpoint{v.api_socket()});
  if (auto ssh = machine->ssh_target())
    return control::Endpoint(control::SshEndpoint{*std::move(ssh)});
  return std::nullopt;
}

void restart_agent_feed(KorvoView& v) {
  // The old feed ends before the endpoint is known, so a machine without one is left with no feed,
  // not with the previous session's.
  stop_agent_feed(v);
  auto endpoint = feed_endpoint(v, v.current_machine);
  if (!endpoint) return;
  v.agent_feed = std::make_unique<control::AgentFeed>(
      control::AgentFeed::start(*std::move(endpoint), false, false));
}

void stop_agent_feed(KorvoView& v) { v.agent_feed.reset(); }

void bring_to_front(KorvoView& v, const korvo_client::Connection& connection) {
  (void)connection.send(korvo_client::client_message::PeekMode{korvo_client::PeekKind::Foreground});
  (void)connection.send(resize_message(v.core.window_size));
  if (v.core.resize_batch.started) v.core.resize_batch.session_size = v.core.window_size;
}

}  // namespace korvo::gui
