/*
 * Turns the view's DiffState and the list of agents into plain plan values, or into a Refusal.
 * Saving, deleting and sending change the state as they decide: plan_save takes the composer,
 * press_delete arms or disarms pending_delete, and plan_send takes pending_send. The scope, agent
 * and stage helpers only read. scope_note is shared by send_scopes and plan_send, so the panel and
 * the send agree on which note is meant. The indices from agent_order are what plan_send expects
 * as its order.
 */
#include "korvo/gui/diff/note_requests.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/diff/diff_actions.h"

namespace korvo::gui::diff {
namespace {

using diff_model::LineNote;
using diff_model::NoteState;
using diff_model::SendScope;

// The result is a view into `text`, so callers copy it before the text goes away. For " why " the
// first kept character is at 1 and the last at 3, which gives length 3.
std::string_view trim_note_text(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\f\v";
  const auto start = text.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlank) - start + 1);
}

// The note "this note" names: the panel's own, else the one under the cursor.
const LineNote* scope_note(const DiffState& state) {
  // A named note that is no longer among the file's notes gives null; falling back to the cursor
  // here would send a different note than the one pressed.
  if (state.pending_send && state.pending_send->from_note) {
    const auto it =
        std::ranges::find(state.file_notes, *state.pending_send->from_note, &LineNote::id);
    return it != state.file_notes.end() ? &*it : nullptr;
  }
  const auto at = diff_model::note_at_cursor(state);
  return at ? &state.file_notes[*at] : nullptr;
}

}  // namespace

// Counts exactly NoteState::Open, so an Outdated note is left out just as a Resolved one is.
std::size_t open_count(std::span<const LineNote> notes) {
  return static_cast<std::size_t>(std::ranges::count(notes, NoteState::Open, &LineNote::state));
}

std::expected<std::optional<NoteSave>, Refusal> plan_save(DiffState& state,
                                                          std::string_view editor_text) {
  const std::string_view body = trim_note_text(editor_text);
  if (body.empty()) return std::unexpected(Refusal{"A note needs some text"});
  // Taken only after the blank check, so a refusal leaves the composer as it was. From here on it
  // is closed on every path, even when nothing is saved.
  const diff_model::NoteComposer composer = std::exchange(state.composer, {});
  if (!composer.open || !state.selection) return std::nullopt;
  if (composer.note_id) return NoteSave{EditNote{*composer.note_id, std::string(body)}};
  korvo_client::diff::NoteAnchor anchor{composer.start_line, composer.end_line,
                                        composer.side == diff_model::NoteSide::New};
  // The selection is a layer and path pair, while AddNote wants the path first.
  return NoteSave{AddNote{state.selection->second, state.selection->first, anchor, composer.kind,
                          std::string(body)}};
}

std::expected<void, Refusal> press_delete(DiffState& state, const std::string& id) {
  // An unarmed state differs from every id, so presses on A, B, B give refuse, refuse, delete.
  if (state.pending_delete != id) {
    state.pending_delete = id;
    return std::unexpected(Refusal{"Press D again to delete this note"});
  }
  state.pending_delete.reset();
  return {};
}

std::vector<ScopeOffer> send_scopes(const DiffState& state) {
  std::vector<ScopeOffer> offers;
  if (scope_note(state) != nullptr) offers.push_back({SendScope::ThisNote, 1});
  if (const std::size_t open = open_count(state.file_notes); open > 0) {
    offers.push_back({SendScope::FileOpenNotes, open});
  }
  // Added without a condition, even with a count of 0, so the list is never empty; next_scope
  // relies on that when it indexes it.
  offers.push_back({SendScope::AllOpenNotes, open_count(state.notes)});
  return offers;
}

SendScope next_scope(const DiffState& state, SendScope current) {
  const auto offers = send_scopes(state);
  const auto at = std::ranges::find(offers, current, &ScopeOffer::scope);
  // If ThisNote has dropped out and the file and all scopes remain, the answer is offers[1], all
  // open notes.
  if (at == offers.end()) return offers[offers.size() > 1 ? 1 : 0].scope;
  const auto next = std::next(at);
  return next != offers.end() ? next->scope : offers.front().scope;
}

