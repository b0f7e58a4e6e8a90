// korvo_client/tolka/peer/local.cpp — building the local peer, the process's slot, presence and
// the contact probe.
#include "korvo_client/tolka/peer/local.h"

#include <mutex>
#include <utility>

#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/node/identity.h"
#include "korvo_client/tolka/peer/service.h"
#include "korvo_client/tolka/probe.h"
#include "korvo_client/tolka/target.h"

namespace korvo_client::tolka::peer {
namespace {

struct Slot {
  std::mutex mu;  // held through a whole start, build included
  std::shared_ptr<Local> peer;
};

Slot& slot() {
  static Slot* const s = new Slot();  // never destroyed: the peer serves until the process ends
  return *s;
}

}  // namespace

struct Local::Parts {
  node::Node node;
  std::shared_ptr<std::atomic<bool>> taking_calls;
  std::shared_ptr<contacts::Directory> directory;
  std::shared_ptr<chat::Chats> chats;
  std::shared_ptr<channels::Channels> channels;
  std::shared_ptr<DaemonList> daemons;
  std::shared_ptr<Presence> presence;
};

Local::Local(Parts parts)
    : taking_calls(std::move(parts.taking_calls)),
      node_(std::move(parts.node)),
      directory_(std::move(parts.directory)),
      chats_(std::move(parts.chats)),
      channels_(std::move(parts.channels)),
      daemons_(std::move(parts.daemons)),
      presence_(std::move(parts.presence)) {}

std::expected<std::shared_ptr<Local>, TolkaError> Local::start(Options options) {
  Slot& s = slot();
  std::scoped_lock lock(s.mu);
  if (s.peer) return s.peer;
  auto built = build(std::move(options));
  if (!built) return std::unexpected(std::move(built.error()));
  s.peer = *built;
  return std::move(*built);
}

std::shared_ptr<Local> local() {
  Slot& s = slot();
  std::scoped_lock lock(s.mu);
  return s.peer;
}

std::expected<std::shared_ptr<Local>, TolkaError> Local::build(Options options) {
  auto id = node::device_id(options.dir);
  if (!id) return std::unexpected(TolkaError::Start{id.error().message()});
  auto taking_calls = std::make_shared<std::atomic<bool>>(options.taking_calls);
  auto daemons = std::make_shared<DaemonList>();
  auto presence = std::make_shared<Presence>();
  auto service = std::make_shared<PeerService>(ServiceParts{
      .id = std::move(*id),
      .nickname = std::move(options.nickname),
      .daemons = daemons,
      .presence = presence,
      .taking_calls = taking_calls,
      .directory = options.directory,
      .chats = options.chats,
      .channels = options.channels,
      .on_event = std::move(options.on_event),
      .on_answered = std::move(options.on_answered),
  });
  node::NodeConfig config;
  config.dir = options.dir;
  config.relays = std::move(options.relays);
  config.bind_addr = options.bind_addr;
  auto started = node::Node::start(std::move(config), std::move(service));
  if (!started) return std::unexpected(TolkaError::Start{started.error().message()});
  return std::shared_ptr<Local>(new Local(Parts{
      .node = std::move(*started),
      .taking_calls = std::move(taking_calls),
      .directory = std::move(options.directory),
      .chats = std::move(options.chats),
      .channels = std::move(options.channels),
      .daemons = std::move(daemons),
      .presence = std::move(presence),
  }));
}

std::vector<std::string> Local::take_heard() { return presence_->take(); }

void Local::on_heard(Presence::Waker waker) { presence_->set_waker(std::move(waker)); }

void Local::set_daemons(std::vector<Daemon> daemons) { daemons_->set(std::move(daemons)); }

std::expected<Health, TolkaError> Local::check(const contacts::Contact& contact) const {
  auto target = parse_target(contact.ticket ? *contact.ticket : contact.id);
  if (!target) return std::unexpected(std::move(target.error()));
  return probe(node_, *target);
}

}  // namespace korvo_client::tolka::peer
