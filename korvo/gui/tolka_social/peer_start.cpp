/*
 * Turns the outcome of the links' calls into snapshot changes. ensure_peer reports a failure to
 * its caller as well, while refresh_identity leaves it in the snapshot only.
 */
#include "korvo/gui/tolka_social/peer_start.h"

#include "korvo/gui/tolka_social/publishers.h"
#include "korvo/gui/tolka_social/signals.h"

namespace korvo::gui::tolka_social {

std::expected<void, korvo_client::tolka::TolkaError> ensure_peer(SocialState& state) {
  auto links = links_of(state);
  auto started = links->start_peer();
  if (!started) {
    note_start_failure(state, started.error());
    return std::unexpected(started.error());
  }
  note_peer_started(state, *started);
  // Comes after the started note and is repeated on each successful call.
  links->publish_daemons();
  return {};
}

void refresh_identity(SocialState& state) {
  auto id = links_of(state)->own_device_id();
  if (id) {
    publish_identity(state, *id, online_switch().load());
  } else {
    note_node_start_failure(state, id.error());
  }
}

}  // namespace korvo::gui::tolka_social
