/*
 * Sorts a thread's lines into rows in three passes: fold_lines() first indexes calls and results,
 * then gives folded lines their head, then emits a keyed row for each line left over. Both
 * searches, agent_starter() and quoted_line(), look only backwards, so a head always comes before
 * the lines folded into it. Folding is one level deep. The indices in the result are good only for
 * the same list of lines.
 */
#include "korvo/gui/tolka_chat/chat_list.h"

#include <xxhash.h>

#include <algorithm>
#include <fmt/format.h>
#include <memory>
#include <optional>

#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_social/chat_text.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::tolka_chat {
namespace {

using korvo_client::tolka::ItemRole;

// The tool call that starts a sub-agent: its result names the agent (and its pane).
constexpr std::string_view kStartAgent = "korvo_start_agent";
// What a user line with a speaker counts as in the name column of an agent conversation.
constexpr std::size_t kSpeakerNameWidth = 2;

using ResultTexts = std::unordered_map<std::string_view, std::string_view>;

// Only the haystack is lowered here, so the needle has to arrive in lower case. An empty needle
// matches everything, which is why the callers test the speaker for emptiness first.
bool contains_folded(std::string_view haystack, std::string_view lowered_needle) {
  return korvo_client::unicode::to_lower(haystack).find(lowered_needle) != std::string::npos;
}

// The assistant line that started the sub-agent which wrote line `i`: first a start call whose
// result names its pane (or, without a pane, the speaker), then any call whose summary or
// arguments name the speaker.
std::optional<std::size_t> agent_starter(std::span<const TranscriptItem> lines, std::size_t i,
                                         const ResultTexts& results) {
  const TranscriptItem& line = lines[i];
  // Needs a line with a speaker; fold_lines() checks that before calling.
  const std::string speaker = korvo_client::unicode::to_lower(*line.speaker);
  // The closing bracket is part of the match, so pane 1 is not found in a result that says "[pane
  // 12]".
  const std::string pane = line.pane ? fmt::format("[pane {}]", *line.pane) : std::string();
  auto started_by = [&](const TranscriptItem& candidate) {
    return std::ranges::any_of(candidate.calls, [&](const auto& call) {
      if (call.name != kStartAgent) return false;
      const auto result = results.find(call.id);
      if (result == results.end()) return false;
      if (line.pane) return result->second.find(pane) != std::string_view::npos;
      return !speaker.empty() && contains_folded(result->second, speaker);
    });
  };
  auto names_speaker = [&](const TranscriptItem& candidate) {
    return !speaker.empty() && std::ranges::any_of(candidate.calls, [&](const auto& call) {
      return contains_folded(call.summary, speaker) || contains_folded(call.args, speaker);
    });
  };
  auto latest = [&](const auto& matches) -> std::optional<std::size_t> {
    // Testing before decrementing lets the unsigned index stop at 0: from i = 3 it visits 2, 1, 0,
    // and from i = 0 nothing. The nearest earlier match wins.
    for (std::size_t j = i; j-- > 0;) {
      if (lines[j].role == ItemRole::Assistant && matches(lines[j])) return j;
    }
    return std::nullopt;
  };
  // The two searches run one after the other, so an older start call beats a nearer call that
  // merely mentions the speaker.
  if (const auto started = latest(started_by)) return started;
  return latest(names_speaker);
}

// The earlier line whose own words are what line `i` quotes.
std::optional<std::size_t> quoted_line(std::span<const TranscriptItem> lines, std::size_t i,
                                       std::string_view quoted, bool agent_thread) {
  for (std::size_t j = i; j-- > 0;) {
    const TranscriptItem& candidate = lines[j];
    if (candidate.role == ItemRole::Tool || candidate.error ||
        korvo_client::unicode::trim_white_space(candidate.text).empty()) {
      continue;
    }
    const auto split = split_reply(candidate, agent_thread);
    const std::string_view words = split ? std::string_view(split->body) : candidate.text;
    // A quote carries shortened words, so the candidate is shortened the same way before
    // comparing; a long line would otherwise never match. The author is not compared, and of two
    // lines with equal words the later one is taken.
    if (Quote::of("", words).text == quoted) return j;
  }
  return std::nullopt;
}

std::size_t characters(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "é" is C3 A9, of which
  // only C3 counts, giving 1. These are code points, not columns on the screen.
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The hash's input, field by field: a text ends with a byte no UTF-8 text holds, so two fields
// never run into each other.
class KeyHasher {
 public:
  // XXH3 needs the reset before the first update. The state is freed through the unique_ptr's
  // deleter.
  KeyHasher() : state_(XXH3_createState(), &XXH3_freeState) { XXH3_64bits_reset(state_.get()); }
  // "ab" then "c" feeds ab FF c FF, while "a" then "bc" feeds a FF bc FF, so the two differ.
  void text(std::string_view t) {
    XXH3_64bits_update(state_.get(), t.data(), t.size());
    byte(0xFF);
  }
  // Hashes the bytes as they lie in memory, so digests depend on the machine's byte order.
  void word(std::uint64_t w) { XXH3_64bits_update(state_.get(), &w, sizeof w); }
  void byte(std::uint8_t b) { XXH3_64bits_update(state_.get(), &b, 1); }
  std::uint64_t digest() const { return XXH3_64bits_digest(state_.get()); }

 private:
  std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state_;
};

}  // namespace

bool not_hidden(const std::unordered_set<std::string_view>& call_ids, const TranscriptItem& line) {
  // A tool line without a call id, or whose call is not among the lines, stays visible; there is
  // no call row to draw it in.
  return !(line.role == ItemRole::Tool && line.call_id && call_ids.contains(*line.call_id));
}

std::uint64_t line_key(const TranscriptItem& line, std::span<const TranscriptItem> lines,
                       std::size_t count, const CallResults& result_of, std::uint8_t activity,
                       std::size_t folded, std::span<const RunningTool> running_tools) {
  KeyHasher h;
  // Lets the head's key change when another line is folded into it, though its own text stays the
  // same.
  h.word(folded);
  h.word(line.id);
  h.text(line.text);
  // Presence is hashed apart from the text, so a missing error and an empty one give different
  // input.
  h.word(line.error.has_value());
  if (line.error) h.text(*line.error);
  h.word(line.speaker.has_value());
  if (line.speaker) h.text(*line.speaker);
  h.byte(line.reply.has_value());
  h.word(line.tools.size());
  for (const auto& tool : line.tools) h.text(tool);
  for (const auto& call : line.calls) {
    h.text(call.id);
    h.text(call.summary);
    const auto result = result_of.find(call.id);
    // An index outside either bound is treated as no result, and the call is then hashed as
    // unanswered.
    if (result != result_of.end() && result->second < count && result->second < lines.size()) {
      const TranscriptItem& answer = lines[result->second];
      h.byte(answer.is_error);
      h.text(answer.text);
      continue;
    }
    // Activity and running output enter only for unanswered calls, so a change of status leaves
    // the keys of rows with finished calls alone and they need no new measuring.
    h.byte(activity);
    const auto running = std::ranges::find(running_tools, call.id, &RunningTool::call_id);
    h.word(running != running_tools.end());
    if (running != running_tools.end()) h.text(running->output);
  }
  return h.digest();
}

std::size_t name_width(std::span<const TranscriptItem> lines, bool agent_thread,
                       std::string_view own_label, std::string_view peer_label) {
  std::size_t widest = 0;
  for (const auto& line : lines) {
    // The speaker's 2 is below the minimum of 4, so such lines never widen the column, however
    // long the speaker's name.
    const std::size_t width = agent_thread && line.role == ItemRole::User && line.speaker
                                  ? kSpeakerNameWidth
                                  : characters(line_prefix(line, own_label, peer_label));
    widest = std::max(widest, width);
  }
  return std::clamp(widest, kMinNameWidth, kMaxNameWidth);
}

ListFold fold_lines(const ChatSocial& s, std::string_view own_label, std::string_view peer_label,
                    std::uint8_t activity) {
  const std::span<const TranscriptItem> lines = s.lines;
  const bool agent_thread = is_agent_thread(s.open);
  ListFold out;
  // These views point into the snapshot's own strings, which have to stay unchanged until the rows
  // are built.
  std::unordered_set<std::string_view> call_ids;
  ResultTexts results;
  // Runs over all lines before any folding, because agent_starter() looks results up by call id
  // and the row pass needs the full set of calls.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const auto& call : lines[i].calls) call_ids.insert(call.id);
    if (lines[i].role == ItemRole::Tool && lines[i].call_id) {
      out.result_of[*lines[i].call_id] = i;  // a later result replaces an earlier one
      results[*lines[i].call_id] = lines[i].text;
    }
  }

