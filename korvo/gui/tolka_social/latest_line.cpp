/*
 * Gathers candidates from contacts, channels and agents into one list and lets latest_summary()
 * choose. Agent answers are appended last, which matters because equal times go to the later
 * candidate. Nothing is kept between calls.
 */
#include "korvo/gui/tolka_social/latest_line.h"

#include <algorithm>
#include <ranges>

#include "korvo/gui/session_view/chat_lists.h"
#include "korvo_client/tolka/offline.h"

namespace korvo::gui::tolka_social {
namespace {

// Empty text counts as blank too, since all_of holds for an empty range.
bool is_blank(std::string_view text) {
  return std::ranges::all_of(text, [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  });
}

// The newest answer of each of the agent's conversations that has one in its cached transcript.
void add_agent_answers(const AgentRow& row, const korvo_client::tolka::offline::Offline& offline,
                       std::vector<session_view::ChatSummary>& out) {
  for (const auto& conversation : row.agents) {
    auto cached = offline.transcript(row.id, conversation.id);
    if (!cached) continue;
    // Walks back from the end and stops at the first assistant item that has text and no error. A
    // conversation without one adds no candidate.
    for (const auto& item : std::views::reverse(cached->first)) {
      if (item.role != korvo_client::tolka::ItemRole::Assistant || item.error ||
          is_blank(item.text))
        continue;
      // An answer without a time counts as time 0, so it loses to any candidate with a later one.
      out.push_back({.kind = session_view::ChatSummary::Kind::Agent,
                     .id = row.id,
                     .conversation = conversation.id,
                     .title = display_name(row),
                     .author = conversation.name,
                     .text = item.text,
                     .at = item.at.value_or(0)});
      break;
    }
  }
}

}  // namespace

std::optional<session_view::ChatSummary> latest_chat_line(
    const SocialSnapshot& snapshot, const session_view::ChatThreads& chats,
    const korvo_client::tolka::offline::Offline* offline) {
  auto candidates = session_view::chat_summaries(snapshot.contacts, snapshot.channel_rows, chats);
  if (offline != nullptr) {
    for (const auto& row : snapshot.agents) add_agent_answers(row, *offline, candidates);
  }
  if (candidates.empty()) return std::nullopt;
  return session_view::latest_summary(candidates);
}

}  // namespace korvo::gui::tolka_social
