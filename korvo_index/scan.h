// korvo_index/scan.h — finding the agents' transcript files on this machine and reading from a
// changed one only what the index needs: up to twelve head lines (the session's id, working
// directory, branch and first prompt), the last title line of each kind, and the usage of every
// assistant turn. Claude Code keeps one JSON-lines file per session in the sub-folders of
// ~/.claude/projects, Pi in those of ~/.pi/agent/sessions. The remote side is remote_scan.h.
//   for (const auto& file : scan::list_local(home))
//     if (auto sniffed = scan::sniff_local(file.path, file.agent)) use(*sniffed);
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_index/error.h"
#include "korvo_index/model.h"
#include "korvo_index/usage.h"

namespace korvo_index::scan {

// Head lines kept per transcript.
inline constexpr std::size_t kHeadLines = 12;
// The longest head or title line considered locally, with its line end; remote head lines are
// cut to it.
inline constexpr std::size_t kHeadLineMax = 65536;
// Remote title lines are cut to this many bytes.
inline constexpr std::size_t kTitleLineMax = 4096;
// Files sniffed per remote run.
inline constexpr std::size_t kRemoteBatch = 60;
// A local line longer than this is passed over whole, usage included: no agent writes one, and
// holding it would let a single file take any amount of memory.
inline constexpr std::size_t kLineMax = 64u << 20;

// The line probes: plain substrings of a line's raw bytes, tested before anything is parsed.
inline constexpr std::string_view kProbeUser = R"("type":"user")";
inline constexpr std::string_view kProbeSession = R"("type":"session")";
inline constexpr std::string_view kProbeUserRole = R"("role":"user")";
inline constexpr std::string_view kProbeAiTitle = R"("type":"ai-title")";
inline constexpr std::string_view kProbeCustomTitle = R"("type":"custom-title")";
inline constexpr std::string_view kProbeSessionInfo = R"("type":"session_info")";
inline constexpr std::string_view kProbeUsage = R"("usage":)";

struct ListedFile {
  std::string path;  // full path on its machine, UTF-8
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // whole seconds since the Unix epoch
  Agent agent = Agent::Claude;
  friend bool operator==(const ListedFile&, const ListedFile&) = default;
};

struct SniffedFile {
  std::string path;
  std::vector<std::string> head;    // at most kHeadLines, without line ends
  std::vector<std::string> titles;  // present ones of: ai-title, custom-title, session-info line
  std::vector<TurnUsage> usage;     // one per message id
  friend bool operator==(const SniffedFile&, const SniffedFile&) = default;
};

// Whether a file named `name` (the last path component) may be a transcript of `agent`: it ends
// in ".jsonl", and for Claude does not begin with "agent-" (its sub-agents' files).
bool keeps_file_name(Agent agent, std::string_view name);

// Pi when `path` holds "/.pi/agent/sessions/", else Claude when it holds "/.claude/projects/",
// else none.
std::optional<Agent> agent_of_path(std::string_view path);

// The transcripts exactly two levels below home/.pi/agent/sessions (all Pi files first) and
// home/.claude/projects, in the order the file system gives them. Links are followed. Never
// fails: unreadable folders and files, names that are not UTF-8 and times before 1970 are passed
// over.
std::vector<ListedFile> list_local(const std::filesystem::path& home);

// The head lines, title lines and turn usages of one local transcript. Io when the file cannot
// be opened or read; undecodable bytes are read as U+FFFD.
std::expected<SniffedFile, Error> sniff_local(const std::filesystem::path& path, Agent agent);

}  // namespace korvo_index::scan
