// korvo/gui/tolka_rows.h — the rows of the sidebar's TOLKA section, decided from the chat's
// social state: requests to talk first, then the daemons' agents, channels and people in the
// order the person arranged them by dragging (`tolka_order`). Pure: the window draws the rows.
//   for (const TolkaRow& row : tolka_rows(*social, settings.tolka_order)) ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "korvo/gui/chat_social.h"

namespace korvo::gui {

// How many characters of a requester's id its row shows before "… wants to talk".
inline constexpr std::size_t kRequestIdShown = 8;

enum class TolkaRowKind : std::uint8_t { Request, Daemon, DaemonAgent, Channel, Person };
// The presence dot: none, the theme's `ok` (reachable, online) or its `muted` (unreachable).
enum class TolkaDot : std::uint8_t { None, Ok, Muted };

struct TolkaRow {
  std::string id;                        // the element id, "korvo-tolka-…"
  std::optional<std::string> order_key;  // "daemon:…", "channel:…", "person:…"; none for requests
  TolkaRowKind kind = TolkaRowKind::Request;
  std::string icon;  // "circle-alert", "hash", "user"; empty: the client's agent mark
  std::string label;
  std::optional<std::string> detail;
  std::uint64_t unread = 0;
  TolkaDot dot = TolkaDot::None;
  std::string entry_id;               // the channel's or the person's id
  std::string daemon_id;              // daemon and agent rows
  std::string agent_id;               // agent rows
  std::optional<std::string> status;  // an unreachable daemon's status text
  friend bool operator==(const TolkaRow&, const TolkaRow&) = default;
};

// The section shows when the chat is ready and knows a daemon, a person, a channel or a request.
bool tolka_section_visible(const ChatSocial& social);

// The order keys of the reorderable entries as the chat lists them: daemons, channels, people.
std::vector<std::string> tolka_keys(const ChatSocial& social);

// The rows: one per request ("{first 8 characters of the id}… wants to talk"); then per daemon
// one row per agent (labelled with the daemon's name when it has exactly one agent, else with
// the agent's), or one row for a daemon without agents; then channels and people. The rows
// after the requests are stably sorted by their key's place in `order` (keys not in it after
// all that are; a daemon's rows share its key and stay together).
std::vector<TolkaRow> tolka_rows(const ChatSocial& social, std::span<const std::string> order);

}  // namespace korvo::gui
