/*
 * Connects the notes' elements to the window: it gathers what a bar needs, renders it and turns
 * each click into an action on the window's state. Every draw calls notes_bar, which records the
 * surface's file, picks composer or selection bar and passes render_bar a callback. A click comes
 * back through that callback to dispatch, with the surface and target as they were when drawn. The
 * ticks, draft and field live in the window's MdNotes record, which make_window_records must
 * create before anything here reads it; the store is opened on first use.
 */
#include "korvo/gui/md_notes_view/notes_window.h"

#include <utility>

#include "korvo/gui/diff/note_requests.h"
#include "korvo/gui/markdown/plain_text.h"
#include "korvo/gui/md_notes_view/notes_window_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/notes_surface.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::md_notes_view {
namespace {

std::optional<std::string> active_workspace_id(const KorvoView& v) {
  const auto* active = active_workspace(v);
  return active ? std::optional<std::string>(active->id) : std::nullopt;
}

// The window's agents in the send order: the current tab's workspace first.
std::vector<SendAgent> send_agents(const KorvoView& v) {
  const auto& agents = v.lists.agents;
  const std::optional<std::string> active = active_workspace_id(v);
  std::vector<SendAgent> out;
  // The order comes as indexes into `agents`. Without an active workspace there is none to put
  // first.
  for (std::size_t index : diff::agent_order(
           agents, active ? std::optional<std::string_view>(*active) : std::nullopt)) {
    // Guards the access below against an index beyond the list.
    if (index >= agents.size()) continue;
    const auto& agent = agents[index];
    // With no active workspace every agent counts as elsewhere and shows its workspace name;
    // agents of the active one get an empty name.
    const bool elsewhere = !active || agent.workspace_id != *active;
    out.push_back({agent.pane, agent.agent, diff::agent_label(agent),
                   elsewhere ? agent.workspace_name : std::string(), agent.status});
  }
  return out;
}

void dispatch(KorvoView& v, korvo_ui::Context& cx, const NotesSurfaceView& from,
              const std::optional<NoteTarget>& target, const NotesAction& action) {
  // Every kind of action needs a handler here: std::visit does not compile when an alternative has
  // none.
  std::visit(korvo_client::Overloaded{
                 [&](const OpenList&) {
                   notes_state(v).md_list_open = true;
                   cx.notify();
                 },
                 [&](const CloseList&) { md_close_list(v, cx); },
                 [&](const ToggleTick& t) { md_toggle_tick(v, cx, t.id); },
                 [&](const TickAll& t) { md_tick_all(v, cx, target, t.all_were_ticked); },
                 [&](const DeleteNote& d) { md_delete_note(v, cx, d.id); },
                 [&](const SendTo& s) { md_send_to_agent(v, cx, target, s); },
                 [&](const EditNote& e) {
                   // An edit draft stores its target, so without one there is nothing to open. The
                   // tick and send handlers take the optional as it is.
                   if (target) md_edit_note(v, cx, e.id, from.surface, *target);
                 },
                 [&](const CopySelection&) { copy_md_selection(v, cx, from); },
                 [&](const AddNote&) { md_begin_note(v, cx, from); },
                 [&](const CancelNote&) { md_cancel_note(v, cx); },
                 [&](const SaveNote& s) { md_save_note(v, cx, s.send); },
             },
             action);
}

// The composer's field in the interface font and the window's theme, drawn in `window`.
korvo_ui::Element composer_field(KorvoView& v, korvo_ui::Window& window) {
  const TextField& field = notes_state(v).md_composer_input;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  // Theme and font are set again at each draw, so a change in the settings reaches the field with
  // the next frame.
  field->theme = v.theme;
  field->font.family = style::system_font_name(appearance).family;
  field->font_size = field_font_size(v.settings);
  // Derived from the size just set, so it must come after it.
  field->line_height = field->font_size * text_input::kLineHeightFactor;
  return text_input::render_text_input(field, window).id("korvo-md-composer-input");
}

// The selection's word count while the bar may show: a finished selection over the surface's
// blocks.
std::optional<std::size_t> selection_words(const NotesSurfaceView& from) {
  // nullopt means that no bar may show, which is not the same as a count of 0.
  if (!from.blocks || !finished_selection(from.selection)) return std::nullopt;
  return word_count(markdown::plain_text(*from.blocks, from.selection.anchor, from.selection.head));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<MdNotes>(MdNotes{
      .md_composer_input = make_text_field(in.app, in.settings, in.theme,
                                           {"What should the agent do about this?", true, true})});
}

MdNotes& notes_state(KorvoView& v) { return v.pages.get<MdNotes>(); }

md_notes::NoteStore& md_store(KorvoView& v) {
  MdNotes& notes = notes_state(v);
  // The window keeps a shared pointer, so the store outlives this call and the returned reference
  // stays good while the record holds it.
  if (!notes.md_store) notes.md_store = md_notes::shared_store(v.config_dir);
  return *notes.md_store;
}

md_notes::NoteStore& store_for_change(KorvoView& v) {
  md_notes::NoteStore& store = md_store(v);
  store.ensure_loaded();
  return store;
}

std::optional<NoteTarget> note_target(const KorvoView& v, const std::string& path) {
  if (path.empty()) return std::nullopt;
  // A window without an endpoint works on this machine, and its notes are kept under "local".
  return NoteTarget{v.endpoint.value_or("local"), path};
}

std::vector<korvo_ui::Element> notes_bar(KorvoView& v, korvo_ui::Window& window,
                                         const NotesSurfaceView& from) {
  const NoteSurface surface = from.surface;
  const std::optional<NoteTarget> target = note_target(v, from.path);
  // Returns before `drawing` is touched, so a surface without a document counts as not drawn and
  // its composer gives up the keys.
  if (!target) return {};
  MdNotes& notes = notes_state(v);
  // Written while drawing; start_frame later moves it to `shown`, which composer_visible reads.
  notes.drawing[static_cast<std::size_t>(surface)] = target;
  md_notes::NoteStore& store = md_store(v);
  const std::vector<SendAgent> agents = send_agents(v);
  NotesBarInputs in{surface,
                    target,
                    store.notes,
                    &notes.md_ticked,
                    notes.md_list_open,
                    agents,
                    v.theme,
                    v.settings.ui_font_size,
                    [self = v.self, from, target](const NotesAction& action,
                                                  korvo_ui::EventContext&) {
                      // The callback can outlive the window, so it holds a handle and does nothing
                      // once the view is gone. `from` and `target` are copies for the same reason.
                      self.update_if_alive([&](KorvoView& view, korvo_ui::Context& cx) {
                        dispatch(view, cx, from, target, action);
                      });
                    }};
  const std::optional<NoteDraft>& draft = notes.md_draft;
  // Surface and file must both match. Otherwise the draft waits unseen and this surface keeps its
  // selection bar.
  if (draft && draft->surface == surface && draft->target == *target) {
    in.draft = &*draft;
    // Captures references to the view and window, so it may only run during this call, inside
    // render_bar.
    in.composer_field = [&v, &window] { return composer_field(v, window); };
  } else {
    in.selection_words = selection_words(from);
  }
  return render_bar(in);
}

}  // namespace korvo::gui::md_notes_view
