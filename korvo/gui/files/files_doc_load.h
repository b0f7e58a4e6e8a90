// korvo/gui/files/files_doc_load.h — reading the Files tab's open document from a machine on a
// worker: the text for the editor and preview, or the picture of an image file. The tab's drain
// applies the answer (files_doc_results.h). UI thread.
//   files_load_document_from(view, cx, doc->path, doc->svg_source, doc->machine);
#pragma once

#include <string>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
namespace files {
struct Machine;
}  // namespace files
}  // namespace korvo::gui

namespace korvo::gui::files {

// Loads `path` from `machine` (the window's, or the document's own for a reload) and makes it the
// open document, remembered among the quick-open picker's recent paths. The open document of the
// same path keeps its index copy and, while the new read is of the same kind, its content until
// the answer. A machine without a read target or a refused thread shows the failure in place of
// the content.
void files_load_document_from(KorvoView& view, korvo_ui::Context& cx, const std::string& path,
                              bool svg_source, const files::Machine& machine);

}  // namespace korvo::gui::files
