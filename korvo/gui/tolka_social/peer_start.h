// korvo/gui/tolka_social/peer_start.h — starting the process's local chat peer on first need and
// publishing the own identity, with the outcome in the shared snapshot.
//   if (auto peer = tolka_social::ensure_peer(state); !peer) return peer.error();
#pragma once

#include <expected>

#include "korvo/gui/tolka_social/social_state.h"
#include "korvo_client/tolka/tolka_error.h"

namespace korvo::gui::tolka_social {

// Starts the local peer when it does not run; on success publishes it as started and tells it
// which agents this device speaks for, on failure publishes the start error. Blocks: workers
// only; any number at once.
std::expected<void, korvo_client::tolka::TolkaError> ensure_peer(SocialState& state);

// Publishes this device's ID with the online switch and the user's name, also while the peer is
// off; a failure to read the identity becomes the start error. Blocks: workers only.
void refresh_identity(SocialState& state);

}  // namespace korvo::gui::tolka_social
