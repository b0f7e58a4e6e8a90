// korvo/gui/files/files_view_inputs.h — what the Files tab's renders read of the window, and the
// commands their buttons, rows, drop zones and find bar hand back. The renders never see the
// window: it keeps the tab's caches in step first, fills the inputs each frame and runs the
// commands (files_tab_view.cpp, files_document.cpp); the editor, the Markdown review and the notes
// over it are elements the window draws.
//   auto tree = std::make_shared<const TreeInputs>(TreeInputs{look, files, ...});
//   column.child(render_tree_panel(tree));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/files/doc_view_model.h"
#include "korvo/gui/files/drop_target.h"
#include "korvo/gui/files/files_tab.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/files_tree.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::line_diff {
struct LineChanges;
}  // namespace korvo::gui::line_diff

namespace korvo::gui::files {

struct FilesLook {
  const style::Theme& theme;
  float ui_size = 13;                    // the interface font size
  std::optional<std::string> ui_family;  // the interface font (none: the system's)
  std::string code_family;               // the terminal font, for the document's title
};

// The interface font as the kit takes it.
inline style::Appearance files_appearance(const FilesLook& look) {
  style::Appearance a;
  a.ui_font_family = look.ui_family;
  a.ui_font_size = look.ui_size;
  return a;
}

// The tree panel: New (and a right press on the tab), Upload, Refresh; outside files dragged over
// a zone or a folder's row (`bounds` its box; none: the root) and dropped there; a row's click
// (a second click of a double one `repeated`) and its right press.
struct RootMenuAsked {};
struct UploadPressed {};
struct RefreshPressed {};
struct DragMoved {
  RowBox bounds;
  double x = 0;
  double y = 0;
  std::optional<std::string> folder;
};
struct Dropped {
  std::vector<std::string> paths;
  std::optional<std::string> destination;
};
struct RowClicked {
  korvo_client::files::TreeRow row;
  bool repeated = false;
};
struct RowMenuAsked {
  std::string path;
  bool dir = false;
};
// The document: a header button by its id, the disk prompt's Reload and Keep Mine; the find bar's
// replace toggle, steps, close, Replace and All.
struct HeaderPressed {
  std::string id;
};
struct DiskReloadPressed {};
struct KeepMinePressed {};
struct ReplaceToggled {};
struct FindStepped {
  bool forward = true;
};
struct FindClosed {};
struct ReplaceOnePressed {};
struct ReplaceAllPressed {};

using FilesCommand =
    std::variant<RootMenuAsked, UploadPressed, RefreshPressed, DragMoved, Dropped, RowClicked,
                 RowMenuAsked, HeaderPressed, DiskReloadPressed, KeepMinePressed, ReplaceToggled,
                 FindStepped, FindClosed, ReplaceOnePressed, ReplaceAllPressed>;
// Runs a command on the UI thread.
using FilesCommandSink = std::function<void(FilesCommand, korvo_ui::EventContext&)>;

// A click that hands `command` back.
inline auto send(const FilesCommandSink& on, FilesCommand command) {
  return [on, command = std::move(command)](const korvo_ui::ClickEvent&,
                                            korvo_ui::EventContext& ecx) { on(command, ecx); };
}

// The tree panel. Its rows are built while the frame is laid out, after the panel's render has
// returned, so the panel holds its inputs by a shared pointer.
struct TreeInputs {
  FilesLook look;
  const FilesTab& tab;       // the tree, its marks, the selection and the drop target
  korvo_ui::ListState list;  // the rows on screen
  std::string machine;       // the window's machine, as its label reads
  // What the folder row says: the drop hint while outside files are over the tab, else the root
  // as the window names it.
  std::optional<std::string> drop_hint;
  std::string root_place;
  FilesCommandSink on;
};

// The find bar over the document being edited.
struct FindBarInputs {
  std::string count;        // the count label
  bool no_results = false;  // a query that matches nothing
  bool any = false;         // matches to replace
  bool replace_open = false;
  style::InputView* find = nullptr;
  style::InputView* replace = nullptr;
  bool find_focused = false;
  bool replace_focused = false;
};

// The document view of the tab's open document.
struct DocInputs {
  FilesLook look;
  const OpenDoc& doc;
  DocFlags flags;
  DocBody body = DocBody::Loading;
  HeaderContext header;
  std::string folder_place;  // the document's folder as the window names it; empty: none
  const line_diff::LineChanges* counts = nullptr;  // none: no counts
  std::optional<FindBarInputs> find_bar;
  korvo_ui::FocusHandle focus;  // what the "FilesDoc" key context tracks
  // What the window draws: the editor, and the Markdown review with its notes.
  std::function<korvo_ui::Element()> editor;
  std::function<korvo_ui::Element()> review;
  FilesCommandSink on;
};

}  // namespace korvo::gui::files
