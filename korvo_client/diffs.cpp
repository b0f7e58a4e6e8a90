// korvo_client/diffs.cpp — the diff and line-note requests: params written member by member in
// their fixed order, results read with json_read.
#include "korvo_client/diffs.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "korvo_client/control.h"
#include "korvo_client/error.h"
#include "korvo_client/internal/json_read.h"
#include "korvo_client/unicode.h"

namespace korvo_client::diff {
namespace {

namespace json_read = internal::json_read;

// One table serves both directions, so layer_wire_name and layer_from_wire_name cannot disagree. A
// new DiffLayer value needs a row here and a larger count. Without a row it would be sent as
// "worktree". A count larger than the rows leaves an entry with an empty name and the first enum
// value, so an empty layer text would read as Staged.
constexpr std::array<std::pair<std::string_view, DiffLayer>, 4> kLayers = {{
    {"staged", DiffLayer::Staged},
    {"worktree", DiffLayer::Worktree},
    {"untracked", DiffLayer::Untracked},
    {"conflict", DiffLayer::Conflict},
}};

// Read by read_kind and kind_wire_name alike. A kind without a row would be sent as "question" and
// also read back as Question.
constexpr std::array<std::pair<std::string_view, NoteKind>, 4> kKinds = {{
    {"question", NoteKind::Question},
    {"issue", NoteKind::Issue},
    {"suggestion", NoteKind::Suggestion},
    {"praise", NoteKind::Praise},
}};

// A non-negative integer narrowed by saturation: a count past 32 bits still reads as "very many".
std::optional<std::uint32_t> capped(const Json& obj, std::string_view key) {
  auto n = json_read::unsigned_int<std::uint64_t>(obj, key);
  if (!n) return std::nullopt;
  // The minimum is taken while the value still has 64 bits, since a cast first would wrap.
  // 4294967301 becomes 4294967295 here, where low_bits makes it 5.
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(*n, std::numeric_limits<std::uint32_t>::max()));
}

// A non-negative integer narrowed to its low 32 bits, as the daemon's own narrowing does.
std::optional<std::uint32_t> low_bits(const Json& obj, std::string_view key) {
  auto n = json_read::unsigned_int<std::uint64_t>(obj, key);
  if (!n) return std::nullopt;
  // The unsigned cast keeps the value modulo 2^32: 4294967301 becomes 5 and 4294967296 becomes 0.
  return static_cast<std::uint32_t>(*n);
}

// A missing layer and an unknown one both come back as none, and read_file and read_note then give
// up the whole row. No default layer is assumed.
std::optional<DiffLayer> read_layer(const Json& row) {
  auto name = json_read::optional_text(row, "layer");
  if (!name) return std::nullopt;
  return layer_from_wire_name(*name);
}

std::optional<DiffFile> read_file(const Json& row) {
  auto path = json_read::optional_text(row, "path");
  if (!path) return std::nullopt;
  auto layer = read_layer(row);
  if (!layer) return std::nullopt;
  DiffFile file;
  // `path` is copied as the fallback here, before the next statement moves it away. In the other
  // order, a file without an old path would take it from a moved-from string.
  file.old_path = json_read::text(row, "old_path", *path);
  file.path = std::move(*path);
  file.layer = *layer;
  file.status = json_read::text(row, "status");
  // Additions and deletions stay absent when unreadable, so a view can tell "not known" from 0.
  // The note count below has no such state and falls back to 0.
  file.additions = capped(row, "additions");
  file.deletions = capped(row, "deletions");
  file.binary = json_read::boolean(row, "binary");
  file.notes = capped(row, "notes").value_or(0);
  file.viewed = json_read::boolean(row, "viewed");
  file.modified_since_review = json_read::boolean(row, "modified_since_review");
  file.fingerprint = json_read::text(row, "fingerprint");
  return file;
}

std::optional<DiffLine> read_line(const Json& row) {
  auto kind = json_read::optional_text(row, "kind");
  if (!kind) return std::nullopt;
  DiffLine line;
  if (*kind == "context") {
    line.kind = LineKind::Context;
  } else if (*kind == "addition") {
    line.kind = LineKind::Addition;
  } else if (*kind == "deletion") {
    line.kind = LineKind::Deletion;
  } else {
    return std::nullopt;
  }
  // Either line number may be absent without dropping the line, and neither is checked against the
  // line's kind.
  line.old_line = capped(row, "old_line");
  line.new_line = capped(row, "new_line");
  line.text = json_read::text(row, "text");
  return line;
}

// Never fails: the hunk list keeps one entry per item so that hunk positions match the daemon's.
DiffHunk read_hunk(const Json& item) {
  DiffHunk hunk;
  if (!item.is_object()) return hunk;
  hunk.header = json_read::text(item, "header");
  // Lines, unlike hunks, can be dropped, so an index into `lines` need not match the item's place
  // in the daemon's array.
  hunk.lines = json_read::object_rows(item, "lines", read_line);
  return hunk;
}

NoteKind read_kind(const Json& row) {
  auto name = json_read::optional_text(row, "kind");
  if (!name) return NoteKind::Question;
  for (const auto& [wire, kind] : kKinds) {
    if (wire == *name) return kind;
  }
  return NoteKind::Question;
}

NoteState read_state(const Json& row) {
  auto name = json_read::optional_text(row, "state");
  if (!name) return NoteState::Open;
  if (*name == "resolved") return NoteState::Resolved;
  if (*name == "outdated") return NoteState::Outdated;
  if (*name == "orphaned") return NoteState::Orphaned;
  return NoteState::Open;
}

std::optional<DiffNote> read_note(const Json& row) {
  // The four required members are read before any DiffNote is built, so a row that fails leaves
  // nothing half filled.
  auto start_line = low_bits(row, "start_line");
  if (!start_line) return std::nullopt;
  auto id = json_read::optional_text(row, "id");
  if (!id) return std::nullopt;
  auto path = json_read::optional_text(row, "path");
  if (!path) return std::nullopt;
  auto layer = read_layer(row);
  if (!layer) return std::nullopt;
  DiffNote note;
  note.start_line = *start_line;
  note.id = std::move(*id);
  note.path = std::move(*path);
  note.layer = *layer;
  note.side = json_read::text(row, "side") == "old" ? NoteSide::Old : NoteSide::New;
  // Each end is narrowed by itself and the two are not compared, so a reader of the note cannot
  // rely on `end_line` being at or after `start_line`.
  note.end_line = low_bits(row, "end_line").value_or(*start_line);
  note.kind = read_kind(row);
  note.state = read_state(row);
  note.body = json_read::text(row, "body");
  // Every item of the array counts, whatever its type. Without an array the count stays 0.
  if (const Json* deliveries = json_read::array(row, "deliveries")) {
    note.deliveries = deliveries->size();
  }
  return note;
}

// The params shared by the edit, remove, resolve and reopen requests. diff_note_edit adds its body
// afterwards, which keeps `id` first.
Json id_params(std::string_view id) {
  Json params = Json::object();
  params["id"] = id;
  return params;
}

}  // namespace

