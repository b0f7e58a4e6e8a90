// korvo/gui/md_notes_view/notes_window_state.h — the window's record of the Markdown notes: the
// store every window of the configuration directory shares, the notes ticked for sending,
// whether the list card shows instead of the pill, the note being written with its field, and
// which file each surface drew. UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "korvo/gui/md_notes/note_store.h"
#include "korvo/gui/md_notes_view/notes_bar.h"
#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::md_notes_view {

struct MdNotes {
  std::shared_ptr<md_notes::NoteStore> md_store{};  // opened at the first use
  std::set<std::uint64_t> md_ticked{};
  bool md_list_open = false;
  std::optional<NoteDraft> md_draft{};
  TextField md_composer_input;  // "What should the agent do about this?"
  // The file each surface (by NoteSurface) drew in the last whole frame, and in the frame being
  // drawn: a draft's composer is on screen while its surface showed its file.
  std::array<std::optional<NoteTarget>, 2> shown{};
  std::array<std::optional<NoteTarget>, 2> drawing{};
};

}  // namespace korvo::gui::md_notes_view
