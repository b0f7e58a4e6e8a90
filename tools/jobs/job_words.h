// tools/jobs/job_words.h — the job arguments that are numbers or names of a kind: each reads
// one word, or answers none when it is not one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo_client/diffs.h"

namespace korvo::tools::jobs {

// A decimal of at most 9 digits (a process id, a line, a limit).
std::optional<std::uint32_t> pid_number(const std::string& s);
// A decimal of at most 65535 (a port, a workspace number).
std::optional<std::uint16_t> number(const std::string& s);
std::optional<korvo_client::diff::DiffLayer> layer(const std::string& s);
std::optional<korvo_client::diff::NoteKind> note_kind(const std::string& s);

}  // namespace korvo::tools::jobs
