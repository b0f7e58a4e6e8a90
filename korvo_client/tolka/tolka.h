// korvo_client/tolka/tolka.h — the client of one tolka agent: one operation per method of the
// agents' chat API, each a single call on the process's chat node, with the answer read as its
// record and every failure a TolkaError. A plain value: it holds no connection (the node keeps
// them) and no state between calls, so callers build one per agent or per call. Every operation
// blocks its caller for one node call: run them on worker threads. Any thread, any number at once.
//   tolka::Tolka agent{*target, node};
//   if (auto health = agent.connect(); !health) return show(health.error().message());
//   auto page = agent.transcript_page("12", std::nullopt);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/tolka/node/node.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/target.h"
#include "korvo_client/tolka/tolka_error.h"
#include "korvo_client/tolka/transcript.h"
#include "korvo_client/tolka/watching.h"
#include "korvo_client/tolka/work.h"

namespace korvo_client::tolka {

// A conversation's items and its description, without the page's `more` flag.
struct TranscriptOf {
  std::vector<TranscriptItem> items;
  std::optional<ConversationInfo> conversation;
  friend bool operator==(const TranscriptOf&, const TranscriptOf&) = default;
};

// Operations that take a conversation id accept only decimal digits; any other id is the
// `Message` "<the id in double quotes, escaped> is not a conversation id." and nothing is sent.
// An answer that does not read as its record is `Unreadable`; call failures are worded by
// `call_error`.
struct Tolka {
  Target target;
  node::Node node;

  // The agent's health record, once `probe` accepts it, when this device may use it. Another
  // korvo is `NotAnAgent`; a device the agent does not allow is `Refused` "unauthorized" with
  // the command that allows it, which names this device's ID.
  std::expected<Health, TolkaError> connect() const;

  std::expected<std::vector<Session>, TolkaError> sessions() const;
  std::expected<Session, TolkaError> create_session() const;

  // One page: the newest without `before`, else the items before that id.
  std::expected<Transcript, TolkaError> transcript_page(std::string_view conversation,
                                                        std::optional<std::uint64_t> before) const;
  std::expected<TranscriptOf, TolkaError> transcript_of(std::string_view conversation) const;
  std::expected<std::vector<TranscriptItem>, TolkaError> transcript(
      std::string_view conversation) const;

  // `request_id` is passed on unchanged, so that the agent can tell a repeated send.
  std::expected<void, TolkaError> send_message(std::string_view conversation,
                                               std::string_view content,
                                               std::string_view request_id) const;
  std::expected<void, TolkaError> abort(std::string_view conversation) const;

  std::expected<WorkBoard, TolkaError> work() const;
  std::expected<About, TolkaError> about() const;
  std::expected<std::vector<Agent>, TolkaError> agents() const;
  std::expected<std::vector<Routine>, TolkaError> routines() const;

  // Opens the conversation's watch stream; only its opening is bounded by the call time-out.
  std::expected<watch::Watching, TolkaError> watch(std::string_view conversation) const;
};

}  // namespace korvo_client::tolka
