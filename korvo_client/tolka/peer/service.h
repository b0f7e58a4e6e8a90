// korvo_client/tolka/peer/service.h — what this device answers other devices over the chat
// protocol: "health", "pair.request" (a tolka agent asks to be added), "chat.send" (a contact's
// line) and "chan.send" (a channel line or a membership change). It checks every caller against
// the contacts directory, stores what it accepts and tells the GUI through the event hook.
//   auto service = std::make_shared<peer::PeerService>(std::move(parts));
//   auto node = node::Node::start(config, service);
#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "korvo_client/json_fwd.h"
#include "korvo_client/tolka/node/service.h"
#include "korvo_client/tolka/peer/daemons.h"
#include "korvo_client/tolka/peer/event.h"
#include "korvo_client/tolka/peer/presence.h"
#include "korvo_client/tolka/wire.h"

namespace korvo_client::tolka {
namespace contacts {
class Directory;
struct Contact;
}  // namespace contacts
namespace chat {
class Chats;
}  // namespace chat
namespace channels {
class Channels;
}  // namespace channels
}  // namespace korvo_client::tolka

namespace korvo_client::tolka::peer {

// Told of every request once it is answered, on the serving thread: who called, the method, the
// params and the answer. Tools log with it; the GUI gives none.
using AnswerHook =
    std::function<void(const std::string& caller, const std::string& method, const Json& params,
                       const std::expected<Json, wire::WireError>& answer)>;

// What the service holds; the shared parts are the local peer's own.
struct ServiceParts {
  std::string id;  // this device's ID
  std::string nickname;
  std::shared_ptr<DaemonList> daemons;
  std::shared_ptr<Presence> presence;
  std::shared_ptr<std::atomic<bool>> taking_calls;
  std::shared_ptr<contacts::Directory> directory;
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<channels::Channels> channels;
  EventHook on_event;
  AnswerHook on_answered;
};

class PeerService final : public node::Service {
 public:
  explicit PeerService(ServiceParts parts);

  std::string debug_text() const override;

  // The answer to `method` from `caller` (its device ID). A contact's call is first recorded as
  // heard; then, while taking calls, the method is answered (its refusals are worded in
  // service.cpp). Every effect lands in the stores and the hook before this returns; the hook
  // runs on this thread with no lock held.
  std::expected<Json, wire::WireError> handle(const std::string& caller, const std::string& method,
                                              const Json& params) override;

 private:
  std::expected<Json, wire::WireError> answer(const std::string& caller, const std::string& method,
                                              const Json& params);
  Json health(const std::string& caller) const;
  std::expected<Json, wire::WireError> pair_request(const std::string& caller, const Json& params);
  std::expected<Json, wire::WireError> chat_send(const std::string& caller, const Json& params);
  std::expected<Json, wire::WireError> chan_send(const std::string& caller, const Json& params);

  // The caller's person contact; for a stranger the knock is recorded (a new one raises
  // `Knock`) and the refusal "unauthorized" is returned.
  std::expected<contacts::Contact, wire::WireError> contact_or_knock(const std::string& caller);
  // Raises `Mention` for each agent of the local peer's list, attached to `channel`, that
  // `content` mentions.
  void raise_mentions(const std::string& channel, const std::string& thread,
                      const std::string& content);
  void emit(Event event) const;

  const ServiceParts parts_;
};

// The display name of a line's sender: the contact's name, or "<name>/<as>".
std::string speaker_name(const std::string& contact_name, const std::optional<std::string>& as);

// The refusal for a line the chat store could not write.
wire::WireError store_failure();

}  // namespace korvo_client::tolka::peer
