// korvo_index/session_id.h — the check a session id must pass before it is handed to a program.
// The index stores ids exactly as the transcript files give them; an id becomes a command-line
// word of an agent (resume, fork), where a leading "-" would read as an option and other bytes
// could mean something to the program, so callers test it here first.
//   if (!korvo_index::is_safe_session_id(id)) return refuse();
//   command.arg("--resume").arg(id);
#pragma once

#include <string_view>

namespace korvo_index {

// True when `id` is not empty, does not begin with "-", and holds only ASCII letters, digits,
// "-", "_" and ".".
bool is_safe_session_id(std::string_view id);

}  // namespace korvo_index
