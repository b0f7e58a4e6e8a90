// korvo/gui/tolka_social/poll_pass.h — one poll pass: hands what the local peer heard to the
// agent connections and the person side, starts contact checks, and rebuilds the snapshot's
// contact, channel, request and agent-name parts when anything they are built from changed
// (the stores' change counters, the presence counter, the peer's state, the open thread).
//   tolka_social::poll_once(state, sources, state.clock(), app_active);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/tolka_social/social_state.h"

namespace korvo_client::tolka {
namespace contacts {
class Directory;
}  // namespace contacts
namespace chat {
class Chats;
}  // namespace chat
namespace channels {
class Channels;
}  // namespace channels
}  // namespace korvo_client::tolka

namespace korvo::gui::tolka_social {

// What a pass asks of the running local peer.
class PolledPeer {
 public:
  virtual ~PolledPeer() = default;
  // The devices heard from since the last call, in order.
  virtual std::vector<std::string> take_heard() = 0;
  virtual std::string device_id() const = 0;
  virtual bool online() const = 0;  // its taking-calls switch
};

struct PollSources {
  std::shared_ptr<korvo_client::tolka::contacts::Directory> directory;
  std::shared_ptr<korvo_client::tolka::chat::Chats> chats;
  std::shared_ptr<korvo_client::tolka::channels::Channels> channels;
  // The running peer, or null before it started.
  std::function<std::shared_ptr<PolledPeer>()> peer;
};

// The process's peer (`peer::local`) as a pass sees it.
std::shared_ptr<PolledPeer> process_polled_peer();

// `active`: contact checks may start. Any worker; two passes may overlap.
void poll_once(SocialState& state, const PollSources& sources, Instant now, bool active);

}  // namespace korvo::gui::tolka_social