  auto head_of = [&](std::size_t j) {
    const auto folded = out.parent.find(j);
    return folded == out.parent.end() ? j : folded->second;
  };
  auto fold = [&](std::size_t i, std::size_t head) {
    out.replies[head].push_back(i);
    out.parent[i] = head;
  };
  std::size_t head = 0;
  bool run = false;  // an agent's answer to a folded reply goes on folding
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TranscriptItem& line = lines[i];
    if (agent_thread && line.role == ItemRole::User && line.speaker) {
      // A message without a known starter keeps a row of its own; either way it ends a run.
      if (const auto starter = agent_starter(lines, i, results)) fold(i, head_of(*starter));
      run = false;
      continue;
    }
    if (line.role != ItemRole::Assistant && line.role != ItemRole::Tool) {
      if (const auto split = split_reply(line, agent_thread)) {
        if (const auto quoted = quoted_line(lines, i, split->quoted, agent_thread)) {
          head = head_of(*quoted);
          fold(i, head);
          // Outside agent conversations a reply folds alone, and the lines after it keep their own
          // rows.
          run = agent_thread;
        } else {
          run = false;
        }
        continue;
      }
    }
    if (agent_thread && line.role == ItemRole::User) {
      run = false;
    } else if (run) {
      // Tool results within a run are folded too, so they count towards the head's number of
      // folded lines.
      fold(i, head);
    }
  }

  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A folded line is drawn under its head and a matched tool result with its call, so neither
    // gets a row.
    if (out.parent.contains(i) || !not_hidden(call_ids, lines[i])) continue;
    const auto folded = out.replies.find(i);
    const std::size_t count = folded == out.replies.end() ? 0 : folded->second.size();
    out.rows.push_back({i, line_key(lines[i], lines, lines.size(), out.result_of, activity, count,
                                    s.running_tools)});
  }
  out.name_width = name_width(lines, agent_thread, own_label, peer_label);
  return out;
}

}  // namespace korvo::gui::tolka_chat
