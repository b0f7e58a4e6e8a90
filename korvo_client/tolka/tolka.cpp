// korvo_client/tolka/tolka.cpp — the agents' chat API: params in the order the agent expects,
// answers read as records.
#include "korvo_client/tolka/tolka.h"

#include <algorithm>
#include <utility>

#include "korvo_client/json.h"
#include "korvo_client/strict_json.h"
#include "korvo_client/tolka/probe.h"
#include "korvo_client/unicode.h"

namespace korvo_client::tolka {
namespace {

// Conversation ids are decimal numbers sent as strings; anything else must not reach the agent.
std::expected<void, TolkaError> check_conversation_id(std::string_view id) {
  // The empty test is needed because std::all_of is true for an empty range. Only the characters
  // are checked, not the length or the value, so "007" passes.
  const bool digits =
      !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) return {};
  std::string text;
  // Quoting with escapes keeps control characters out of the sentence: an id of a, a quote, b and
  // a newline is shown as "a\"b\n". The lossy step comes first because the id may hold bytes that
  // are not valid UTF-8.
  strict_json::append_debug_quoted(text, unicode::from_utf8_lossy(id));
  text += " is not a conversation id.";
  return std::unexpected(TolkaError::Message{std::move(text)});
}

// The shared path of the operations that get a single answer: one node call, then the answer read
// as R. The two failures stay apart: a call that failed is worded by call_error with the target's
// short ID, while an answer that arrived but does not fit R is Unreadable.
template <class R>
std::expected<R, TolkaError> call_for(const Tolka& agent, std::string_view method,
                                      const Json& params) {
  auto result = agent.node.call(agent.target.addr, method, params);
  if (!result) return std::unexpected(call_error(agent.target, result.error()));
  // The reader's reason is for developers; a person is told the answer could not be read.
  auto record = read_json<R>(*result);
  if (!record) return std::unexpected(TolkaError::Unreadable{});
  return std::move(*record);
}

// The params of a method that takes none: an empty object, made without Json::object(), whose
// initializer-list constructor would be compiled here for nothing.
Json no_params() { return Json(Json::value_t::object); }

Json conversation_params(std::string_view id) {
  Json params = no_params();
  // The id stays a string in the JSON: 12 is sent as {"id":"12"}, not as a number.
  params["id"] = std::string(id);
  return params;
}

}  // namespace

std::expected<Health, TolkaError> Tolka::connect() const {
  auto health = probe(node, target);
  if (!health) return std::unexpected(std::move(health.error()));
  // Tested before `allowed`, so another korvo is reported as such even when it does not allow this
  // device; the command below would be no help there.
  if (health->kind == NodeKind::Korvo) {
    return std::unexpected(TolkaError::NotAnAgent{
        "That is another korvo, not a tolka agent. Add it as a contact to chat with it."});
  }
  if (health->allowed) return std::move(*health);
  // This refusal is made here, from a health record that was read successfully, and not received
  // as a failed call. The command ends in this node's own ID, since that is the device the agent
  // has to allow.
  return std::unexpected(TolkaError::Refused{
      "unauthorized",
      "This device is not allowed to use that tolka yet. On the machine running tolka, run: npm "
      "run connect -- --device-id " +
          node.id()});
}

std::expected<std::vector<Session>, TolkaError> Tolka::sessions() const {
  auto read = call_for<Sessions>(*this, "sessions", no_params());
  if (!read) return std::unexpected(std::move(read.error()));
  // Takes the list out of its wrapping record, so callers do not see Sessions.
  return std::move(read->sessions);
}

std::expected<Session, TolkaError> Tolka::create_session() const {
  return call_for<Session>(*this, "sessions.create", no_params());
}

std::expected<Transcript, TolkaError> Tolka::transcript_page(
    std::string_view conversation, std::optional<std::uint64_t> before) const {
  // Returns before the params are built, so a bad id costs no call.
  if (auto ok = check_conversation_id(conversation); !ok) return std::unexpected(ok.error());
  Json params = conversation_params(conversation);
  // Tests presence and not the value: a `before` of 0 is sent as 0, and an absent one leaves the
  // key out.
  if (before) params["before"] = *before;
  return call_for<Transcript>(*this, "transcript", params);
}

std::expected<TranscriptOf, TolkaError> Tolka::transcript_of(std::string_view conversation) const {
  // Makes one call without `before`, so this is the newest page and not the whole history. A
  // caller that needs older items, or the `more` flag dropped here, has to use transcript_page.
  auto page = transcript_page(conversation, std::nullopt);
  if (!page) return std::unexpected(std::move(page.error()));
  return TranscriptOf{std::move(page->items), std::move(page->conversation)};
}

std::expected<std::vector<TranscriptItem>, TolkaError> Tolka::transcript(
    std::string_view conversation) const {
  // The id is checked further down, in transcript_page, and that error comes back unchanged.
  auto of = transcript_of(conversation);
  if (!of) return std::unexpected(std::move(of.error()));
  return std::move(of->items);
}

std::expected<void, TolkaError> Tolka::send_message(std::string_view conversation,
                                                    std::string_view content,
                                                    std::string_view request_id) const {
  if (auto ok = check_conversation_id(conversation); !ok) return ok;
  Json params = conversation_params(conversation);
  // Keys are sent in the order they are added: id, content, requestId.
  params["content"] = std::string(content);
  params["requestId"] = std::string(request_id);
  // The Ack is read and then dropped, but it must read: an answer of true makes the send fail as
  // Unreadable even though the call itself went through.
  auto ack = call_for<Ack>(*this, "message", params);
  if (!ack) return std::unexpected(std::move(ack.error()));
  return {};
}

std::expected<void, TolkaError> Tolka::abort(std::string_view conversation) const {
  if (auto ok = check_conversation_id(conversation); !ok) return ok;
  auto ack = call_for<Ack>(*this, "abort", conversation_params(conversation));
  if (!ack) return std::unexpected(std::move(ack.error()));
  return {};
}

std::expected<WorkBoard, TolkaError> Tolka::work() const {
  return call_for<WorkBoard>(*this, "work", no_params());
}

std::expected<About, TolkaError> Tolka::about() const {
  return call_for<About>(*this, "about", no_params());
}

std::expected<std::vector<Agent>, TolkaError> Tolka::agents() const {
  auto read = call_for<Agents>(*this, "agents", no_params());
  if (!read) return std::unexpected(std::move(read.error()));
  return std::move(read->agents);
}

std::expected<std::vector<Routine>, TolkaError> Tolka::routines() const {
  auto read = call_for<Routines>(*this, "routines", no_params());
  if (!read) return std::unexpected(std::move(read.error()));
  return std::move(read->routines);
}

std::expected<watch::Watching, TolkaError> Tolka::watch(std::string_view conversation) const {
  if (auto ok = check_conversation_id(conversation); !ok) return std::unexpected(ok.error());
  // Does not use call_for, because the result is a stream and not one record. A failed opening is
  // still worded by call_error, like the other operations.
  auto stream = node.watch(target.addr, "watch", conversation_params(conversation));
  if (!stream) return std::unexpected(call_error(target, stream.error()));
  return watch::Watching(std::move(*stream), target);
}

}  // namespace korvo_client::tolka
