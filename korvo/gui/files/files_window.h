// korvo/gui/files/files_window.h — the Files tab as a part of the main window: its records (the
// tab, the tree's folds restored from the settings, and its text fields), its tab of the right
// sidebar, and what it answers of the other parts (korvo/gui/window/view/window_parts.h).
#pragma once

#include <string>

#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
class PageStates;
struct RecordInputs;
struct SideTab;
}  // namespace korvo::gui

namespace korvo::gui::files {

struct FilesTab;

void make_window_records(PageStates& pages, const RecordInputs& in);
SideTab side_tab();

// What the other parts ask of the tab: its tree, opening a path as a click on its entry does,
// and showing or loading again its document.
const FilesTab* files_tab_of(const KorvoView& view);
void open_in_tab(KorvoView& view, korvo_ui::Context& cx, const std::string& path);
void show_document_in_tab(KorvoView& view, korvo_ui::Context& cx, const std::string& path);
void load_document_in_tab(KorvoView& view, korvo_ui::Context& cx, const std::string& path);

}  // namespace korvo::gui::files
