/*
 * Takes reply quotes apart, makes new ones, and matches the open thread against the snapshot's
 * lists. quote_line() runs split_reply() on its line first, so answering a line that is itself a
 * reply quotes only that line's own words and quotes do not nest. Parsing works on views, and the
 * results hold copies.
 */
#include "korvo/gui/tolka_chat/chat_lines.h"

#include <algorithm>
#include <variant>

#include "korvo/gui/tolka_social/chat_text.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::ItemRole;

constexpr std::string_view kQuoteMark = "> ";
constexpr std::string_view kHeadEnd = "\n\n";
constexpr std::string_view kWhoEnd = ": ";

}  // namespace

std::optional<ReplySplit> split_reply(const TranscriptItem& line, bool agent_thread) {
  // A structured reply wins whatever the role or thread, and its text is not searched for the
  // inline form.
  if (line.reply) return ReplySplit{line.reply->who, line.reply->text, line.text};
  if (!agent_thread || line.role != ItemRole::User) return std::nullopt;
  const std::string_view text = line.text;
  if (!text.starts_with(kQuoteMark)) return std::nullopt;
  // For "> Ann: hi\n\nthanks" the rest is "Ann: hi\n\nthanks", the head "Ann: hi", who_end 3, the
  // quoted part "hi" and the body "thanks".
  const std::string_view rest = text.substr(kQuoteMark.size());
  const std::size_t head_end = rest.find(kHeadEnd);
  if (head_end == std::string_view::npos) return std::nullopt;
  const std::string_view head = rest.substr(0, head_end);
  if (head.find('\n') != std::string_view::npos) return std::nullopt;
  // The first ": " divides, so "Ann: a: b" gives who "Ann" and quoted "a: b".
  const std::size_t who_end = head.find(kWhoEnd);
  if (who_end == std::string_view::npos) return std::nullopt;
  const std::string_view quoted = head.substr(who_end + kWhoEnd.size());
  if (quoted.empty()) return std::nullopt;
  return ReplySplit{std::string(head.substr(0, who_end)), std::string(quoted),
                    std::string(rest.substr(head_end + kHeadEnd.size()))};
}

std::optional<Quote> quote_line(std::span<const TranscriptItem> lines, std::uint64_t line_id,
                                std::string_view own_label, std::string_view peer_label,
                                bool agent_thread) {
  const auto line = std::ranges::find(lines, line_id, &TranscriptItem::id);
  if (line == lines.end()) return std::nullopt;
  const auto split = split_reply(*line, agent_thread);
  const std::string who = author_name(*line, own_label, peer_label, agent_thread);
  // The view may point into split, which therefore has to outlive this call.
  return Quote::of(who, split ? std::string_view(split->body) : std::string_view(line->text));
}

bool is_agent_thread(const OpenThread& open) {
  return std::holds_alternative<chat_rows::AgentThread>(open);
}

bool open_thread_gone(const ChatSocial& s) {
  if (std::holds_alternative<chat_rows::NoThread>(s.open)) return true;
  if (const auto* channel = std::get_if<chat_rows::ChannelThread>(&s.open)) {
    return std::ranges::none_of(s.channel_rows,
                                [&](const auto& row) { return row.channel.id == channel->id; });
  }
  if (const auto* agent = std::get_if<chat_rows::AgentThread>(&s.open)) {
    // Compares the agent only; a conversation that its row does not list still counts as there.
    return std::ranges::none_of(s.agents, [&](const auto& row) { return row.id == agent->agent; });
  }
  return false;
}

OpenThread thread_of_key(std::string_view key) {
  // An empty key is no channel: it gives a person's thread with an empty id.
  if (key.starts_with('#')) return chat_rows::ChannelThread{std::string(key.substr(1))};
  return chat_rows::PersonThread{std::string(key)};
}

}  // namespace korvo::gui::tolka_chat
