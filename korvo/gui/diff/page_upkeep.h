// korvo/gui/diff/page_upkeep.h — what the Changes page does to its state on every frame before
// it builds an element: the display list kept in step with the loaded file, the notes, the note
// editor and the split flag (built again only when one of them changed), the rows it asks to
// bring into view, and the Markdown review's rows. Pure steps on the view's state, UI thread; the
// page applies the answers to its scrolling lists.
//   const auto rows = diff::keep_display_list(state, split);
//   if (rows.rebuilt) list.reset(state.display_list->rows.size());
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff {

// What this frame's upkeep asks of the rows' scrolling list, in this order.
struct DisplayUpkeep {
  bool rebuilt = false;  // every item replaced by the new list's entries
  bool to_top = false;   // ... and the list sent back to its top first
  std::optional<std::size_t> reveal{};  // the entry to bring into view
  bool again = false;    // another frame is wanted (the editor's reveal goes on)
};

// The display list's upkeep. Without a loaded diff the list is empty and its key none. Otherwise
// the list is built again when a diff arrived since the last build, or the split flag, the notes
// revision or the editor (open or not, its anchor row) differ from what it was built for; a
// build sets the reveal-cursor flag. Then the cursor's entry is revealed when that flag is set
// (clearing it), and the editor's entry while its reveal counter is above zero (lowering it).
DisplayUpkeep keep_display_list(DiffState& state, bool split);

// The key the review's rows are built for: the notes revision and the composer (open or not;
// when open its lines and the note it edits).
std::uint64_t preview_rows_key(const DiffState& state);

// The review's upkeep while the preview switch is on and the selected file can be previewed:
// the changed-line marks follow the full-file switch (a change forces a rebuild), and a loaded
// preview's rows are kept by sync_preview_rows with `build`. Nothing is built without a
// builder. True when another frame is wanted.
bool keep_preview_rows(DiffState& state, const PreviewRowBuilder& build);

}  // namespace korvo::gui::diff
