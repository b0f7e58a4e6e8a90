// korvo/gui/diff/note_requests.h — what the Changes view's commands send, decided before any
// worker starts: a note to add or save, the second press that deletes, the send panel's scopes
// and agents and the notes it sends, and the paths a stage or an unstage gives git. A command
// that cannot go shows a toast instead; every text here is the one people read. Pure, UI thread.
//   auto plan = diff::plan_send(state, agents, diff::agent_order(agents, active_id));
//   if (!plan) toast(plan.error()); else start send_notes(...) with *plan;
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/gui/diff_model.h"
#include "korvo_client/control_agents.h"

namespace korvo::gui::diff {

using diff_model::DiffState;

// A command that does not go: its toast, information or error.
struct Refusal {
  std::string text;
  bool error = false;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

struct AddNote {
  std::string path;
  diff_model::Layer layer = diff_model::Layer::Worktree;
  korvo_client::diff::NoteAnchor anchor{};
  diff_model::NoteKind kind = diff_model::NoteKind::Question;
  std::string body;
};
struct EditNote {
  std::string id;
  std::string body;
};
using NoteSave = std::variant<AddNote, EditNote>;

// The editor's text, trimmed: blank keeps the editor open with "A note needs some text".
// Otherwise the composer is taken (the editor closes) and, when it was open and a file is
// selected, the note to add or the edit to save.
std::expected<std::optional<NoteSave>, Refusal> plan_save(DiffState& state,
                                                          std::string_view editor_text);

// The first press on a note arms it ("Press D again to delete this note"), as does a press on
// another note; the second press on the same note disarms it and says to delete.
std::expected<void, Refusal> press_delete(DiffState& state, const std::string& id);

// A scope the send panel offers, with the number of notes it holds (this note: 1).
struct ScopeOffer {
  diff_model::SendScope scope = diff_model::SendScope::AllOpenNotes;
  std::size_t count = 0;
  friend bool operator==(const ScopeOffer&, const ScopeOffer&) = default;
};
// This note (the panel's note among the file's notes or, when it names none, the note under the
// cursor), this file's open notes (when there are any), and all open notes (always).
std::vector<ScopeOffer> send_scopes(const DiffState& state);
// How many of `notes` are open (not resolved).
std::size_t open_count(std::span<const diff_model::LineNote> notes);
// The scope Tab moves to: the next offered one, wrapping; the second offered one when the
// current one is not offered (the first when only one is).
diff_model::SendScope next_scope(const DiffState& state, diff_model::SendScope current);

// The agents in the daemon's order, those of the active workspace (its id; none: no active
// workspace) first, both groups keeping their order. Indices into `agents`.
std::vector<std::size_t> agent_order(std::span<const korvo_client::control::AgentInfo> agents,
                                     std::optional<std::string_view> active_workspace);
// The agent's name as the panel and the status line show it: its session title, else its
// name, else the last part of its folder, else its kind.
std::string agent_label(const korvo_client::control::AgentInfo& agent);

struct SendPlan {
  std::string pane;                             // the agent's pane: where the daemon delivers
  std::string label;                            // agent_label
  std::optional<std::vector<std::string>> ids;  // none: all open notes
};
// Takes the pending send and decides what goes: "No agent to send to" (error) for an agent
// index past the choices, "Put the cursor on a note first" without a note for this note, "No
// open notes to send" for a file without open notes. None when no send was pending.
std::expected<std::optional<SendPlan>, Refusal> plan_send(
    DiffState& state, std::span<const korvo_client::control::AgentInfo> agents,
    std::span<const std::size_t> order);

struct StagePlan {
  std::string repository;          // the change list's root
  std::vector<std::string> paths;  // the path, and the old path of a rename
  bool unstage = false;
};
// Staging takes worktree and untracked files, unstaging staged ones; any other file, or one not
// listed, gives none.
std::optional<StagePlan> plan_stage(const DiffState& state, const diff_model::LayerPath& file,
                                    bool unstage);

}  // namespace korvo::gui::diff
