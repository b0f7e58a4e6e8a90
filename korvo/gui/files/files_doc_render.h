// korvo/gui/files/files_doc_render.h — the Files tab's document view as element trees, drawn from
// its inputs (files_view_inputs.h): the header (tree toggle, title, the unsaved mark, change
// counts, the buttons), the cut-short banner, the prompt about a change on disk, the find bar
// while the source is edited, and the body (a notice, the Markdown review, the editor, both side
// by side, or the picture), under the "FilesDoc" key context.
//   zone.child(render_document(in));
#pragma once

#include "korvo/gui/files/files_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::files {

korvo_ui::Element render_document(const DocInputs& in);

// The find bar: the replace toggle, the find field, the count label and the step and close
// buttons; under them, while shown, the replace field with Replace and All.
korvo_ui::Element render_find_bar(const FilesLook& look, const FindBarInputs& in,
                                  const FilesCommandSink& on);

}  // namespace korvo::gui::files