std::string_view layer_wire_name(DiffLayer layer) {
  for (const auto& [wire, value] : kLayers) {
    if (value == layer) return wire;
  }
  return "worktree";  // unreachable: every layer has a wire name
}

std::optional<DiffLayer> layer_from_wire_name(std::string_view name) {
  for (const auto& [wire, value] : kLayers) {
    if (wire == name) return value;
  }
  return std::nullopt;
}

std::string_view kind_wire_name(NoteKind kind) {
  for (const auto& [wire, value] : kKinds) {
    if (value == kind) return wire;
  }
  return "question";  // unreachable: every kind has a wire name
}

namespace {

// Cuts `text` to kPatchLineLimit characters; true when it was longer.
bool bound_line(std::string& text) {
  // A character takes at least one byte, so a text of at most 2000 bytes cannot hold more than
  // 2000 characters and needs no cutting.
  if (text.size() <= kPatchLineLimit) return false;
  std::string cut = unicode::cut_characters(text, kPatchLineLimit);
  // A long byte count alone does not mean a long line: 1500 two-byte characters fill 3000 bytes
  // and pass the first test, yet are within the limit. Only a changed text counts as cut.
  if (cut == text) return false;
  text = std::move(cut);
  return true;
}

// Cuts the patch to what a view lays out (kPatchLineLimit, kPatchTextLimit).
void bound_patch(FileDiff& diff) {
  // The byte total runs across all hunks, not per hunk.
  std::size_t text = 0;
  std::uint64_t dropped = 0;
  for (DiffHunk& hunk : diff.hunks) {
    // Headers are shortened but never added to the byte total.
    if (bound_line(hunk.header)) diff.truncated = true;
    for (std::size_t i = 0; i < hunk.lines.size(); ++i) {
      std::string& line = hunk.lines[i].text;
      if (bound_line(line)) diff.truncated = true;
      // Counted after the cut, so one huge line uses up only what is kept of it.
      text += line.size();
      if (text > kPatchTextLimit) {
        dropped += hunk.lines.size() - i;
        hunk.lines.resize(i);
        // With the total set to exactly the limit, the first non-empty line of a later hunk
        // exceeds it, and that hunk is cut from there. Empty lines before it add 0 bytes and stay.
        text = kPatchTextLimit;
        break;
      }
    }
  }
  // Shortened lines alone set `truncated` but leave `omitted_lines` as the daemon gave it.
  if (dropped == 0) return;
  diff.truncated = true;
  // Added to the daemon's own count in 64 bits, then capped: 4294967290 plus 10 gives 4294967295
  // instead of wrapping to 4.
  diff.omitted_lines = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::uint64_t{diff.omitted_lines} + dropped,
                              std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

DiffList read_diff_list(const Json& result) {
  DiffList list;
  list.repo = json_read::text(result, "repo");
  list.branch = json_read::text(result, "branch");
  list.files = json_read::object_rows(result, "files", read_file);
  list.omitted = low_bits(result, "omitted").value_or(0);
  list.refreshing = json_read::boolean(result, "refreshing");
  list.fingerprint = json_read::text(result, "fingerprint");
  return list;
}

std::optional<FileDiff> read_file_diff(const Json& result) {
  const Json* file_row = json_read::member(result, "file");
  std::optional<DiffFile> file;
  if (file_row != nullptr && file_row->is_object()) file = read_file(*file_row);
  if (!file) return std::nullopt;
  FileDiff diff;
  diff.file = std::move(*file);
  if (const Json* hunks = json_read::array(result, "hunks")) {
    diff.hunks.reserve(hunks->size());
    // A plain loop, because object_rows may skip items and would shift the positions of later
    // hunks.
    for (const Json& item : *hunks) diff.hunks.push_back(read_hunk(item));
  }
  diff.truncated = json_read::boolean(result, "truncated");
  diff.omitted_lines = low_bits(result, "omitted_lines").value_or(0);
  // Must follow the two reads above: bound_patch adds to `omitted_lines` and may set `truncated`,
  // and reading them later would overwrite its result.
  bound_patch(diff);
  return diff;
}

std::expected<DiffList, Error> diff_list(ControlClient& client) {
  auto result = client.request("diff.list", Json::object());
  if (!result) return std::unexpected(result.error());
  return read_diff_list(*result);
}

std::expected<FileDiff, Error> diff_get(ControlClient& client, std::string_view path,
                                        DiffLayer layer, std::string_view old_path) {
  Json params = Json::object();
  params["path"] = path;
  if (!old_path.empty() && old_path != path) params["old_path"] = old_path;
  params["layer"] = layer_wire_name(layer);
  params["include_patch"] = true;
  auto result = client.request("diff.get", params);
  if (!result) return std::unexpected(result.error());
  auto diff = read_file_diff(*result);
  if (!diff) return std::unexpected(Error(error::Control{"diff.get: unrecognized reply"}));
  return *std::move(diff);
}

std::expected<std::vector<DiffNote>, Error> diff_notes(ControlClient& client,
                                                       std::optional<std::string_view> file) {
  Json params = Json::object();
  // Tests whether a file was given, not whether its name is empty: an empty name is still sent as
  // `file`.
  if (file) params["file"] = *file;
  auto result = client.request("diff.note.list", params);
  if (!result) return std::unexpected(result.error());
  return json_read::object_rows(*result, "notes", read_note);
}

std::expected<DiffNote, Error> diff_note_add(ControlClient& client, std::string_view file,
                                             DiffLayer layer, NoteAnchor anchor, NoteKind kind,
                                             std::string_view body) {
  Json params = Json::object();
  params["file"] = file;
  params["layer"] = layer_wire_name(layer);
  params["kind"] = kind_wire_name(kind);
  params["body"] = body;
  // The side picks the member name. Start 10, end 12 on the new side sends `new_line` 10 and
  // `end_line` 12; start 10, end 10 sends `new_line` 10 only.
  params[anchor.new_side ? "new_line" : "old_line"] = anchor.start;
  // A one-line note, or an end before its start, is sent as its start line alone.
  if (anchor.end > anchor.start) params["end_line"] = anchor.end;
  auto result = client.request("diff.note.add", params);
  if (!result) return std::unexpected(result.error());
  const Json* note_row = json_read::member(*result, "note");
  std::optional<DiffNote> note;
  if (note_row != nullptr && note_row->is_object()) note = read_note(*note_row);
  // The request itself has succeeded by this point, so repeating the call after this error may add
  // a second note.
  if (!note) return std::unexpected(Error(error::Control{"diff.note.add: unrecognized reply"}));
  return std::move(*note);
}

std::expected<void, Error> diff_note_edit(ControlClient& client, std::string_view id,
                                          std::string_view body) {
  Json params = id_params(id);
  params["body"] = body;
  return client.call("diff.note.edit", params);
}

std::expected<void, Error> diff_note_send(ControlClient& client, std::string_view to,
                                          const std::optional<std::vector<std::string>>& ids) {
  Json params = Json::object();
  params["to"] = to;
  // The optional is tested, not the list's length. Treating an empty list as none would turn "send
  // nothing named" into a request for all open notes.
  if (ids) {
    Json list = Json::array();
    for (const auto& id : *ids) list.push_back(id);
    params["ids"] = std::move(list);
  } else {
    params["all_open"] = true;
  }
  return client.call("diff.note.send", params);
}

std::expected<void, Error> diff_note_remove(ControlClient& client, std::string_view id) {
  return client.call("diff.note.remove", id_params(id));
}

std::expected<void, Error> diff_note_resolve(ControlClient& client, std::string_view id,
                                             bool resolved) {
  // Both methods take the same params. Success carries no note back, so a caller that needs the
  // new state has to read the notes again.
  return client.call(resolved ? "diff.note.resolve" : "diff.note.reopen", id_params(id));
}

}  // namespace korvo_client::diff
