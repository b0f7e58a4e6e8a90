// korvo/gui/diff/changes_window.h — the Changes view as a part of the main window: its records (the
// view and its text fields), its tab of the right sidebar with the footer that sends the open
// notes, and what it answers of the other parts (korvo/gui/window/view/window_parts.h).
#pragma once

#include <string>

#include "korvo_ui/entity.h"

namespace korvo_client::diff {
enum class DiffLayer;
}  // namespace korvo_client::diff

namespace korvo::gui {
class KorvoView;
class PageStates;
struct RecordInputs;
struct SideTab;
}  // namespace korvo::gui

namespace korvo::gui::diff {

void make_window_records(PageStates& pages, const RecordInputs& in);
// The content is the Changes view at the sidebar's width; while notes are open the footer offers
// "Send to agent ({})" ("korvo-diff-send-notes"), which opens the send card on all of them with
// the first agent highlighted.
SideTab side_tab();

// A change listed in `layer` at `path` becomes the selected file, its diff asked for.
void select_listed_file(KorvoView& view, korvo_ui::Context& cx, korvo_client::diff::DiffLayer layer,
                        const std::string& path);

}  // namespace korvo::gui::diff
