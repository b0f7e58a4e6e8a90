/*
 * Forwards the session view's questions about contacts, channels and threads to the stores the
 * adapters share, keeping no copy of the answers. Where a call can fail, the typed error is
 * reduced to its message, because the interfaces carry plain strings. The local peer is looked up
 * anew on each request, so a view sees one that started after the view was made.
 */
#include "korvo/gui/tolka_social/store_ports.h"

#include "korvo_client/tolka/channels.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/local.h"

namespace korvo::gui::tolka_social {
namespace {

namespace peer = korvo_client::tolka::peer;

class RunningPeer final : public session_view::LocalPeer {
 public:
  explicit RunningPeer(std::shared_ptr<peer::Local> local) : local_(std::move(local)) {}
  std::expected<session_view::Health, std::string> check(
      const session_view::Contact& contact) override {
    auto health = local_->check(contact);
    if (!health) return std::unexpected(health.error().message());
    return *health;
  }

 private:
  // Shared ownership keeps the peer object alive for as long as a view holds this wrapper.
  std::shared_ptr<peer::Local> local_;
};

}  // namespace

std::vector<session_view::Contact> StoreContactBook::contacts() const {
  return directory_->contacts();
}
std::vector<session_view::Contact> StoreContactBook::daemons() const {
  return directory_->daemons();
}
std::optional<session_view::Contact> StoreContactBook::contact(std::string_view id) const {
  return directory_->contact(id);
}
std::expected<bool, std::string> StoreContactBook::accept(std::string_view device_id) {
  auto accepted = directory_->accept(device_id);
  if (!accepted) return std::unexpected(accepted.error().message());
  // Only Agent becomes true. Any other kind of acceptance is false, which is still a success and
  // not an error.
  return *accepted == korvo_client::tolka::contacts::Accepted::Agent;
}

std::optional<session_view::Channel> StoreChannelBook::get(std::string_view id) const {
  return channels_->get(id);
}
std::vector<std::string> StoreChannelBook::agents(std::string_view id) const {
  return channels_->agents(id);
}

std::uint64_t StoreChatThreads::unread(std::string_view thread) const {
  return chats_->unread(thread);
}
std::optional<session_view::Line> StoreChatThreads::last(std::string_view thread) const {
  return chats_->last(thread);
}

std::shared_ptr<session_view::LocalPeer> ProcessChatNet::local() {
  auto running = peer::local();
  // Null tells the view that there is no peer to ask; a wrapper around a null pointer would crash
  // in check().
  if (!running) return nullptr;
  return std::make_shared<RunningPeer>(std::move(running));
}

}  // namespace korvo::gui::tolka_social
