// korvo/gui/window/palette/quick_open.h — quick open in the main window: the listing of the Files
// tab's folder on this computer or over SSH (one worker at a time, answered through the Files
// topic), the listing that belongs to the folder and endpoint on show, the rows computed from the
// query, the keys while it has the keyboard, opening a row's file in the Files tab, and the row
// element. UI thread.
//   spawn_quick_open_listing(view, cx, /*force=*/true);   // when quick open opens
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;
namespace jobs {
struct FileListing;
}

// The Files tab's folder, the one quick open lists.
std::optional<std::string> quick_open_root(const KorvoView& view);

// The listed files with their root, when the listing was made for the Files tab's folder on the
// window's endpoint; none otherwise.
struct WorkspaceListing {
  const std::vector<std::string>* files = nullptr;
  std::string root;
};
std::optional<WorkspaceListing> current_workspace_listing(const KorvoView& view);

// Lists the folder again unless a listing runs, or (without `force`) one was made or tried for
// the same folder and endpoint. A machine without an SSH profile becomes the listing's error at
// once; a refused thread clears the running mark and shows "failed to spawn thread".
void spawn_quick_open_listing(KorvoView& view, korvo_ui::Context& cx, bool force);
// A listing's answer: ends the running mark; a file list replaces the shown one, an error only
// shows while no list does. True when the window must redraw.
bool apply_quick_open_listing(KorvoView& view, jobs::FileListing& listing);
// Drops the listing (an attach to another session).
void drop_quick_open_listing(KorvoView& view);

// Recomputes the rows when the query or the listing changed.
void refresh_quick_open_rows(KorvoView& view);

// Up, Down, Tab (and Ctrl+K/P, Ctrl+J/N) move the highlighted row without wrapping, Enter opens
// it, Escape closes quick open; every key redraws.
void quick_open_key(KorvoView& view, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx);
// Opens file `index` of the current listing in the Files tab (root and relative path joined by
// one "/"); nothing for a listing of another folder or endpoint, or an index past its end.
void open_quick_open_entry(KorvoView& view, korvo_ui::Context& cx, std::size_t index);

// Row `row` ("korvo-quick-open-{row}") for `relative_path`: the file icon, the name, and the
// folder part beside it; a click opens file `index`.
korvo_ui::Element render_quick_open_row(KorvoView& view, std::size_t row, std::size_t index,
                                        std::string_view relative_path, bool selected);

}  // namespace korvo::gui
