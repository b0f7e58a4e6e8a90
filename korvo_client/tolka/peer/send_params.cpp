// korvo_client/tolka/peer/send_params.cpp — the params of "chat.send" and "chan.send" as this
// peer writes them.
#include "korvo_client/tolka/peer/send_params.h"

#include "korvo_client/json.h"

namespace korvo_client::tolka::peer {
namespace {

// Turns a message, and for a channel line its channel too, into the JSON object that the receiving
// peer reads. Keys appear in the order they are assigned, so moving an assignment changes the text
// that is sent. Absent optionals become null rather than a missing key, and empty lists become
// empty arrays.
Json optional_text(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

Json quote_object(const std::optional<Quote>& reply) {
  if (!reply) return Json(nullptr);
  Json out = Json::object();
  out["who"] = reply->who;
  out["text"] = reply->text;
  return out;
}

Json string_array(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const std::string& item : items) out.push_back(item);
  return out;
}

}  // namespace

Json chat_send_params(const std::string& text, const std::string& request,
                      const std::optional<std::string>& as, const std::optional<Quote>& reply) {
  Json params = Json::object();
  params["requestId"] = request;
  params["content"] = text;
  params["as"] = optional_text(as);
  params["reply"] = quote_object(reply);
  return params;
}

Json chan_send_params(const channels::Channel& channel, const std::string& self,
                      const ChannelMessage& message) {
  // Works on a copy, so the caller's channel keeps its own list. The sender is appended because
  // the channel's list leaves this device out: members B and C sent by A go out as B, C, A.
  std::vector<std::string> members = channel.members;
  members.push_back(self);
  Json params = Json::object();
  params["channel"] = channel.id;
  params["name"] = channel.name;
  params["members"] = string_array(members);
  params["owner"] = channel.owner;
  params["requestId"] = message.request;
  params["content"] = message.text;
  params["as"] = optional_text(message.as);
  params["reply"] = quote_object(message.reply);
  params["added"] = string_array(message.added);
  params["removed"] = string_array(message.removed);
  return params;
}

}  // namespace korvo_client::tolka::peer
