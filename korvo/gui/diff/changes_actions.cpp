// korvo/gui/diff/changes_actions.cpp — the Changes view's selection, its diff and preview reads,
// the note editor's openers and the key handler (changes_note_requests.cpp holds the commands
// that change the repository or its notes).
#include "korvo/gui/diff/changes_actions.h"

#include <optional>
#include <utility>

#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/diff_keys.h"
#include "korvo/gui/diff/preview.h"
#include "korvo/gui/jobs/changes_jobs.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::diff {
namespace {

using diff_model::DiffState;
using korvo_ui::Context;

// The split layout needs this much width in the Auto layout.
constexpr float kSplitMinimumWidth = 640;

// Returns a reference into the window's own page state, so what one command marks here is what the
// next one reads.
DiffState& changes_of(KorvoView& v) { return v.pages.get<diff::ChangesView>().diff; }

void changes_info(KorvoView& v, Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
  cx.notify();
}

void fill_note_editor(KorvoView& v, Context& cx, const std::string& text) {
  v.pages.get<diff::ChangesWindow>().change_note.update(
      [&](text_input::TextInput& field, Context& fcx) { field.set_text(text, fcx); });
  cx.notify();
}

// An explicit layout wins whatever the width. Auto measures the right sidebar at the current time,
// so the answer can change between two calls: 640 gives the split, 639 doesn't.
bool split_layout(KorvoView& v, Context& cx) {
  const auto layout = changes_of(v).layout;
  if (layout != diff_model::DiffLayout::Auto) return layout == diff_model::DiffLayout::Split;
  return v.layout_motion.right_sidebar_width(cx.app().now()) >= kSplitMinimumWidth;
}

// Carries out one action that the key handler decided on. The visitor has no catch-all, so a new
// alternative in the variant doesn't compile until it is handled here. The action is taken by
// mutable reference because its file or text may be moved out; it is spent afterwards.
void run_key_action(KorvoView& v, Context& cx, diff::KeyAction& action) {
  std::visit(korvo_client::Overloaded{
                 [&](diff::OpenFile& open) { diff_open(v, cx, std::move(open.file)); },
                 [&](diff::StageFile& stage) { diff_stage(v, cx, stage.file, stage.unstage); },
                 [&](diff::SaveNote&) { diff_save_note(v, cx); },
                 [&](diff::SendNotes&) { diff_send_notes(v, cx); },
                 [&](diff::LoadMarkdown&) { diff_load_markdown(v, cx); },
                 [&](diff::DeleteNote& del) { diff_delete_note(v, cx, del.id); },
                 [&](diff::ToggleResolved& t) { diff_toggle_resolved(v, cx, t.id, t.resolve); },
                 [&](diff::FocusSearch&) {},  // the root render moves the focus to the field
                 [&](diff::ClearSearch&) {
                   v.pages.get<diff::ChangesWindow>().changes_filter.update(
                       [](text_input::TextInput& field, Context& fcx) { field.set_text("", fcx); });
                 },
                 [&](diff::ReleaseKeys&) { v.overlays.right_sidebar_focused = false; },
                 [&](diff::FillEditor& fill) { fill_note_editor(v, cx, fill.text); },
                 [&](diff::InfoToast& toast) {
                   changes_info(v, cx, ToastLevel::Info, std::move(toast.text));
                 },
             },
             action);
}

}  // namespace

// When the selection doesn't change, this returns before any read is asked for and without a
// redraw.
void diff_select_file(KorvoView& v, Context& cx, diff_model::LayerPath file) {
  if (!diff::select_file(changes_of(v), std::move(file))) return;
  diff_load_selected(v, cx);
  cx.notify();
}

void diff_open(KorvoView& v, Context& cx, diff_model::LayerPath file) {
  changes_of(v).search_focused = false;
  // Read before the selection changes: the history step needs the place being left, and the second
  // call below gives the place arrived at.
  right_sidebar::Location before = right_sidebar_tab_key(v);
  diff_select_file(v, cx, std::move(file));
  v.right_sidebar.history.push(std::move(before), right_sidebar_tab_key(v));
  // Needed even when the file was already selected: diff_select_file() then returns without a
  // redraw, but the search has just lost its focus.
  cx.notify();
}

