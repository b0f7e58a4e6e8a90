// korvo_client/tolka/peer/local.h — the one chat peer of the process: this device as a person in
// Tolka. It runs the chat node with the peer service, holds the chat's stores, learns which
// contacts are present, knows the GUI's agents, and switches taking calls. The GUI starts it once
// and reaches it from its workers through `peer::local`; it serves until the process ends.
//   auto peer = peer::Local::start(std::move(options));
//   if (!peer) return show(peer.error().message());
//   (*peer)->taking_calls->store(false);
#pragma once

#include <atomic>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/tolka/node/node.h"
#include "korvo_client/tolka/peer/daemons.h"
#include "korvo_client/tolka/peer/delivery.h"
#include "korvo_client/tolka/peer/event.h"
#include "korvo_client/tolka/peer/presence.h"
#include "korvo_client/tolka/peer/service.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/tolka_error.h"
#include "korvo_p2p/addr.h"

namespace korvo_client::tolka::peer {

struct Options {
  // The node's folder, which keeps the identity key: the configuration directory's "tolka".
  std::filesystem::path dir;
  // This person's name, sent in "health" and "pair.request" answers.
  std::string nickname;
  // None: the default relays; a list: exactly these relay URLs.
  std::optional<std::vector<std::string>> relays;
  std::shared_ptr<contacts::Directory> directory;
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<channels::Channels> channels;
  // Called on the serving thread for every event; must return at once.
  EventHook on_event;
  // Told of every request once it is answered (tools log with it); none by default.
  AnswerHook on_answered;
  bool taking_calls = true;
  // Where the node binds; none binds every interface (tools and tests bind 127.0.0.1).
  std::optional<korvo_p2p::UdpEndpoint> bind_addr;
};

class Local {
 public:
  // The process's peer: the running one (the options are dropped), or a new one built from
  // `options` and kept. The slot's lock is held through the build, so concurrent starts build
  // one peer; a failed build leaves the slot empty for the next start to try again. The error
  // is `Start` with the node's wording.
  static std::expected<std::shared_ptr<Local>, TolkaError> start(Options options);

  // A new peer that is not the process's: tests run several in one process.
  static std::expected<std::shared_ptr<Local>, TolkaError> build(Options options);

  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;

  // The device IDs of contacts heard from since the previous call, ascending, each once.
  std::vector<std::string> take_heard();
  // Installs the waker, run (with no lock held) when a contact is heard for the first time
  // since the last `take_heard`; an earlier waker is dropped. It must not block.
  void on_heard(Presence::Waker waker);
  // Replaces the agent list the service finds mentioned agents in.
  void set_daemons(std::vector<Daemon> daemons);
  // The health of `contact`, probed through the node by its ticket, or its device ID when it
  // has none. Blocks for one call.
  std::expected<Health, TolkaError> check(const contacts::Contact& contact) const;

  // Sending. Each blocks its caller until every call has ended; the request id is the
  // caller's, one per send. An own line is stored only once the message was taken.

  // A contact's delivery is its name alone; a channel's is its fan-out's.
  std::expected<Delivery, TolkaError> say_replying(const Recipient& to, const std::string& text,
                                                   const std::string& request,
                                                   const std::optional<std::string>& as,
                                                   const std::optional<Quote>& reply) const;
  // One "chat.send" to the contact at its ticket, else at its device ID.
  std::expected<void, TolkaError> send_replying(const contacts::Contact& contact,
                                                const std::string& text, const std::string& request,
                                                const std::optional<std::string>& as,
                                                const std::optional<Quote>& reply) const;
  std::expected<Delivery, TolkaError> send_channel_replying(
      const channels::Channel& channel, const std::string& text, const std::string& request,
      const std::optional<std::string>& as, const std::optional<Quote>& reply) const;
  // The owner's membership changes, announced to every member contact ("invited {name}",
  // "removed {name}"); the removed member is told too.
  std::expected<Delivery, TolkaError> invite_to_channel(const std::string& channel,
                                                        const contacts::Contact& contact,
                                                        const std::string& request) const;
  std::expected<Delivery, TolkaError> remove_from_channel(const std::string& channel,
                                                          const std::string& member,
                                                          const std::string& request) const;
  // The channel, when it is known and this device owns it.
  std::expected<channels::Channel, TolkaError> owned_channel(const std::string& channel) const;
  // One "chan.send" to each of `members` at once, each on a thread of its own. Reaching nobody
  // fails (see sending.cpp); otherwise the own line is stored in the channel's thread.
  std::expected<Delivery, TolkaError> fan_out(const channels::Channel& channel,
                                              const std::vector<contacts::Contact>& members,
                                              const ChannelMessage& message) const;

  // While false, every incoming request is refused as unavailable. Written by the GUI at any
  // time; read by the service on every request.
  const std::shared_ptr<std::atomic<bool>> taking_calls;

  const node::Node& node() const { return node_; }
  // This device's ID.
  const std::string& id() const { return node_.id(); }
  const std::shared_ptr<contacts::Directory>& directory() const { return directory_; }
  const std::shared_ptr<chat::Chats>& chats() const { return chats_; }
  const std::shared_ptr<channels::Channels>& channels() const { return channels_; }
  const std::shared_ptr<DaemonList>& daemons() const { return daemons_; }

 private:
  struct Parts;
  explicit Local(Parts parts);

  node::Node node_;
  std::shared_ptr<contacts::Directory> directory_;
  std::shared_ptr<chat::Chats> chats_;
  std::shared_ptr<channels::Channels> channels_;
  std::shared_ptr<DaemonList> daemons_;
  std::shared_ptr<Presence> presence_;
};

// The person contacts among the channel's members, in member order; this device and agents
// are no person contacts.
std::vector<contacts::Contact> member_contacts(const contacts::Directory& directory,
                                               const channels::Channel& channel);

// The process's peer; none until a `start` has succeeded.
std::shared_ptr<Local> local();

}  // namespace korvo_client::tolka::peer
