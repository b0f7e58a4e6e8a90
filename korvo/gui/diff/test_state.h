// korvo/gui/diff/test_state.h — Changes view states for the tests: a change list, a loaded diff
// built from hunks written as "+ - ' '" lines, and notes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/diff_model.h"
#include "korvo/gui/diff_refresh.h"

namespace korvo::gui::diff::testing {

using diff_model::ChangedFile;
using diff_model::ChangeList;
using diff_model::DiffLayout;
using diff_model::DiffLine;
using diff_model::DiffState;
using diff_model::FileDiff;
using diff_model::FileFilter;
using diff_model::FileKey;
using diff_model::HeaderMenu;
using diff_model::Hunk;
using diff_model::Layer;
using diff_model::LineKind;
using diff_model::LineNote;
using diff_model::NoteComposer;
using diff_model::NoteKind;
using diff_model::NoteSide;
using diff_model::NoteState;
using diff_model::PendingSend;
using diff_model::Preview;
using diff_model::PreviewBlock;
using diff_model::PreviewRow;
using diff_model::PreviewText;
using diff_model::SendScope;

// Path and old path are equal, so the file does not count as renamed. Viewed marks are keyed by
// fingerprint, so files that share the default "f1" are marked viewed together; pass distinct ones
// to tell them apart.
inline ChangedFile listed(Layer layer, std::string path, std::string fingerprint = "f1") {
  ChangedFile file;
  file.layer = layer;
  file.path = path;
  file.old_path = std::move(path);
  file.status = "M";
  file.fingerprint = std::move(fingerprint);
  return file;
}

// A hunk from lines such as " ctx", "-gone", "+new", numbered from `old_start` and `new_start`.
inline Hunk hunk(std::uint32_t old_start, std::uint32_t new_start,
                 std::initializer_list<std::string_view> lines) {
  Hunk h;
  h.header = "@@ hunk @@";
  std::uint32_t old_line = old_start;
  std::uint32_t new_line = new_start;
  // Each side counts only the lines it contains. From 1 and 1, the lines " a", "-b", "+c", " d"
  // become old 1/new 1, old 2, new 2, then old 3/new 3.
  for (std::string_view line : lines) {
    DiffLine l;
    // Drops the marker, so each string needs at least one character: an empty context line is
    // written " ", since substr(1) throws on an empty string.
    l.text = std::string(line.substr(1));
    if (line[0] == '-') {
      l.kind = LineKind::Deletion;
      l.old_line = old_line++;
    } else if (line[0] == '+') {
      l.kind = LineKind::Addition;
      l.new_line = new_line++;
    } else {
      l.kind = LineKind::Context;
      l.old_line = old_line++;
      l.new_line = new_line++;
    }
    h.lines.push_back(std::move(l));
  }
  return h;
}

// The layer is fixed to Worktree and the path defaults to "a.txt"; a note is shown with a file
// only when both match the selection. The range includes `start` and `end`, and the thread is
// drawn under `end`.
inline LineNote note(std::string id, std::uint32_t start, std::uint32_t end,
                     NoteSide side = NoteSide::New, NoteState state = NoteState::Open,
                     std::string path = "a.txt") {
  LineNote n;
  n.id = std::move(id);
  n.path = std::move(path);
  n.layer = Layer::Worktree;
  n.start_line = start;
  n.end_line = end;
  n.side = side;
  n.state = state;
  n.body = "body";
  return n;
}

// `files` listed (the first selected), `hunks` loaded for the selection, `notes` on it.
inline DiffState state_with(std::vector<ChangedFile> files, std::vector<Hunk> hunks,
                            std::vector<LineNote> notes = {}) {
  DiffState state;
  ChangeList list;
  list.repo = "/src/app";
  list.files = std::move(files);
  // Has to run before the diff is applied: the selection and `state.changes` read below come from
  // it.
  diff_model::apply_change_list(state, std::move(list), std::move(notes));
  // With no hunks given, no diff is applied, which gives tests a state with a listed file and
  // nothing loaded for it.
  if (state.selection && !hunks.empty()) {
    FileDiff diff;
    diff.file = state.changes->files.front();
    diff.hunks = std::move(hunks);
    diff_model::apply_file_diff(state, state.selection->first, state.selection->second,
                                std::move(diff));
  }
  return state;
}

}  // namespace korvo::gui::diff::testing
