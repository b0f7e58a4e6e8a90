// korvo/gui/files/files_tab_view.h — the Files tab in the window: its tree panel and document view
// drawn from the window's state (files_tree_render.h, files_doc_render.h draw them), both drop
// zones for files dragged in from outside, their arrangement in the right sidebar, and the file
// panels the tab opens (files to upload, where to save a download).
//   content.child(render_files_sidebar(view, window, width));
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {
class KorvoView;
struct FileEntryTarget;
}  // namespace korvo::gui

namespace korvo::gui::files {

// The tab's content in the right sidebar at the sidebar's `width`, after its layout flags are
// stored: the tree alone without a document; the document alone while the tree is not beside it;
// else the tree in its column ("korvo-files-tree-column", with a right border) beside the
// document.
korvo_ui::Element render_files_sidebar(KorvoView& view, korvo_ui::Window& window, float width);
// The tree panel drawn from the window's state (files_tree_render.h), filling what it is given.
korvo_ui::Element render_files_tab(KorvoView& view, korvo_ui::Window& window);
// The drop zone around the document view ("korvo-files-doc-drop").
korvo_ui::Element render_files_document_area(KorvoView& view, korvo_ui::Window& window);

// Opens the panel for files to upload ("Upload"; several files, no folders) and returns; the
// chosen files go to `destination`, else the tree's root. A cancelled panel does nothing.
void files_pick_upload(KorvoView& view, korvo_ui::Context& cx,
                       std::optional<std::string> destination);
// The entry menu's download: the save panel in the download folder with the entry's name
// ("{}.tar.gz" for a folder); the chosen place gets the copy on a worker, whose outcome the tab's
// drain shows.
void files_download(KorvoView& view, korvo_ui::Context& cx, const FileEntryTarget& entry);
// Where the save panel opens: the XDG download folder when it is a folder, else the temporary
// folder.
std::filesystem::path files_download_folder();
// The name the save panel suggests for `path`.
std::string files_download_name(const std::string& path, bool folder);

}  // namespace korvo::gui::files
