// korvo/gui/window/view/notes_surface.h — what a Markdown surface (the Files document, the
// Changes review) hands the notes when they draw over it: the file, the text selection as this
// frame draws it, the blocks the selection points into, and how to clear the surface's live
// selection once a note takes it.
//   calls::md_notes_bar(v, window, {NoteSurface::Files, path, text.selection, blocks, &clear});
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/text_input/text_selection.h"

namespace korvo::gui::markdown {
struct MdBlock;
}  // namespace korvo::gui::markdown

namespace korvo::gui {

class KorvoView;

struct NotesSurfaceView {
  md_notes::NoteSurface surface = md_notes::NoteSurface::Files;
  std::string path;  // the file on the surface; empty: none
  text_input::TextSelection selection{};
  std::shared_ptr<const std::vector<markdown::MdBlock>> blocks{};
  // Clears the surface's live selection (the frame's copy above stays as it was).
  void (*clear_selection)(KorvoView& view) = nullptr;
};

}  // namespace korvo::gui
