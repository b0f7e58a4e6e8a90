// korvo/gui/tolka_social/store_ports.h — the session view's chat interfaces on the real chat
// stores and the process's local peer.
//   StoreContactBook directory(stores.contacts);
//   auto rows = session_view::contact_rows(directory.contacts(), presence, StoreChatThreads(chats));
#pragma once

#include <memory>

#include "korvo/gui/session_view/chat_ports.h"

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

class StoreContactBook final : public session_view::ContactBook {
 public:
  explicit StoreContactBook(std::shared_ptr<korvo_client::tolka::contacts::Directory> directory)
      : directory_(std::move(directory)) {}
  std::vector<session_view::Contact> contacts() const override;
  std::vector<session_view::Contact> daemons() const override;
  std::optional<session_view::Contact> contact(std::string_view device_id) const override;
  std::expected<bool, std::string> accept(std::string_view device_id) override;

 private:
  std::shared_ptr<korvo_client::tolka::contacts::Directory> directory_;
};

class StoreChannelBook final : public session_view::ChannelBook {
 public:
  explicit StoreChannelBook(std::shared_ptr<korvo_client::tolka::channels::Channels> channels)
      : channels_(std::move(channels)) {}
  std::optional<session_view::Channel> get(std::string_view channel_id) const override;
  std::vector<std::string> agents(std::string_view channel_id) const override;

 private:
  std::shared_ptr<korvo_client::tolka::channels::Channels> channels_;
};

class StoreChatThreads final : public session_view::ChatThreads {
 public:
  explicit StoreChatThreads(std::shared_ptr<korvo_client::tolka::chat::Chats> chats)
      : chats_(std::move(chats)) {}
  std::uint64_t unread(std::string_view thread) const override;
  std::optional<session_view::Line> last(std::string_view thread) const override;

 private:
  std::shared_ptr<korvo_client::tolka::chat::Chats> chats_;
};

// The process's local peer (`peer::local`), none before it started.
class ProcessChatNet final : public session_view::ChatNet {
 public:
  std::shared_ptr<session_view::LocalPeer> local() override;
};

}  // namespace korvo::gui::tolka_social
