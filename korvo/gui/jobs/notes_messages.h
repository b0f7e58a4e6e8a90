// korvo/gui/jobs/notes_messages.h — the messages of the Markdown notes' topic: how a send of
// notes to an agent ended, with what the window needs to mark them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

struct NotesSent {
  std::optional<std::string> error;  // none: the daemon took the prompt
  std::vector<std::uint64_t> ids;    // the notes sent
  std::string agent;                 // the agent's display name
};

}  // namespace korvo::gui::jobs
