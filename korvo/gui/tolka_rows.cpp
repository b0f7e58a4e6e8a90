// korvo/gui/tolka_rows.cpp — building and ordering the TOLKA rows.
#include "korvo/gui/tolka_rows.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

namespace korvo::gui {
namespace {

// The first `count` characters (scalar values) of UTF-8 `text`, all of it when shorter.
std::string_view first_characters(std::string_view text, std::size_t count) {
  // Counts the bytes that begin a character. The result is a view into the caller's text and is
  // valid only as long as that text.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx, which the mask turns
    // into 0x80.
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    // The count is compared before it grows, so the cut falls where the character after the last
    // wanted one begins. With nine two-byte characters and a count of 8, that is byte 16, and no
    // character is split.
    if (!continuation && seen++ == count) return text.substr(0, i);
  }
  return text;
}

// The prefixes keep entries of different kinds apart when their ids are equal. The saved order is
// matched against these exact strings, so a changed prefix would leave its saved entries without a
// match.
std::string daemon_key(const ChatSocial::Daemon& d) { return "daemon:" + d.id; }
std::string channel_key(const ChatSocial::Channel& c) { return "channel:" + c.id; }
std::string person_key(const ChatSocial::Person& p) { return "person:" + p.id; }

// The fields shared by a daemon's rows are set once in a base row, which each agent's row then
// copies, the order key included.
void add_daemon_rows(const ChatSocial::Daemon& d, std::vector<TolkaRow>& rows) {
  TolkaRow base;
  base.order_key = daemon_key(d);
  base.daemon_id = d.id;
  base.dot = d.reachable ? TolkaDot::Ok : TolkaDot::Muted;
  // The status is taken only from an unreachable daemon; one set on a reachable daemon is not
  // shown.
  if (!d.reachable) base.status = d.status;
  if (d.agents.empty()) {
    base.id = "korvo-tolka-daemon-" + d.id;
    base.kind = TolkaRowKind::Daemon;
    base.label = d.display_name;
    rows.push_back(std::move(base));
    return;
  }
  for (const auto& agent : d.agents) {
    TolkaRow row = base;
    // Both ids go into the element id, so the same agent id under two daemons still gives two
    // different rows.
    row.id = fmt::format("korvo-tolka-agent-{}-{}", d.id, agent.id);
    row.kind = TolkaRowKind::DaemonAgent;
    row.agent_id = agent.id;
    row.label = d.agents.size() == 1 ? d.display_name : agent.name;
    row.detail = agent.detail;
    rows.push_back(std::move(row));
  }
}

}  // namespace

bool tolka_section_visible(const ChatSocial& social) {
  return social.ready && (!social.daemons.empty() || !social.people.empty() ||
                          !social.channels.empty() || !social.requests.empty());
}

// A daemon gives one key however many agents it has, and requests give none, as they cannot be
// moved.
std::vector<std::string> tolka_keys(const ChatSocial& social) {
  std::vector<std::string> keys;
  keys.reserve(social.daemons.size() + social.channels.size() + social.people.size());
  for (const auto& d : social.daemons) keys.push_back(daemon_key(d));
  for (const auto& c : social.channels) keys.push_back(channel_key(c));
  for (const auto& p : social.people) keys.push_back(person_key(p));
  return keys;
}

std::vector<TolkaRow> tolka_rows(const ChatSocial& social, std::span<const std::string> order) {
  std::vector<TolkaRow> rows;
  for (const auto& id : social.requests) {
    TolkaRow row;
    row.id = "korvo-tolka-request-" + id;
    row.kind = TolkaRowKind::Request;
    row.icon = "circle-alert";
    // The ellipsis follows even an id that was short enough to be shown whole.
    row.label = fmt::format("{}… wants to talk", first_characters(id, kRequestIdShown));
    rows.push_back(std::move(row));
  }
  // Rows before this index are requests, which have no order key and must stay out of the sort.
  const std::size_t first_ordered = rows.size();
  for (const auto& d : social.daemons) add_daemon_rows(d, rows);
  for (const auto& c : social.channels) {
    TolkaRow row;
    row.id = "korvo-tolka-channel-" + c.id;
    row.order_key = channel_key(c);
    row.entry_id = c.id;
    row.kind = TolkaRowKind::Channel;
    row.icon = "hash";
    row.label = c.name;
    row.detail = c.detail;
    row.unread = c.unread;
    rows.push_back(std::move(row));
  }
  for (const auto& p : social.people) {
    TolkaRow row;
    row.id = "korvo-tolka-person-" + p.id;
    row.order_key = person_key(p);
    row.entry_id = p.id;
    row.kind = TolkaRowKind::Person;
    row.icon = "user";
    row.label = p.name;
    row.detail = p.detail;
    row.unread = p.unread;
    if (p.online) row.dot = TolkaDot::Ok;
    rows.push_back(std::move(row));
  }

  if (rows.size() - first_ordered >= 2 && !order.empty()) {
    // Each key's first place in the person's order; keys not in it share the place after the
    // last. Looked up once per row, not once per comparison.
    std::unordered_map<std::string_view, std::size_t> places;
    // A key listed twice keeps its first place, as try_emplace leaves an existing entry alone. The
    // map holds views into the strings of the order, which outlive it.
    for (std::size_t i = 0; i < order.size(); ++i) places.try_emplace(order[i], i);
    std::vector<std::pair<std::size_t, TolkaRow>> keyed;
    keyed.reserve(rows.size() - first_ordered);
    for (auto it = rows.begin() + static_cast<std::ptrdiff_t>(first_ordered); it != rows.end();
         ++it) {
      // The key is read without a check, so every row added after the requests must have set one.
      auto found = places.find(*it->order_key);
      keyed.emplace_back(found != places.end() ? found->second : order.size(), std::move(*it));
    }
    // Stability matters: a daemon's agents share one place, as do all unlisted rows, and both
    // groups must keep the sequence they were built in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Drops the moved-from rows and keeps the requests, after which the sorted rows are appended.
    rows.resize(first_ordered);
    for (auto& [place, row] : keyed) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace korvo::gui
