// korvo/gui/session_view/chat_lists.h — the small list operations that shape the chat client's
// records into the rows and lists the chat views need: contact and channel rows with their
// unread counts and presence, agent pairs, the agents of a channel, names for device IDs, which
// contacts are due for a presence check, a thread's display lines and the threads' summaries.
// Each keeps its input's order, talks to no peer and writes no store; only contacts_due adds the
// back-off records it finds missing. The caller holds the social mutex where it passes a table
// of the shared state.
//   auto rows = contact_rows(directory.contacts(), presence_copy, chats);
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/chat_ports.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo/gui/tolka_social/social_state.h"

namespace korvo::gui::session_view {

using PresenceMap = std::map<std::string, tolka_social::Presence, std::less<>>;
using RetryMap = std::map<std::string, tolka_social::ContactRetry, std::less<>>;

// The snapshot's rows.
using ContactRow = chat_rows::ContactRow;
using ChannelRow = chat_rows::ChannelRow;

// A tolka agent contact reduced to what the lists show.
struct AgentPair {
  std::string id;
  std::string name;
  friend bool operator==(const AgentPair&, const AgentPair&) = default;
};

// How many characters of a device ID stand in for a name it lacks.
inline constexpr std::size_t kShortIdChars = 8;

// The first kShortIdChars characters of `id` (whole characters, not bytes); all of a shorter id.
std::string short_id(std::string_view id);

// A channel's thread key: "#" and its ID. A person's is the device ID itself.
std::string channel_thread_key(std::string_view channel_id);

std::vector<ContactRow> contact_rows(std::vector<Contact> contacts, const PresenceMap& presence,
                                     const ChatThreads& chats);
std::vector<ChannelRow> channel_rows(std::vector<Channel> channels, const ChatThreads& chats,
                                     const ChannelBook& book);
std::vector<AgentPair> agent_pairs(std::vector<Contact> daemons);
// The pairs whose id equals (byte for byte) one of `channel_agents`.
std::vector<AgentPair> agents_in_channel(std::vector<AgentPair> pairs,
                                         std::span<const std::string> channel_agents);
std::vector<std::string> agent_names(const std::vector<AgentPair>& pairs);
// The directory's name for each id, else its short_id.
std::vector<std::string> names_for_ids(const std::vector<std::string>& ids,
                                       const ContactBook& directory);

// The contacts a presence round checks at `now`: none while the application is not `active`;
// otherwise those whose retry record (created when missing) has not given up and whose next
// check is unset or not later than now, and, when the contact is reachable (presence 1 or 2),
// whose recheck-after-success time is unset or not later than now.
std::vector<Contact> contacts_due(std::vector<Contact> contacts, const PresenceMap& presence,
                                  RetryMap& retry, tolka_social::Instant now, bool active);

// One display line per stored line, each built by the chat views' line builder.
std::vector<TranscriptItem> thread_display_lines(const std::vector<Line>& lines,
                                                 const ContactBook& directory,
                                                 std::string_view thread, const ChatViews& views);

// One summary per person and per channel whose thread has a line, in row order: its newest line
// with the author "you" for an own line, else the line's agent name, else the sender's name (for
// a person the contact's; in a channel the contact row's name of the sender, else its short_id,
// and empty without a sender).
std::vector<ChatSummary> chat_summaries(const std::vector<ContactRow>& contacts,
                                        const std::vector<ChannelRow>& channels,
                                        const ChatThreads& chats);

}  // namespace korvo::gui::session_view
