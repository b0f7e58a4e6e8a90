// korvo_client/diffs.h — the daemon requests behind the changes view: the changed files of the
// session's repository, the hunks of one file, and the line notes people leave on diff lines and
// send to an agent. The daemon computes the diffs and stores the notes; these calls write their
// params in a fixed member order and read the replies leniently (mistyped members take defaults,
// rows without their required members are dropped). All calls block: worker threads only.
//   auto changes = diff::diff_list(client);
//   auto hunks = diff::diff_get(client, "src/main.cpp", diff::DiffLayer::Worktree);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control_fwd.h"
#include "korvo_client/json_fwd.h"

namespace korvo_client::diff {

// Where a change lies. Wire names "staged", "worktree", "untracked", "conflict".
enum class DiffLayer { Staged, Worktree, Untracked, Conflict };

std::string_view layer_wire_name(DiffLayer layer);
// The layer of an exact wire name; any other text (other case included) is no layer.
std::optional<DiffLayer> layer_from_wire_name(std::string_view name);

// Numbers below come from 64-bit JSON integers. Counts a person reads (additions, notes, line
// numbers) are capped at the 32-bit maximum; `omitted`, `omitted_lines`, `start_line` and
// `end_line` keep the low 32 bits, as the daemon's own narrowing does.

// One changed file; a row without a string `path` or an exact layer name is dropped.
struct DiffFile {
  std::string path{};
  std::string old_path{};  // `path` when the row has no string `old_path`
  DiffLayer layer = DiffLayer::Worktree;
  std::string status{};
  std::optional<std::uint32_t> additions{};  // absent unless a non-negative integer; capped
  std::optional<std::uint32_t> deletions{};
  bool binary = false;
  std::uint32_t notes = 0;  // notes on the file; capped
  bool viewed = false;
  bool modified_since_review = false;
  std::string fingerprint{};

  friend bool operator==(const DiffFile&, const DiffFile&) = default;
};

// The result of "diff.list".
struct DiffList {
  std::string repo{};
  std::string branch{};
  std::vector<DiffFile> files{};
  std::uint32_t omitted = 0;  // files the daemon left out; low 32 bits
  bool refreshing = false;
  std::string fingerprint{};

  friend bool operator==(const DiffList&, const DiffList&) = default;
};

enum class LineKind { Context, Addition, Deletion };

// One line of a hunk; a line whose `kind` is not "context", "addition" or "deletion" is dropped.
struct DiffLine {
  LineKind kind = LineKind::Context;
  std::optional<std::uint32_t> old_line{};  // absent unless a non-negative integer; capped
  std::optional<std::uint32_t> new_line{};
  std::string text{};

  friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

struct DiffHunk {
  std::string header{};
  std::vector<DiffLine> lines{};

  friend bool operator==(const DiffHunk&, const DiffHunk&) = default;
};

// The result of "diff.get".
struct FileDiff {
  DiffFile file{};
  std::vector<DiffHunk> hunks{};  // one for every item of the reply's array, none dropped
  bool truncated = false;
  std::uint32_t omitted_lines = 0;  // low 32 bits

  friend bool operator==(const FileDiff&, const FileDiff&) = default;
};

// Wire names "question", "issue", "suggestion", "praise". Any other kind read from the daemon,
// a missing one included, is Question.
enum class NoteKind { Question, Issue, Suggestion, Praise };
std::string_view kind_wire_name(NoteKind kind);

// Read from "resolved", "outdated", "orphaned"; anything else is Open. Never sent: the state
// changes through diff_note_resolve.
enum class NoteState { Open, Resolved, Outdated, Orphaned };

enum class NoteSide { Old, New };

// One line note. A note without a non-negative integer `start_line`, a string `id`, a string
// `path` or an exact layer name is dropped.
struct DiffNote {
  std::uint32_t start_line = 0;  // low 32 bits
  std::string id{};
  std::string path{};
  DiffLayer layer = DiffLayer::Worktree;
  NoteSide side = NoteSide::New;  // Old only for exactly "old"
  std::uint32_t end_line = 0;     // low 32 bits; `start_line` when absent or unreadable
  NoteKind kind = NoteKind::Question;
  NoteState state = NoteState::Open;
  std::string body{};
  std::uint64_t deliveries = 0;  // how many times it was sent; the deliveries are not read

  friend bool operator==(const DiffNote&, const DiffNote&) = default;
};

// Where a new note goes: lines `start` to `end`, counted in the new version of the file when
// `new_side` is true, in the old one when false.
struct NoteAnchor {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  bool new_side = true;
};

// What a view lays out of one patch, as of a commit in the History tab: each line's text (and
// hunk header) up to kPatchLineLimit characters (then "…"), and lines while their texts stay
// within kPatchTextLimit bytes in all. A daemon bounds its patches itself; one that does not still gives a view that
// can be drawn.
inline constexpr std::size_t kPatchLineLimit = 2000;
inline constexpr std::size_t kPatchTextLimit = 2097152;

// The readings of a "diff.list" and a "diff.get" result, for the calls below. The file diff is
// none when the result has no `file` that reads as a DiffFile. A patch past the limits above is
// cut there: the lines after the limit are dropped (each hunk stays) and counted in
// `omitted_lines`, and the diff is `truncated`, as when the daemon bounded it.
DiffList read_diff_list(const Json& result);
std::optional<FileDiff> read_file_diff(const Json& result);

// Every call returns the exchange's Error unchanged when the request fails; a call without a
// result ignores the reply's result.

// "diff.list" {}.
std::expected<DiffList, Error> diff_list(ControlClient& client);
// "diff.get" {path[, old_path], layer, include_patch: true}: `old_path` only for a renamed file
// (not empty and not `path`). Fails with Control "diff.get: unrecognized reply" when the result
// has no `file` that reads as a DiffFile.
std::expected<FileDiff, Error> diff_get(ControlClient& client, std::string_view path,
                                        DiffLayer layer, std::string_view old_path = {});
// "diff.note.list" {[file]}: the notes of one file, or every note when none is given; the
// readable rows of the result's `notes`.
std::expected<std::vector<DiffNote>, Error> diff_notes(ControlClient& client,
                                                       std::optional<std::string_view> file);
// "diff.note.add" {file, layer, kind, body, new_line | old_line[, end_line]}: `end_line` only for
// a range (`end` > `start`). Fails with Control "diff.note.add: unrecognized reply" when the
// result has no readable `note`, even though the daemon may have stored it.
std::expected<DiffNote, Error> diff_note_add(ControlClient& client, std::string_view file,
                                             DiffLayer layer, NoteAnchor anchor, NoteKind kind,
                                             std::string_view body);
// "diff.note.edit" {id, body}.
std::expected<void, Error> diff_note_edit(ControlClient& client, std::string_view id,
                                          std::string_view body);
// "diff.note.send" {to, all_open: true} without ids, {to, ids} with them (an empty list stays an
// empty array). `to` names the agent that receives the notes.
std::expected<void, Error> diff_note_send(ControlClient& client, std::string_view to,
                                          const std::optional<std::vector<std::string>>& ids);
// "diff.note.remove" {id}.
std::expected<void, Error> diff_note_remove(ControlClient& client, std::string_view id);
// "diff.note.resolve" {id} when `resolved`, "diff.note.reopen" {id} otherwise.
std::expected<void, Error> diff_note_resolve(ControlClient& client, std::string_view id,
                                             bool resolved);

}  // namespace korvo_client::diff