void diff_load_selected(KorvoView& v, Context& cx) {
  // Comes before the diff's early return, so the preview's text is still asked for when no diff
  // request is due.
  diff_load_markdown(v, cx);
  DiffState& state = changes_of(v);
  auto key = diff::diff_request(state);
  if (!key) return;
  const diff_model::ChangedFile* file = diff::selected_file(state);
  // Marked as in flight before the worker starts. The job captures copies of the target, layer and
  // paths, because it runs on another thread and must not reach into the view or its state.
  state.fetching = key;
  auto job = [target = control_target(v, v.endpoint), layer = key->layer, path = key->path,
              old_path = file->old_path] {
    return jobs::file_hunks(target, layer, path, old_path);
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->changes.tx, std::move(job)))) {
    // No worker runs, so no result would ever arrive for this key; clearing the mark lets the next
    // call ask again.
    state.fetching.reset();
  }
}

void diff_load_markdown(KorvoView& v, Context& cx) {
  DiffState& state = changes_of(v);
  auto key = diff::markdown_request(state);
  // The loaded changes are required as well as a key, since they hold the repository path that the
  // job reads in.
  if (!key || !state.changes) return;
  auto host = remote_read_target(v, v.endpoint);
  // Both refusals end here without a thread: the reason is stored as the preview's content under
  // the requested key, so it shows where the text would have been. When the machine can't be read
  // and the path is outside the repository too, the machine's error is the one shown.
  if (!host || !diff::inside_repository(key->path)) {
    std::string why = host ? std::string(diff::kOutsideRepository) : std::move(host.error());
    state.preview = diff_model::Preview{*key, std::unexpected(std::move(why))};
    cx.notify();
    return;
  }
  state.preview_fetching = key;
  auto job = [host = *std::move(host), repo = state.changes->repo, key = *key] {
    // Only the staged layer reads the staged version; every other layer reads the file in the
    // working tree.
    const bool working_tree = key.layer != diff_model::Layer::Staged;
    auto message = jobs::file_text(host, repo, key.path, working_tree);
    // file_text() is given neither the layer nor the fingerprint, so the job adds them to its
    // message to say which version the text belongs to. std::get throws if the message holds
    // another alternative, so file_text() must return a TextLoaded here.
    auto& text = std::get<jobs::TextLoaded>(message);
    text.layer = key.layer;
    text.fingerprint = key.fingerprint;
    return message;
  };
  if (!started_or_toast(v, cx, jobs::start_job(v.results->changes.tx, std::move(job)))) {
    state.preview_fetching.reset();
  }
}

void diff_begin_note(KorvoView& v, Context& cx) {
  diff::NoteBegun begun = diff::begin_note(changes_of(v));
  // The field is emptied only when the editor really opened; a refused press leaves its text alone
  // and may just bring a toast.
  if (begun.opened) fill_note_editor(v, cx, "");
  if (begun.toast) changes_info(v, cx, ToastLevel::Info, std::move(*begun.toast));
  cx.notify();
}

void diff_edit_note(KorvoView& v, Context& cx, const std::string& id) {
  // Without a text for `id` nothing happens, not even a redraw.
  if (auto text = diff::edit_note(changes_of(v), id)) fill_note_editor(v, cx, *text);
}

void diff_begin_note_lines(KorvoView& v, Context& cx, std::uint32_t start, std::uint32_t end) {
  diff::begin_note_lines(changes_of(v), start, end);
  fill_note_editor(v, cx, "");
}

// Works in three steps: the event is reduced to a plain key input, diff::handle_key() updates the
// state and returns actions, and those run here in the order given.
void diff_handle_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, Context& cx) {
  const korvo_ui::KeyPress& press = e.keystroke;
  diff::KeyInput input;
  // A one-character key is matched by what it typed (shift+g is "G"); a control character that
  // Ctrl typed is no text.
  const bool typed = !e.text.empty() && static_cast<unsigned char>(e.text.front()) >= 0x20;
  // With Ctrl+d the typed text is the control character 0x04, below 0x20, so the key name "d" is
  // used. A named key such as "enter" is longer than one character and keeps its name. The cast to
  // unsigned char matters where char is signed: the first byte of a non-ASCII character would
  // otherwise be negative and pass for a control character.
  input.key = press.key.size() == 1 && typed ? e.text : press.key;
  input.shift = press.modifiers.shift;
  // AltGr may come with Ctrl reported: its text is a character of the layout.
  input.control_or_super = (press.modifiers.control && !e.alt_graph) || press.modifiers.super_key;
  // The agent count and the layout are worked out beforehand, so the key logic gets plain values
  // and needs no access to the window.
  const diff::KeyContext context{diff_agent_choices(v).size(), split_layout(v, cx)};
  diff::KeyOutcome outcome = diff::handle_key(changes_of(v), input, context);
  for (auto& action : outcome.actions) run_key_action(v, cx, action);
  if (outcome.redraw) cx.notify();
}

}  // namespace korvo::gui::diff
