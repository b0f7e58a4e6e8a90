// korvo/gui/md_notes_view/notes_window_state.h — the window's record of the Markdown notes: the
// store every window of the configuration directory shares, the notes ticked for sending and
// whether the list card shows instead of the pill. UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "korvo/gui/md_notes/note_store.h"

namespace korvo::gui::md_notes_view {

struct MdNotes {
  std::shared_ptr<md_notes::NoteStore> md_store;  // opened at the first use
  std::set<std::uint64_t> md_ticked;
  bool md_list_open = false;
};

}  // namespace korvo::gui::md_notes_view
