/*
 * Runs the blocking work behind the overview and the transcript index, and turns failures into
 * message text instead of letting them escape. The first four jobs each return one message to
 * their caller. Indexing posts its messages to a channel as it goes, since it reports per machine
 * and then signals the end. The jobs share no state, and a missing target is answered before any
 * daemon request.
 */
#include "korvo/gui/jobs/overview_jobs.h"

#include <fmt/format.h>

#include <utility>

#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/mission.h"
#include "korvo_index/refresh.h"
#include "korvo_index/store.h"
#include "korvo_index/transcript_read.h"

namespace korvo::gui::jobs {
namespace {

namespace control = korvo_client::control;

// More than is shown: tail_lines cuts the screen down afterwards.
constexpr std::uint16_t kScreenLines = 60;

}  // namespace

OverviewMessage reply_lookup(ControlTarget target, std::string pane,
                             std::optional<std::string> endpoint,
                             std::filesystem::path index_path, std::optional<TranscriptHint> hint) {
  using Kind = overview::ReplyStatus::Kind;
  // The empty error is a placeholder that every path below replaces before returning. `pane` is
  // moved from here, so later code has to use found.pane.
  ReplyLookup found{std::move(pane), std::move(endpoint), std::unexpected(std::string())};
  if (hint) {
    // Tried before the target is checked, so a reply in the index is found even when the daemon
    // cannot be reached. Finding none is no error; the lookup goes on to the screen.
    if (auto reply = last_agent_reply(index_path, *hint)) {
      found.reply = overview::ReplyStatus{Kind::LatestMessage, std::move(reply->text), reply->at};
      return found;
    }
  }
  if (!target) {
    found.reply = std::unexpected(std::string(kNoDaemon));
    return found;
  }
  auto screen = korvo_client::mission::read_agent(*target, found.pane, kScreenLines);
  if (screen) {
    found.reply = overview::ReplyStatus{Kind::OnScreen, overview_peek::tail_lines(*screen)};
  } else {
    found.reply = std::unexpected(screen.error().message());
  }
  return found;
}

OverviewMessage send_reply(ControlTarget target, std::string pane, std::string text) {
  if (!target) return ActionOutcome{true, std::string(kNoDaemon)};
  auto done = control::prompt_agent(*target, pane, text);
  if (!done) {
    return ActionOutcome{true, fmt::format("Couldn't send the reply: {}", done.error().message())};
  }
  return ActionOutcome{false, "Reply sent"};
}

OverviewMessage stop_agent(ControlTarget target, std::string pane, std::string name) {
  if (!target) return ActionOutcome{true, std::string(kNoDaemon)};
  // Stopping means closing the agent's pane, not interrupting the agent; `name` serves only the
  // reported text.
  auto done = control::close_pane(*target, pane);
  if (!done)
    return ActionOutcome{true, fmt::format("Couldn't stop it: {}", done.error().message())};
  return ActionOutcome{false, fmt::format("Stopped {}", name)};
}

OverviewMessage load_transcript(HostTarget host, std::string path, korvo_index::model::Agent agent,
                                std::uint64_t limit) {
  auto read = host ? korvo_index::transcript::read_transcript_remote(*host, path, agent, limit)
                   : korvo_index::transcript::read_transcript_local(path, agent, limit);
  // The path may be moved only now, after the read has used it; it goes back with errors too.
  if (!read) return TranscriptLoaded{std::move(path), std::unexpected(read.error().message())};
  return TranscriptLoaded{std::move(path), std::move(*read)};
}

void index_transcripts(const korvo_client::channel::Sender<IndexMessage>& tx,
                       std::filesystem::path index_path, std::vector<IndexSource> sources) {
  // Opened once for all sources. A failure is not returned here but reported inside the loop, so
  // that each machine still gets its message.
  auto index = korvo_index::store::Index::open(index_path);
  for (auto& source : sources) {
    if (!index) {
      // The error is copied, not moved, because the next source needs the same text.
      post(tx, MachineIndexed{source.machine, std::unexpected(index.error().message())});
      continue;
    }
    korvo_index::refresh::Source from;
    // A host takes precedence: with both set, the home folder is ignored.
    if (source.host) {
      from.where = korvo_index::refresh::Source::Remote{*source.host};
    } else if (source.home) {
      from.where = korvo_index::refresh::Source::Local{*source.home};
    } else {
      post(tx, MachineIndexed{source.machine, std::unexpected(std::string("no home directory"))});
      continue;
    }
    // A machine that fails here does not stop the ones after it.
    auto refreshed = korvo_index::refresh::refresh(*index, source.machine, from);
    if (!refreshed) {
      post(tx, MachineIndexed{source.machine, std::unexpected(refreshed.error().message())});
    } else {
      post(tx,
           MachineIndexed{source.machine, IndexChanges{refreshed->written, refreshed->removed}});
    }
  }
  // Reached on every path, also with no sources at all, so a receiver can rely on it as the end of
  // the run.
  post(tx, IndexFinished{});
}

}  // namespace korvo::gui::jobs
