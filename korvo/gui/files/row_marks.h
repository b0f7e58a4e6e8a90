// korvo/gui/files/row_marks.h — what one entry row of the tree shows besides its name: its
// chevron (folders), and the git mark at its right end. No Qt: the tones name theme colours that
// the row's render looks up.
//   RowMark mark = row_mark(tab.changes, row);
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/files/files_tab.h"

namespace korvo::gui::files {

enum class MarkTone : std::uint8_t { Ok, Alert, Branch };
struct RowMark {
  enum class Kind : std::uint8_t { None, Dot, Text };
  Kind kind = Kind::None;
  std::string text;
  MarkTone tone = MarkTone::Branch;
  friend bool operator==(const RowMark&, const RowMark&) = default;
};

// A folder holding changes: a dot in `branch`. A file: "?" in `ok` when untracked; its status in
// `alert` in conflict; otherwise "A" in `ok`, "D" in `alert`, any other status in `branch`.
RowMark row_mark(const FileChanges& changes, const TreeRow& row);

// A folder's chevron: open while it is being expanded, or listed and not folded; none for a file.
std::optional<bool> row_chevron_open(const FilesTab& tab, const TreeRow& row);

}  // namespace korvo::gui::files
