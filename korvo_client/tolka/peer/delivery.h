// korvo_client/tolka/peer/delivery.h — what sending to a contact or a channel takes and gives
// back: the recipient, the message one channel fan-out carries, and who took it.
//   auto sent = peer->say_replying(peer::Recipient{contact}, "hi", request, std::nullopt, quote);
//   if (sent) for (const auto& [name, error] : sent->failed) warn(name, error.message());
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/tolka_error.h"
#include "korvo_client/tolka/transcript.h"

namespace korvo_client::tolka::peer {

// A contact (sent one "chat.send") or a channel (one "chan.send" to each member contact).
using Recipient = std::variant<contacts::Contact, channels::Channel>;

// The outcome of a send, both lists in member order.
struct Delivery {
  std::vector<std::string> reached;
  std::vector<std::pair<std::string, TolkaError>> failed;
  friend bool operator==(const Delivery&, const Delivery&) = default;
};

// What one channel fan-out sends to every member contact.
struct ChannelMessage {
  std::string text;
  std::string request;
  std::vector<std::string> added;
  std::vector<std::string> removed;
  std::optional<std::string> as;
  std::optional<Quote> reply;
};

}  // namespace korvo_client::tolka::peer
