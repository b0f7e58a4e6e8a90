// korvo_client/tolka/transcript.h — a tolka agent's conversation as the client reads it: pages of
// transcript items with their tool calls and quotes, the conversation's description and the
// tools still running; and the quote this client attaches when it answers a chat line.
//   auto page = read_json<Transcript>(result);
//   std::string kept = write_text(item);  // {"id":7,"role":"user","text":"hi","tools":[],…}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json_fwd.h"
#include "korvo_client/tolka/enums.h"
#include "korvo_client/tolka/peer_records.h"
#include "korvo_client/tolka/record_io.h"

namespace korvo_client::tolka {

// The quoted author and a one-line preview of the quoted text. Readers take any texts; the
// bounds below hold only for quotes this client makes.
struct Quote {
  std::string who;
  std::string text;

  // The longest preview, in characters, before it is cut and "…" added.
  static constexpr std::size_t kTextLimit = 240;
  // The longest author name, in characters.
  static constexpr std::size_t kWhoLimit = 60;

  // `text` split at white space and joined by single blanks, cut to its first 240 characters
  // plus "…" when longer; `who` without control characters, cut to its first 60. The name is
  // shown, so control characters go before the cut.
  static Quote of(std::string_view who, std::string_view text);
  // The "reply" member of an incoming request's params, when it is an object with string "who"
  // and "text" whose preview is not empty.
  static std::optional<Quote> from_params(const Json& params);

  static const Table<Quote>& table();
  friend bool operator==(const Quote&, const Quote&) = default;
};

struct ToolCall {
  std::string id;
  std::string name;
  std::string summary;
  std::string args;

  static const Table<ToolCall>& table();
  friend bool operator==(const ToolCall&, const ToolCall&) = default;
};

// A tool call still running, with all its output so far. Read only.
struct RunningTool {
  std::string call_id;
  std::string name;
  std::string output;

  static const Table<RunningTool>& table();
  friend bool operator==(const RunningTool&, const RunningTool&) = default;
};

struct TranscriptItem {
  std::uint64_t id = 0;  // items are ordered, merged and replaced by it
  ItemRole role = ItemRole::User;
  std::string text;
  std::vector<std::string> tools;
  std::vector<ToolCall> calls;
  std::optional<std::string> call_id;
  bool is_error = false;
  std::optional<Quote> reply;
  std::optional<std::string> error;
  std::optional<std::uint64_t> at;  // whole seconds since 1970
  std::optional<std::string> speaker;
  std::optional<std::string> pane;

  static const Table<TranscriptItem>& table();
  friend bool operator==(const TranscriptItem&, const TranscriptItem&) = default;
};

// The description and state of one conversation. Read only.
struct ConversationInfo {
  std::string id;
  std::string name;
  ConversationRole role = ConversationRole::Primary;
  Activity status = Activity::Idle;
  std::optional<ModelRef> model;
  std::optional<std::string> profile;
  std::optional<std::string> error;

  static const Table<ConversationInfo>& table();
  friend bool operator==(const ConversationInfo&, const ConversationInfo&) = default;
};

// One page of a conversation, oldest item first. Read only.
struct Transcript {
  std::vector<TranscriptItem> items;
  bool more = false;  // older items exist before the first
  std::optional<ConversationInfo> conversation;

  static const Table<Transcript>& table();
  friend bool operator==(const Transcript&, const Transcript&) = default;
};

}  // namespace korvo_client::tolka

// Each record's reader and writer are compiled once, in transcript.cpp (the quote's in
// quote.cpp).
namespace korvo_client::tolka {

extern template class Table<Quote>;
extern template class Table<ToolCall>;
extern template class Table<RunningTool>;
extern template class Table<TranscriptItem>;
extern template class Table<ConversationInfo>;
extern template class Table<Transcript>;

}  // namespace korvo_client::tolka
