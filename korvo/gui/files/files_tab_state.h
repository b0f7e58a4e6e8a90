// korvo/gui/files/files_tab_state.h — the right sidebar's Files tool as the window keeps it: the
// tree, the open document and its find bar, and when it last loaded (none: it loads again the
// next time it is drawn).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/file_find.h"
#include "korvo/gui/files/files_tab.h"
#include "korvo/gui/md_view/md_view.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::files {

struct FilesView {
  files::FilesTab tab;  // the folder, its tree and folded folders, and the refresh counters
  korvo_ui::ListState list;  // the tree's rows on screen; follows `tab.list_items`
  std::optional<std::string> document;  // the path of the open document
  // Renewed whenever a document is opened, so that a read started for an earlier one is dropped.
  std::uint64_t document_generation = 0;
  std::optional<std::chrono::steady_clock::time_point> loaded_at;
  // The Markdown view's renderer of open Markdown documents; none until that view is built.
  files::MarkdownRenderer markdown_renderer;
  // The rendered document's list, span registry and text selection.
  md_view::MdSurface md;
  file_find::FindState find;  // the find bar over the document being edited
  // What the document view's "FilesDoc" key context tracks; made by its first render.
  std::optional<korvo_ui::FocusHandle> doc_focus;
};

}  // namespace korvo::gui::files
