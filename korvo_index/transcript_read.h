// korvo_index/transcript_read.h — one session's conversation read from its transcript file: the
// user's messages, the assistant's answers and each tool call with a one-line summary and its
// result, from a Claude Code or Pi JSON-lines file on this machine or on a remote one over ssh.
// A large file is read from its tail, so the newest entries are always there.
//   auto read = transcript::read_transcript_local(path, model::Agent::Claude, 4 << 20);
//   if (read && read->truncated) show_older_entries_hint();
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_client/ssh_target.h"
#include "korvo_index/error.h"
#include "korvo_index/model.h"

namespace korvo_index::transcript {

// Caps of what one entry keeps, in characters (Unicode scalar values).
inline constexpr std::size_t kTextMaxChars = 24000;   // user and assistant texts
inline constexpr std::size_t kOutputMaxChars = 6000;  // tool results
inline constexpr std::size_t kSummaryMaxChars = 160;  // tool-call summaries
// The most read of one file, whatever the caller asks for.
inline constexpr std::uint64_t kTranscriptMaxBytes = 128ull << 20;

struct TranscriptEntry {
  struct User {
    std::string text;
    std::int64_t at = 0;  // seconds since the Unix epoch; 0 when the line had no usable time
    friend bool operator==(const User&, const User&) = default;
  };
  struct Assistant {
    std::string text;
    std::int64_t at = 0;
    friend bool operator==(const Assistant&, const Assistant&) = default;
  };
  struct Tool {
    std::string name;
    std::string summary;
    std::optional<std::string> output;  // absent until the call's result is seen
    bool is_error = false;
    std::int64_t at = 0;
    friend bool operator==(const Tool&, const Tool&) = default;
  };

  std::variant<User, Assistant, Tool> value;
  friend bool operator==(const TranscriptEntry&, const TranscriptEntry&) = default;
};

struct SessionTranscript {
  std::vector<TranscriptEntry> entries;  // in file order
  bool truncated = false;                // only the tail was read; its first, cut line was dropped
  friend bool operator==(const SessionTranscript&, const SessionTranscript&) = default;
};

// At most min(max_bytes, kTranscriptMaxBytes) bytes from the end of the local file at `path`.
// Io when the file cannot be opened, measured, positioned or read; its content never fails.
std::expected<SessionTranscript, Error> read_transcript_local(const std::filesystem::path& path,
                                                              model::Agent agent,
                                                              std::uint64_t max_bytes);

// The same of a file on the machine `target` reaches, cut there by `tail -c`. The path travels
// on the script's standard input, never on a command line, so a path holding a line feed is
// refused with "a path with a line break" before anything runs. Otherwise the errors of
// scan::run_remote. Blocks on ssh.
std::expected<SessionTranscript, Error> read_transcript_remote(
    const korvo_client::transport::SshTarget& target, std::string_view path, model::Agent agent,
    std::uint64_t max_bytes);

// The entries of transcript bytes (invalid UTF-8 replaced). With `truncated` the first line is
// taken for a cut one and dropped. Lines that are not JSON objects or not conversation records
// leave no trace.
SessionTranscript parse_transcript(model::Agent agent, std::string_view bytes, bool truncated);

// `text` cut to `n` characters: a longer text keeps its first n − 1 and ends in "…".
std::string cut_chars(std::string_view text, std::size_t n);

}  // namespace korvo_index::transcript
