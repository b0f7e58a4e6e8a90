// korvo/gui/diff/view_inputs.h — what the Changes view's row, note and send-panel renders read
// of the window, and the commands their listeners hand back. The renders never see the window:
// it fills the inputs each frame and runs the commands (korvo/gui/diff/changes_rows.cpp), so
// the element trees are tested here with a state the test owns.
//   DiffViewInputs in{state, &shown, look, &field, agents, order, active_id, sink};
//   list.child(render_display_row(in, index));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "korvo/gui/diff/list_clicks.h"
#include "korvo/gui/diff/row_clicks.h"
#include "korvo/gui/diff_model.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/control_agents.h"
#include "korvo_ui/events.h"

namespace korvo::gui::diff {

// The text buttons of the editor, the threads and the send panel.
inline constexpr float kDiffButtonHeight = 24;
inline constexpr float kDiffButtonPadding = 8;

// What the shared line renders read: the History tab fills one of its own.
struct RowLook {
  const style::Theme& theme;
  float ui_size = 13;        // S, the interface font size
  std::string code_family;   // the terminal font's family as installed (see code_font)
};

// A click on a line (the row's own listener).
struct LineClicked {
  LinePress press;
};
// A press on a line's add-note button: the state step press_add_note, then the note begins.
struct NoteStarted {
  LinePress press;
};
struct KindChosen {
  diff_model::NoteKind kind;
};
struct EditorCancelled {};
struct EditorSaved {};
struct EditPressed {
  std::string id;
};
struct ResolvePressed {
  std::string id;
  bool resolve = false;
};
struct DeletePressed {
  std::string id;
};
struct SendPressed {
  std::string id;
};
struct ScopeChosen {
  diff_model::SendScope scope;
};
// An agent row: the index is into the send order.
struct AgentChosen {
  std::size_t agent = 0;
};

// The file list's and the file header's commands; each carries the file as it was drawn.
struct FolderToggled {
  diff_model::LayerPath folder;
};
struct FileOpened {
  diff_model::LayerPath file;
};
struct ViewedToggled {
  std::string fingerprint;
};
struct StagePressed {
  diff_model::LayerPath file;
  bool unstage = false;
};
struct DiscardPressed {
  diff_model::LayerPath file;
};
struct FoldToggled {};
struct CommentPressed {};
struct ModeChosen {
  ReviewMode mode;
};

using DiffCommand =
    std::variant<LineClicked, NoteStarted, KindChosen, EditorCancelled, EditorSaved, EditPressed,
                 ResolvePressed, DeletePressed, SendPressed, ScopeChosen, AgentChosen,
                 FolderToggled, FileOpened, ViewedToggled, StagePressed, DiscardPressed,
                 FoldToggled, CommentPressed, ModeChosen>;
// Runs a command on the UI thread, then redraws.
using DiffCommandSink = std::function<void(DiffCommand, korvo_ui::EventContext&)>;

struct DiffViewInputs {
  const diff_model::DiffState& state;
  const diff_model::DisplayList* shown = nullptr;  // this frame's display list (shown_rows)
  RowLook look;
  style::InputView* note_field = nullptr;  // the window's note input, for the editor
  std::span<const korvo_client::control::AgentInfo> agents{};
  std::span<const std::size_t> agent_order{};  // the send order: indices into `agents`
  std::optional<std::string> active_workspace{};
  DiffCommandSink on;
};

}  // namespace korvo::gui::diff
