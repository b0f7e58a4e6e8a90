// korvo/gui/jobs/overview_messages.h — the messages of the overview topic and of the transcript index topic.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/overview_reply.h"
#include "korvo_client/github/summaries.h"
#include "korvo_index/transcript_read.h"

namespace korvo::gui::jobs {

// What an agent last said, for the agent on `pane` of `endpoint` (none: this computer): its last
// reply from its transcript or its screen's tail, or why neither could be read.
struct ReplyLookup {
  std::string pane;
  std::optional<std::string> endpoint;
  Outcome<overview::ReplyStatus> reply;
};
// The overview's GitHub refresh: the open pull requests and the open issues of the picked
// repositories, or the text that says why none could be read.
struct OverviewRefreshed {
  Outcome<std::vector<korvo_client::github::ItemSummary>> pulls;
  Outcome<std::vector<korvo_client::github::ItemSummary>> issues;
};
struct TranscriptLoaded {
  std::string path;
  Outcome<korvo_index::transcript::SessionTranscript> transcript;
};

// What one machine's refresh changed (korvo_index::refresh::Refreshed's counts).
struct IndexChanges {
  std::size_t written = 0;  // sessions written
  std::size_t removed = 0;  // sessions of vanished transcripts removed
  friend bool operator==(const IndexChanges&, const IndexChanges&) = default;
};
struct MachineIndexed {
  std::string machine;
  Outcome<IndexChanges> sessions;  // or why the refresh failed
};
struct IndexFinished {};
// A Continue or Fork of the indexed session titled `title` on `endpoint` (none: this computer)
// ended, or why it did not.
struct ResumeOutcome {
  std::string title;
  std::optional<std::string> endpoint;
  bool fork = false;
  std::optional<std::string> error;
};

}  // namespace korvo::gui::jobs
