// korvo_client/tolka/peer/service.cpp — the peer service's order of steps, "health",
// "pair.request" and "chat.send". "chan.send" is in channel_send.cpp.
#include "korvo_client/tolka/peer/service.h"

#include <utility>

#include "korvo_client/json.h"
#include "korvo_client/tolka/chat.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/peer/params.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/target.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/version.h"

namespace korvo_client::tolka::peer {
namespace {

// The longest ticket a pairing request may carry.
constexpr std::size_t kTicketLimit = 4096;

// Sent by answer() for any method while calls are switched off, so the caller learns nothing of
// whether the method exists or whether it is a contact.
wire::WireError unavailable() {
  return wire::WireError("unavailable", "That korvo is not taking calls.");
}

wire::WireError unknown_method() {
  return wire::WireError("unknown_method",
                         "This is a korvo, not a tolka agent: it only takes chat messages.");
}

// Turns the directory's outcome into the word sent under "status". The agent reads these words, so
// changing one changes the protocol.
std::string_view pair_status_word(contacts::PairResult::Outcome outcome) {
  switch (outcome) {
    case contacts::PairResult::Outcome::Pending:
      return "pending";
    case contacts::PairResult::Outcome::Accepted:
      return "accepted";
    case contacts::PairResult::Outcome::Declined:
      return "declined";
  }
  // Reached only by an outcome the switch does not name; such a request is reported as still
  // waiting.
  return "pending";
}

// The ticket a pairing request keeps: only one that names the caller itself, so that a request
// cannot make this device dial somewhere else in the caller's name.
std::optional<std::string> ticket_of_caller(const std::string& caller, const Json& params) {
  const auto ticket = string_param(params, "ticket");
  // The size is checked before parsing, so an overlong ticket is never parsed; one of exactly 4096
  // bytes still is.
  if (!ticket || ticket->size() > kTicketLimit) return std::nullopt;
  auto target = parse_target(*ticket);
  // A ticket that does not parse or names another device is dropped without a refusal:
  // pair_request() goes on and records the request with no ticket.
  if (!target || target->id() != caller) return std::nullopt;
  return std::string(*ticket);
}

}  // namespace

// Contact "A" with `as` "bot" gives "A/bot", and with nullopt just "A". A present but empty `as`
// would give "A/", so "no speaker" has to arrive as nullopt.
std::string speaker_name(const std::string& contact_name, const std::optional<std::string>& as) {
  return as ? contact_name + "/" + *as : contact_name;
}

wire::WireError store_failure() { return wire::WireError("internal", "Something went wrong."); }

// `parts_` is const from here on; what changes later, such as the taking-calls flag, changes
// behind its shared pointers.
PeerService::PeerService(ServiceParts parts) : parts_(std::move(parts)) {}

std::string PeerService::debug_text() const { return "PeerService { id: " + parts_.id + " }"; }

std::expected<Json, wire::WireError> PeerService::handle(const std::string& caller,
                                                         const std::string& method,
                                                         const Json& params) {
  // The answer is complete before the hook runs, so the hook sees refusals as well as results, and
  // comes after any event that answer() raised.
  auto answered = answer(caller, method, params);
  if (parts_.on_answered) parts_.on_answered(caller, method, params, answered);
  return answered;
}

std::expected<Json, wire::WireError> PeerService::answer(const std::string& caller,
                                                         const std::string& method,
                                                         const Json& params) {
  // Presence comes before the taking-calls check: a contact's call shows it is online even when
  // the call itself is refused. A caller the directory does not know leaves no trace here.
  if (parts_.directory->knows(caller)) parts_.presence->hear(caller);
  // The shared flag is read anew on each request. While it is false nothing below runs, so a
  // stranger's call records no knock and no pair request.
  if (!parts_.taking_calls->load()) return std::unexpected(unavailable());
  if (method == "health") return health(caller);
  if (method == "pair.request") return pair_request(caller, params);
  if (method == "chat.send") return chat_send(caller, params);
  if (method == "chan.send") return chan_send(caller, params);
  return std::unexpected(unknown_method());
}

Json PeerService::health(const std::string& caller) const {
  // An accepted agent is no person contact and so reads `allowed` false, just as a stranger does.
  // Asking for health never knocks.
  const bool allowed = parts_.directory->contact(caller).has_value();
  return write_json(Health::own(std::string(kClientVersion), allowed, parts_.nickname));
}

std::expected<Json, wire::WireError> PeerService::pair_request(const std::string& caller,
                                                               const Json& params) {
  // A missing or non-string `kind` yields no value, which differs from "daemon", so it is refused
  // here too, before the directory is touched.
  if (string_param(params, "kind") != "daemon") {
    return std::unexpected(
        wire::WireError("bad_request", "Only a tolka agent can ask to be connected."));
  }
  const std::string label(string_param(params, "label").value_or(""));
  const contacts::PairResult paired =
      parts_.directory->pair(caller, label, ticket_of_caller(caller, params));
  // A repeated request may bring a new ticket but raises no second `Knock`. The answer carries the
  // current status each time, so an agent can ask again to learn whether it was accepted.
  if (paired.is_new) emit(Knock{caller});
  return Json{{"status", pair_status_word(paired.outcome)}, {"nickname", parts_.nickname}};
}

std::expected<contacts::Contact, wire::WireError> PeerService::contact_or_knock(
    const std::string& caller) {
  if (auto contact = parts_.directory->contact(caller)) return std::move(*contact);
  // knock() returns true only when the knock is new, so a stranger who keeps writing raises one
  // event, yet is refused each time.
  if (parts_.directory->knock(caller)) emit(Knock{caller});
  return std::unexpected(wire::WireError(
      "unauthorized",
      "That korvo has not added this device as a contact, so it does not take your messages "
      "yet."));
}

std::expected<Json, wire::WireError> PeerService::chat_send(const std::string& caller,
                                                            const Json& params) {
  // The caller is checked before the content, so a stranger's malformed line still knocks and gets
  // "unauthorized" rather than a complaint about its params.
  auto contact = contact_or_knock(caller);
  if (!contact) return std::unexpected(std::move(contact.error()));
  auto content = content_param(params);
  if (!content) return std::unexpected(std::move(content.error()));
  // A missing id becomes the empty string. Lines sent without an id are not taken for repeats of
  // one another.
  const std::string request(string_param(params, "requestId").value_or(""));
  const std::optional<std::string> as = as_param(params);

  auto stored = parts_.chats->add_replying(caller, *content, false, request, std::nullopt, as,
                                           Quote::from_params(params));
  // Refused, the sender keeps the line and retries it under the same request id.
  if (!stored) return std::unexpected(store_failure());
  // `*stored` is false when this request id was stored before. The sender still gets the empty
  // success, which ends its retries, but the GUI is not told of the line twice.
  if (*stored) emit(Line{caller, caller, speaker_name(contact->name, as), *content, std::nullopt});
  return Json::object();
}

void PeerService::emit(Event event) const {
  if (parts_.on_event) parts_.on_event(std::move(event));
}

}  // namespace korvo_client::tolka::peer
