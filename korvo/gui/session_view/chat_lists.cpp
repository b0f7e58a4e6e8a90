/*
 * Turns contacts, channels, presence and chat lines into the rows, names and summaries that the
 * chat's lists show. The functions keep no state of their own; contacts_due is the one that writes
 * to an argument, the retry map. Lists that are taken by value are consumed, and their strings
 * move into the result. Unread counts and last lines of channels are looked up through
 * channel_thread_key, so people and channels can share one thread store. chat_summaries builds on
 * the finished rows, and latest_summary picks one entry from such a list.
 */
#include "korvo/gui/session_view/chat_lists.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "korvo_client/unicode.h"

namespace korvo::gui::session_view {
namespace {

using tolka_social::Presence;

bool presence_is_reachable(const PresenceMap& presence, std::string_view id) {
  const auto it = presence.find(id);
  // A contact that refuses us has still answered, so NotAllowed counts as reachable; Unreachable
  // and a contact never checked do not.
  return it != presence.end() &&
         (it->second == Presence::Allowed || it->second == Presence::NotAllowed);
}

bool instant_reached(const std::optional<tolka_social::Instant>& at, tolka_social::Instant now) {
  // No time set means there is nothing to wait for. The exact moment counts as reached.
  return !at || *at <= now;
}

std::string summary_author(const Line& line, std::string_view sender_name) {
  // Tested before the agent, so a line that is ours reads "you" even if it also names one.
  if (line.mine) return "you";
  if (line.agent) return *line.agent;
  return std::string(sender_name);
}

}  // namespace

std::string short_id(std::string_view id) {
  std::size_t end = 0;
  for (std::size_t n = 0; n < kShortIdChars && end < id.size(); ++n) {
    // end counts bytes while n counts characters, so a multi-byte character is never cut in half:
    // a two-byte letter moves end by 2 and n by 1. An ID shorter than the limit comes back whole.
    end += korvo_client::unicode::decode_at(id, end).length;
  }
  return std::string(id.substr(0, end));
}

std::string channel_thread_key(std::string_view channel_id) {
  return "#" + std::string(channel_id);
}

// Needs at least one summary. The reference points into the caller's span and is valid only as
// long as that storage.
const ChatSummary& latest_summary(std::span<const ChatSummary> summaries) {
  assert(!summaries.empty());
  const ChatSummary* latest = &summaries.front();
  for (const ChatSummary& s : summaries) {
    // With >= a tie goes to the later entry: for times 5, 9, 9 the third is returned.
    if (s.at >= latest->at) latest = &s;
  }
  return *latest;
}

std::vector<ContactRow> contact_rows(std::vector<Contact> contacts, const PresenceMap& presence,
                                     const ChatThreads& chats) {
  std::vector<ContactRow> rows;
  rows.reserve(contacts.size());
  for (Contact& contact : contacts) {
    const auto found = presence.find(contact.id);
    // 0 stands for a contact without a presence entry, which the row must tell apart from a check
    // that failed.
    const std::uint8_t value =
        found == presence.end() ? 0 : static_cast<std::uint8_t>(found->second);
    // Read before the next line moves the contact, and its ID with it, into the row.
    const std::uint64_t unread = chats.unread(contact.id);
    rows.push_back({std::move(contact), unread, value});
  }
  return rows;
}

std::vector<ChannelRow> channel_rows(std::vector<Channel> channels, const ChatThreads& chats,
                                     const ChannelBook& book) {
  std::vector<ChannelRow> rows;
  rows.reserve(channels.size());
  for (Channel& channel : channels) {
    // Both lookups use the channel's ID, so they too come before the move.
    auto agents = book.agents(channel.id);
    const std::uint64_t unread = chats.unread(channel_thread_key(channel.id));
    rows.push_back({std::move(channel), std::move(agents), unread});
  }
  return rows;
}

std::vector<AgentPair> agent_pairs(std::vector<Contact> daemons) {
  std::vector<AgentPair> pairs;
  pairs.reserve(daemons.size());
  for (Contact& d : daemons) pairs.push_back({std::move(d.id), std::move(d.name)});
  return pairs;
}

std::vector<AgentPair> agents_in_channel(std::vector<AgentPair> pairs,
                                         std::span<const std::string> channel_agents) {
  // Keeps the order of pairs, not that of the channel: pairs a, b, c with channel agents c, a give
  // a, c. A channel agent without a pair adds nothing.
  std::erase_if(pairs, [&](const AgentPair& p) {
    return std::find(channel_agents.begin(), channel_agents.end(), p.id) == channel_agents.end();
  });
  return pairs;
}

std::vector<std::string> agent_names(const std::vector<AgentPair>& pairs) {
  std::vector<std::string> names;
  names.reserve(pairs.size());
  for (const AgentPair& p : pairs) names.push_back(p.name);
  return names;
}

std::vector<std::string> names_for_ids(const std::vector<std::string>& ids,
                                       const ContactBook& directory) {
  std::vector<std::string> names;
  names.reserve(ids.size());
  for (const std::string& id : ids) {
    auto contact = directory.contact(id);
    // Each ID yields exactly one name in the same position, so the result can be matched to ids by
    // index; an unknown ID appears shortened.
    names.push_back(contact ? std::move(contact->name) : short_id(id));
  }
  return names;
}

std::vector<Contact> contacts_due(std::vector<Contact> contacts, const PresenceMap& presence,
                                  RetryMap& retry, tolka_social::Instant now, bool active) {
  // Returns before the loop, so an inactive application creates no retry records.
  if (!active) return {};
  std::erase_if(contacts, [&](const Contact& c) {
    auto it = retry.find(c.id);
    // A contact seen for the first time gets a default record, which stays in the map whether or
    // not the contact is due.
    if (it == retry.end()) it = retry.emplace(c.id, tolka_social::ContactRetry{}).first;
    const tolka_social::ContactRetry& r = it->second;
    // True drops the contact from the result. A stopped back-off drops it no matter what the times
    // say.
    if (r.backoff.stopped || !instant_reached(r.backoff.retry_at, now)) return true;
    // The recheck time holds back only contacts that answered last time. With now at 100, no retry
    // time and a recheck at 130, a reachable contact waits while an unreachable one is due.
    return presence_is_reachable(presence, c.id) && !instant_reached(r.recheck_at, now);
  });
  return contacts;
}

std::vector<TranscriptItem> thread_display_lines(const std::vector<Line>& lines,
                                                 const ContactBook& directory,
                                                 std::string_view thread, const ChatViews& views) {
  std::vector<TranscriptItem> items;
  items.reserve(lines.size());
  // One item per line in the same order; the views decide how a line looks.
  for (const Line& line : lines) items.push_back(views.thread_line(directory, thread, line));
  return items;
}

std::vector<ChatSummary> chat_summaries(const std::vector<ContactRow>& contacts,
                                        const std::vector<ChannelRow>& channels,
                                        const ChatThreads& chats) {
  std::vector<ChatSummary> out;
  for (const ContactRow& row : contacts) {
    auto line = chats.last(row.contact.id);
    // A thread without lines gives no summary, so the result can be empty and must be checked
    // before latest_summary is called.
    if (!line) continue;
    out.push_back({ChatSummary::Kind::Person,
                   row.contact.id,
                   {},
                   row.contact.name,
                   summary_author(*line, row.contact.name),
                   std::move(line->text),
                   line->at});
  }
  // Channels follow the people and nothing is sorted by time, so latest_summary prefers a channel
  // when the times are equal.
  for (const ChannelRow& row : channels) {
    auto line = chats.last(channel_thread_key(row.channel.id));
    if (!line) continue;
    // Stays empty when the line names no sender; summary_author then uses it only if the line is
    // neither ours nor an agent's.
    std::string sender;
    if (line->who) {
      const auto known = std::find_if(contacts.begin(), contacts.end(), [&](const ContactRow& c) {
        return c.contact.id == *line->who;
      });
      // Names come from the contact rows given here, and a member who is not a contact is shown by
      // a shortened ID.
      sender = known != contacts.end() ? known->contact.name : short_id(*line->who);
    }
    out.push_back({ChatSummary::Kind::Channel,
                   row.channel.id,
                   {},
                   "#" + row.channel.name,
                   summary_author(*line, sender),
                   std::move(line->text),
                   line->at});
  }
  return out;
}

}  // namespace korvo::gui::session_view