std::vector<std::size_t> agent_order(std::span<const korvo_client::control::AgentInfo> agents,
                                     std::optional<std::string_view> active_workspace) {
  std::vector<std::size_t> order(agents.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (active_workspace) {
    // Stable, so the daemon's order survives in both groups: workspaces x, y, y with y active give
    // 1, 2, 0.
    std::ranges::stable_partition(
        order, [&](std::size_t i) { return agents[i].workspace_id == *active_workspace; });
  }
  return order;
}

std::string agent_label(const korvo_client::control::AgentInfo& agent) {
  if (agent.agent_session_title) return *agent.agent_session_title;
  if (!agent.name.empty()) return agent.name;
  std::string_view cwd = agent.cwd;
  // Each pass drops one trailing slash until a part is found: "/srv/app/" becomes "/srv/app" and
  // yields "app". "//" shrinks to nothing and falls through to the kind.
  while (!cwd.empty()) {
    const auto slash = cwd.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? cwd : cwd.substr(slash + 1);
    if (!last.empty()) return std::string(last);
    cwd = cwd.substr(0, slash);
  }
  return agent.agent;
}

std::expected<std::optional<SendPlan>, Refusal> plan_send(
    DiffState& state, std::span<const korvo_client::control::AgentInfo> agents,
    std::span<const std::size_t> order) {
  if (!state.pending_send) return std::nullopt;
  // Looked up before the send is taken: "this note" may name the panel's own note.
  const LineNote* note = scope_note(state);
  // Taken before the checks below, so a refusal also ends the pending send. `note` stays valid
  // because it points into file_notes, which is not touched.
  const diff_model::PendingSend send = *std::exchange(state.pending_send, std::nullopt);
  // send.agent is a position in `order`, not in `agents`: with order {1, 0}, agent 0 is agents[1].
  // An empty order refuses every index.
  if (send.agent >= order.size()) return std::unexpected(Refusal{"No agent to send to", true});
  const auto& agent = agents[order[send.agent]];
  SendPlan plan{agent.pane, agent_label(agent), std::nullopt};
  switch (send.scope) {
    case SendScope::ThisNote:
      if (note == nullptr) return std::unexpected(Refusal{"Put the cursor on a note first"});
      plan.ids = std::vector<std::string>{note->id};
      break;
    case SendScope::FileOpenNotes:
      plan.ids = diff_model::open_note_ids(state.file_notes);
      if (plan.ids->empty()) return std::unexpected(Refusal{"No open notes to send"});
      break;
    case SendScope::AllOpenNotes:
      // ids stays unset, which means all open notes, so this scope gives a plan even when none is
      // open.
      break;
  }
  return plan;
}

std::optional<StagePlan> plan_stage(const DiffState& state, const diff_model::LayerPath& file,
                                    bool unstage) {
  using diff_model::Layer;
  if (!state.changes) return std::nullopt;
  const auto& files = state.changes->files;
  // Layer and path must both match, so the same path listed in another layer is not taken for this
  // file.
  const auto it = std::ranges::find_if(files, [&](const diff_model::ChangedFile& f) {
    return f.layer == file.first && f.path == file.second;
  });
  if (it == files.end()) return std::nullopt;
  const bool fits = unstage ? it->layer == Layer::Staged
                            : it->layer == Layer::Worktree || it->layer == Layer::Untracked;
  if (!fits) return std::nullopt;
  StagePlan plan{state.changes->repo, {it->path}, unstage};
  // Git sees a rename as a removal plus an addition; with the new path alone, only half of it
  // would move.
  if (!it->old_path.empty() && it->old_path != it->path) plan.paths.push_back(it->old_path);
  return plan;
}

}  // namespace korvo::gui::diff
