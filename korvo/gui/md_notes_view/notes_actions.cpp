// The list card's actions and the send of ticked notes: every change ends with
// md_persist_notes; the send runs off the UI thread and comes back through the notes topic.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/diff/note_requests.h"
#include "korvo/gui/jobs/notes_jobs.h"
#include "korvo/gui/jobs/notes_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/md_notes_view/notes_window.h"
#include "korvo/gui/md_notes_view/notes_window_state.h"
#include "korvo/gui/toasts.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::md_notes_view {
namespace {

// The notify goes with the push so that callers which change nothing else still get the view
// redrawn with the toast.
void toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
  cx.notify();
}

// The ticked notes of the target's file, in list order.
std::vector<md_notes::ExcerptNote> ticked_of_file(KorvoView& v, const NoteTarget& target) {
  const MdNotes& notes = notes_state(v);
  std::vector<md_notes::ExcerptNote> out;
  for (const md_notes::ExcerptNote* note : notes_of_file(md_store(v).notes, target)) {
    // `md_ticked` is one set of ids for all files, so ticks made on another file stay in it and
    // must be left out here.
    if (notes.md_ticked.contains(note->id)) out.push_back(*note);
  }
  return out;
}

// Runs when the job's result is read from the topic. A failed send returns before anything
// changes, so the notes keep their ticks and can be sent again as they are.
void finish_send(KorvoView& v, korvo_ui::Context& cx, jobs::NotesSent& sent) {
  if (sent.error) return toast(v, cx, ToastLevel::Error, std::move(*sent.error));
  // The marks and the ticks are changed before the save, so that the stored notes already carry
  // the agent's name. Only the ids that went with this send are touched, not whatever is ticked by
  // now.
  store_for_change(v).mark_sent(sent.ids, sent.agent);
  for (std::uint64_t id : sent.ids) notes_state(v).md_ticked.erase(id);
  md_persist_notes(v, cx);
  toast(v, cx, ToastLevel::Success,
        fmt::format("Sent {} {} to {}", sent.ids.size(), sent.ids.size() == 1 ? "note" : "notes",
                    sent.agent));
}

}  // namespace

void md_persist_notes(KorvoView& v, korvo_ui::Context& cx) {
  // A failed save is reported but not rolled back: the change stays in memory, and a later save
  // tries again with the whole store.
  if (auto saved = md_store(v).save(); !saved) {
    toast(v, cx, ToastLevel::Error, "Could not save notes: " + saved.error());
  }
}

void md_toggle_tick(KorvoView& v, korvo_ui::Context& cx, std::uint64_t id) {
  auto& ticked = notes_state(v).md_ticked;
  // `erase` returns how many ids it removed; 0 means the note was not ticked, so it is ticked now.
  if (!ticked.erase(id)) ticked.insert(id);
  cx.notify();
}

// The direction comes from what the card showed when it was clicked, not from a new count. Ticks
// on other files are left as they are.
void md_tick_all(KorvoView& v, korvo_ui::Context& cx, const std::optional<NoteTarget>& target,
                 bool all_were_ticked) {
  cx.notify();
  if (!target) return;
  auto& ticked = notes_state(v).md_ticked;
  for (const md_notes::ExcerptNote* note : notes_of_file(md_store(v).notes, *target)) {
    if (all_were_ticked) {
      ticked.erase(note->id);
    } else {
      ticked.insert(note->id);
    }
  }
}

void md_delete_note(KorvoView& v, korvo_ui::Context& cx, std::uint64_t id) {
  std::erase_if(store_for_change(v).notes,
                [id](const md_notes::ExcerptNote& n) { return n.id == id; });
  // The tick goes with the note, so that no id without a note stays in the set.
  notes_state(v).md_ticked.erase(id);
  md_persist_notes(v, cx);
  cx.notify();
}

void md_close_list(KorvoView& v, korvo_ui::Context& cx) {
  notes_state(v).md_list_open = false;
  cx.notify();
}

void md_send_to_agent(KorvoView& v, korvo_ui::Context& cx, const std::optional<NoteTarget>& target,
                      const SendTo& row) {
  // The row names the agent it showed: the list may have changed since it was drawn.
  const auto& agents = v.lists.agents;
  // Looked up by pane in the current list, so a row that has moved to another index still reaches
  // its own agent.
  const auto agent =
      std::ranges::find_if(agents, [&](const auto& a) { return a.pane == row.agent.pane; });
  // The endpoint is checked as well as the pane: a row listed for "local" is refused once the view
  // is on another endpoint. An unset endpoint counts as "local".
  if (agent == agents.end() || row.endpoint != v.endpoint.value_or("local")) {
    return toast(v, cx, ToastLevel::Error, "No agent to send to");
  }
  if (!target) return;
  std::vector<md_notes::ExcerptNote> notes = ticked_of_file(v, *target);
  if (notes.empty()) return toast(v, cx, ToastLevel::Info, "Tick the notes to send first");
  // The ids travel with the job and come back in its result, so ticking or unticking during the
  // send does not alter which notes get marked.
  std::vector<std::uint64_t> ids;
  for (const md_notes::ExcerptNote& note : notes) ids.push_back(note.id);
  std::string name = diff::agent_label(*agent);
  // The captures are evaluated here, on the UI thread: the text is formatted now and the lambda
  // owns everything it uses. It must not hold `v` or references to these locals, which are gone or
  // changing while the job runs.
  auto started = jobs::start_job(
      v.results->notes.tx, [control = control_target(v, v.endpoint), pane = agent->pane,
                            text = md_notes::format_excerpts(target->path, notes),
                            ids = std::move(ids), name = std::move(name)]() mutable {
        return jobs::NotesMessage(
            jobs::NotesSent{jobs::send_job(std::move(control), pane, text), ids, name});
      });
  // A job that did not start ends here, so "Sending…" appears only for one that is under way.
  if (!started_or_toast(v, cx, started)) return;
  toast(v, cx, ToastLevel::Info, "Sending…");
}

bool notes_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  // Takes all results that are waiting, not just one, and stops when the topic is empty. The
  // return value tells the caller whether any arrived.
  while (auto message = v.results->notes.rx.try_recv()) {
    finish_send(v, cx, std::get<jobs::NotesSent>(*message));
    changed = true;
  }
  return changed;
}

}  // namespace korvo::gui::md_notes_view
