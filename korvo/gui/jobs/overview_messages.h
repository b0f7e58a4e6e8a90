// korvo/gui/jobs/overview_messages.h — the messages of the overview topic and of the transcript index topic.
#pragma once

#include <cstddef>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_index/transcript_read.h"

namespace korvo::gui::jobs {

struct ReplyLookup {
  Outcome<std::string> reply;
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

}  // namespace korvo::gui::jobs
