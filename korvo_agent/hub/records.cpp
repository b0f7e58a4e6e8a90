// korvo_agent/hub/records.cpp — commit and transcript records.
#include "korvo_agent/hub/records.h"

#include "korvo_client/commit.h"
#include "korvo_client/json.h"
#include "korvo_client/overloaded.h"
#include "korvo_index/transcript_read.h"

namespace korvo_agent::hub {
namespace {

using korvo_client::commit::LineKind;

std::string_view line_kind_word(LineKind kind) {
  switch (kind) {
    case LineKind::Added:
      return "addition";
    case LineKind::Removed:
      return "deletion";
    case LineKind::Context:
      break;
  }
  return "context";
}

Json line_number(const std::optional<std::uint32_t>& number) {
  return number ? Json(*number) : Json();
}

std::string_view file_status_word(std::string_view status) {
  if (status == "A") return "added";
  if (status == "D") return "deleted";
  if (status == "R") return "renamed";
  return "modified";
}

}  // namespace

void commit_line_json(std::span<const korvo_client::commit::CommitLine> lines,
                      std::vector<Json>& out) {
  for (const auto& line : lines) {
    Json record = Json::object();
    record["kind"] = line_kind_word(line.kind);
    record["old_line"] = line_number(line.old_line);
    record["new_line"] = line_number(line.new_line);
    record["text"] = line.text;
    out.push_back(std::move(record));
  }
}

void commit_hunks_json(std::span<const korvo_client::commit::CommitHunk> hunks,
                       std::vector<Json>& out) {
  for (const auto& hunk : hunks) {
    std::vector<Json> lines;
    lines.reserve(hunk.lines.size());
    commit_line_json(hunk.lines, lines);
    Json record = Json::object();
    record["header"] = hunk.header;
    record["lines"] = Json(std::move(lines));
    out.push_back(std::move(record));
  }
}

Json commit_json(const korvo_client::commit::CommitView& commit) {
  std::vector<Json> files;
  files.reserve(commit.files.size());
  for (const auto& file : commit.files) {
    std::vector<Json> hunks;
    hunks.reserve(file.hunks.size());
    commit_hunks_json(file.hunks, hunks);
    Json record = Json::object();
    record["path"] = file.path;
    record["old_path"] = file.old_path;
    record["status"] = file_status_word(file.status);
    record["binary"] = file.binary;
    record["additions"] = file.additions;
    record["deletions"] = file.deletions;
    record["hunks"] = Json(std::move(hunks));
    files.push_back(std::move(record));
  }
  Json out = Json::object();
  out["sha"] = commit.hash;
  out["author"] = commit.author;
  out["date"] = commit.date;
  out["message"] = commit.message;
  out["truncated"] = commit.truncated;
  out["files"] = Json(std::move(files));
  return out;
}

void transcript_items_json(std::span<const korvo_index::transcript::TranscriptEntry> entries,
                           std::vector<Json>& out) {
  using Entry = korvo_index::transcript::TranscriptEntry;
  for (const Entry& entry : entries) {
    Json record = Json::object();
    std::visit(korvo_client::Overloaded{
                   [&](const Entry::User& user) {
                     record["type"] = "user";
                     record["text"] = user.text;
                     record["at"] = user.at;
                   },
                   [&](const Entry::Assistant& assistant) {
                     record["type"] = "assistant";
                     record["text"] = assistant.text;
                     record["at"] = assistant.at;
                   },
                   [&](const Entry::Tool& tool) {
                     record["type"] = "tool";
                     record["name"] = tool.name;
                     record["summary"] = tool.summary;
                     record["output"] = tool.output ? Json(*tool.output) : Json();
                     record["failed"] = tool.is_error;
                     record["at"] = tool.at;
                   },
               },
               entry.value);
    out.push_back(std::move(record));
  }
}

}  // namespace korvo_agent::hub
