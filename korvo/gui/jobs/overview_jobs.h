// korvo/gui/jobs/overview_jobs.h — the overview's and the transcript index's jobs: an agent's last
// reply (from its transcript, else the tail of its pane), sending a reply, stopping an agent,
// loading a transcript, and indexing the transcripts of every machine. They block (the daemon,
// ssh, the index database): worker threads only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/overview_peek.h"
#include "korvo_index/model.h"

namespace korvo::gui::jobs {

// With a transcript hint, the agent's last reply from the transcript index; when there is none
// (or no hint), the last twelve lines of the agent's screen ("agent.read", 60 lines). The answer
// names `pane` and `endpoint`, the agent it was made for.
OverviewMessage reply_lookup(ControlTarget target, std::string pane,
                             std::optional<std::string> endpoint,
                             std::filesystem::path index_path, std::optional<TranscriptHint> hint);
// "Reply sent", or "Couldn't send the reply: {}".
OverviewMessage send_reply(ControlTarget target, std::string pane, std::string text);
// "Stopped {name}", or "Couldn't stop it: {}".
OverviewMessage stop_agent(ControlTarget target, std::string pane, std::string name);
// The transcript at `path` here or on the machine, at most `limit` bytes of its tail.
OverviewMessage load_transcript(HostTarget host, std::string path, korvo_index::model::Agent agent,
                                std::uint64_t limit);

// One machine to index: this computer (no target) with the home folder the starter captured,
// or a saved machine over ssh.
struct IndexSource {
  std::string machine;
  HostTarget host;
  std::optional<std::filesystem::path> home;  // this computer's; none: "no home directory"
};
// Posts one MachineIndexed per source, in order, then IndexFinished. An index that cannot be
// opened gives its error for every machine.
void index_transcripts(const korvo_client::channel::Sender<IndexMessage>& tx,
                       std::filesystem::path index_path, std::vector<IndexSource> sources);

}  // namespace korvo::gui::jobs
