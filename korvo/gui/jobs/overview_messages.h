// korvo/gui/jobs/overview_messages.h — the messages of the overview topic and of the transcript index topic.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/overview_reply.h"
#include "korvo_index/transcript_read.h"

namespace korvo::gui::jobs {

// What an agent last said, for the agent on `pane` of `endpoint` (none: this computer): its last
// reply from its transcript or its screen's tail, or why neither could be read.
struct ReplyLookup {
  std::string pane;
  std::optional<std::string> endpoint;
  Outcome<overview::ReplyStatus> reply;
};
struct TranscriptLoaded {
  std::string path;
  Outcome<korvo_index::transcript::SessionTranscript> transcript;
};

struct MachineIndexed {
  std::string machine;
  Outcome<std::size_t> sessions;  // sessions written, or why the refresh failed
};
struct IndexFinished {};
// A Continue or Fork of an indexed session ended: the session it started on `endpoint` (none:
// this computer), or why it did not.
struct ResumeOutcome {
  std::string session;
  std::optional<std::string> endpoint;
  bool fork = false;
  std::optional<std::string> error;
};

}  // namespace korvo::gui::jobs
