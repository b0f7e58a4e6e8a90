// korvo_index/transcript_fuzzer.cpp — libFuzzer target for the readers of the agents' transcript
// files, which the agents (and anything else on the machine) write and the index only reads: the
// conversation reader, and the per-line readers of scanning (session facts, token usage, the
// last reply). The first byte picks the agent and whether the text is a cut tail. Any bytes must
// give entries or nothing, never a crash; what is read must be valid UTF-8 within the caps the
// headers state, and a turn's usage is never all zeros.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_index/facts.h"
#include "korvo_index/last_reply.h"
#include "korvo_index/model.h"
#include "korvo_index/scan.h"
#include "korvo_index/transcript_read.h"
#include "korvo_index/usage.h"
#include "korvo_protocol/utf8.h"

namespace {

using korvo_index::Agent;
namespace scan = korvo_index::scan;
namespace transcript = korvo_index::transcript;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

// Valid UTF-8 of at most `max_chars` characters.
void require_text(std::string_view text, std::size_t max_chars) {
  require(korvo_protocol::is_valid_utf8(text));
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  require(chars <= max_chars);
}

void check_entry(const transcript::TranscriptEntry& entry) {
  using Entry = transcript::TranscriptEntry;
  if (const auto* user = std::get_if<Entry::User>(&entry.value)) {
    require_text(user->text, transcript::kTextMaxChars);
  } else if (const auto* assistant = std::get_if<Entry::Assistant>(&entry.value)) {
    require_text(assistant->text, transcript::kTextMaxChars);
  } else if (const auto* tool = std::get_if<Entry::Tool>(&entry.value)) {
    require(korvo_protocol::is_valid_utf8(tool->name));
    require_text(tool->summary, transcript::kSummaryMaxChars);
    if (tool->output) require_text(*tool->output, transcript::kOutputMaxChars);
  }
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void check_lines(Agent agent, std::string_view text) {
  std::vector<std::string> head;
  std::vector<std::string> titles;
  for (std::string_view line : lines_of(text)) {
    if (head.size() < scan::kHeadLines) head.emplace_back(line);
    if (line.find(scan::kProbeAiTitle) != std::string_view::npos ||
        line.find(scan::kProbeCustomTitle) != std::string_view::npos ||
        line.find(scan::kProbeSessionInfo) != std::string_view::npos) {
      titles.emplace_back(line);
    }
    if (auto turn = scan::turn_usage(agent, line)) {
      require(turn->input || turn->output || turn->cache_read || turn->cache_write);
      // Claude's wrapper turns ("<synthetic>") are not usage; Pi has no such models.
      if (agent == Agent::Claude) require(!turn->model.starts_with('<'));
    }
    if (auto reply = scan::reply_of_line(agent, line)) require(!reply->text.empty());
  }
  const auto meta = scan::session_meta(agent, "session", head, titles);
  if (korvo_protocol::is_valid_utf8(meta.title)) {
    require_text(meta.title, scan::kTitleMaxChars);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Agent agent = (data[0] & 1) ? Agent::Pi : Agent::Claude;
  const bool truncated = (data[0] & 2) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const auto& entry : transcript::parse_transcript(agent, text, truncated).entries) {
    check_entry(entry);
  }
  check_lines(agent, text);
  return 0;
}
