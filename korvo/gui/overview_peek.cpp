// korvo/gui/overview_peek.cpp — an agent's last reply through the transcript index, and the
// tail of its pane text.
#include "korvo/gui/overview_peek.h"

#include <vector>

#include "korvo_index/last_reply.h"
#include "korvo_index/model.h"
#include "korvo_index/store.h"

namespace korvo::gui {

std::optional<korvo_index::scan::LastReply> last_agent_reply(const std::filesystem::path& index_path,
                                            const TranscriptHint& hint) {
  const auto agent = korvo_index::model::agent_from_text(hint.agent);
  if (!agent) return std::nullopt;
  auto index = korvo_index::store::Index::open(index_path);
  if (!index) return std::nullopt;
  auto session = index->session_for(hint.machine, *agent, hint.session_id, hint.cwd);
  if (!session || !*session) return std::nullopt;
  auto reply = korvo_index::scan::last_reply_local((*session)->path, *agent);
  if (!reply || !*reply) return std::nullopt;
  return std::move(**reply);
}

namespace overview_peek {

std::string tail_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    if (eol != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
  }
  std::size_t first = 0;
  std::size_t end = lines.size();
  while (first < end && lines[first].empty()) ++first;
  while (end > first && lines[end - 1].empty()) --end;
  if (end - first > kPeekLines) first = end - kPeekLines;

  std::string out;
  for (std::size_t i = first; i < end; ++i) {
    if (i > first) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace overview_peek
}  // namespace korvo::gui
