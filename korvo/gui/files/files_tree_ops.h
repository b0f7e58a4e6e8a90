// korvo/gui/files/files_tree_ops.h — what the Files tab's tree does on the window: opening an
// entry (in the tab, as a changed file's diff in the Changes tab, or by the daemon), asking for an
// entry's context menu, uploading local files into a folder, and following the window's machine.
// UI thread; the blocking parts run on workers whose answers the tab's drain applies.
//   files_open_entry(view, cx, "/w/src/main.rs/");
//   files_upload(view, cx, {"/home/me/a.txt"}, std::nullopt);  // into the tree's root
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo_client/files_tree.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::files {

struct FilesView;

// A click on a file of the tree: trailing "/" off, then opened for the preview.
void files_open_entry(KorvoView& view, korvo_ui::Context& cx, std::string_view path);
// Markdown, and for the preview any picture or known text, shows in the tab; a changed file opens
// its diff in the Changes tab (a step of the sidebar's history); anything else the daemon opens
// ("files.open"), whose failure the tree then shows.
void files_open_file(KorvoView& view, korvo_ui::Context& cx, std::string path,
                     korvo_client::files::OpenTarget target);
// The entry's context menu, for the window's machine.
void files_entry_menu(KorvoView& view, korvo_ui::Context& cx, std::string path, bool is_folder,
                      bool is_root);
// Copies `paths` into `destination`, else into the tree's root: "The file tree has not loaded
// yet" without either; an info toast as it starts, the report's toasts when it ends.
void files_upload(KorvoView& view, korvo_ui::Context& cx, std::vector<std::string> paths,
                  std::optional<std::string> destination);
// The tab follows the window's machine; true when it was reset for another one.
bool files_sync_machine(KorvoView& view);
// When the tab's step closed the document it had (`had_doc`), the window's record of the open
// document goes too, so that the sidebar's history and a save no longer name it.
void forget_closed_document(FilesView& files, bool had_doc);
// Runs a tree step that may close the open document (a new root, another machine) so that a
// document with unsaved edits stays open, on the machine it was read from.
bool keeping_dirty_document(KorvoView& view, const std::function<bool()>& step);

}  // namespace korvo::gui::files
