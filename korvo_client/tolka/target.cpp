// korvo_client/tolka/target.cpp — reading a pasted target, and wording failed calls to it.
#include "korvo_client/tolka/target.h"

#include <algorithm>

#include "korvo_client/tolka/node/call_error.h"
#include "korvo_client/unicode.h"
#include "korvo_p2p/ticket.h"

namespace korvo_client::tolka {
namespace {

// Turns pasted text into a Target, and a failed node call on a Target into a TolkaError.
// parse_target trims the text, turns away addresses and inner white space, then tries a device ID
// by its shape and a ticket last; the first check that applies settles the answer. The text it
// stores is what lets ticket() tell the two forms apart later.
constexpr std::size_t kDeviceIdLength = 64;
constexpr std::size_t kShortIdLength = 8;

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool has_white_space(std::string_view text) {
  // Steps by whole code points, because white space such as U+00A0 takes two bytes in UTF-8 and a
  // bytewise test would miss it.
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = unicode::decode_at(text, at);
    if (unicode::is_white_space(decoded.code_point)) return true;
    at += decoded.length;
  }
  return false;
}

TolkaError target_message(std::string text) { return TolkaError::Message{std::move(text)}; }

}  // namespace

std::string Target::id() const { return addr.id.to_string(); }

std::string Target::short_id() const { return id().substr(0, kShortIdLength); }

std::optional<std::string> Target::ticket() const {
  // Relies on parse_target storing an ID in the form id() gives; an ID kept in capitals would pass
  // for a ticket here.
  if (text == id()) return std::nullopt;
  return text;
}

std::expected<Target, TolkaError> parse_target(std::string_view pasted) {
  const std::string_view text = unicode::trim_white_space(pasted);
  if (text.empty())
    return std::unexpected(target_message("Enter the device ID or ticket of the tolka."));
  if (text.find("://") != std::string_view::npos || has_white_space(text)) {
    return std::unexpected(
        target_message("tolka is reached by device ID now, not by address. Paste the device ID or "
                       "ticket it printed."));
  }
  // 64 hex digits are settled here and not tried as a ticket; 63 or 65 go to the ticket reader.
  if (text.size() == kDeviceIdLength && std::all_of(text.begin(), text.end(), is_hex_digit)) {
    auto id = korvo_p2p::EndpointId::parse(text);
    if (!id) return std::unexpected(target_message(std::string(text) + " is not a device ID."));
    return Target{id->to_string(), korvo_p2p::EndpointAddr{*id, std::nullopt, {}}};
  }
  // The ticket reader's own reason is for developers; a person needs to know what to paste.
  auto addr = korvo_p2p::parse_ticket(text);
  if (!addr) {
    return std::unexpected(target_message("That is not a device ID (64 hexadecimal characters)."));
  }
  return Target{std::string(text), std::move(*addr)};
}

TolkaError call_error(const Target& target, const node::CallError& error) {
  switch (error.kind()) {
    case node::CallError::Kind::Unreachable:
      return TolkaError::Unreachable{target.short_id(), error.text()};
    case node::CallError::Kind::TimedOut:
      return TolkaError::Unreachable{target.short_id(), "no answer"};
    case node::CallError::Kind::Refused:
      // refusal() is dereferenced for this kind alone.
      return TolkaError::Refused{error.refusal()->code, error.refusal()->message};
    case node::CallError::Kind::Unreadable:
      break;
  }
  return TolkaError::Unreadable{};
}

}  // namespace korvo_client::tolka
