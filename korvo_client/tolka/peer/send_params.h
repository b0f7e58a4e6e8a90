// korvo_client/tolka/peer/send_params.h — the params this peer sends with "chat.send" and
// "chan.send", their keys in the order peers have always seen them; an absent "as" or reply is
// written as null. The readers of what both methods share are in params.h.
//   auto sent = node.call(addr, "chat.send", peer::chat_send_params(text, request, as, reply));
#pragma once

#include <optional>
#include <string>

#include "korvo_client/json_fwd.h"
#include "korvo_client/tolka/peer/delivery.h"

namespace korvo_client::tolka::peer {

// requestId, content, as, reply ({who, text}).
Json chat_send_params(const std::string& text, const std::string& request,
                      const std::optional<std::string>& as, const std::optional<Quote>& reply);

// channel, name, members (the channel's, then `self`), owner, requestId, content, as, reply,
// added, removed.
Json chan_send_params(const channels::Channel& channel, const std::string& self,
                      const ChannelMessage& message);

}  // namespace korvo_client::tolka::peer
