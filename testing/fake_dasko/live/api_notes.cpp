// testing/fake_dasko/live/api_notes.cpp — the line notes of the changes view, kept per workspace,
// and sending them to an agent, which gets them typed at its prompt.
#include <fmt/format.h>

#include <algorithm>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// diff.note.add accepts exactly these kinds and layers, compared letter for letter; any other text
// is a bad request.
constexpr std::string_view kNoteKinds[] = {"question", "issue", "suggestion", "praise"};
constexpr std::string_view kNoteLayers[] = {"staged", "worktree", "untracked", "conflict"};

// Each delivery is wrapped in an object of its own. The note's workspace id is not part of the
// reply.
Json note_reply(const NoteRecord& n) {
  Json deliveries = Json::array();
  for (const auto& to : n.deliveries) deliveries.push_back(json_object({{"to", to}}));
  return json_object({{"id", n.id},
                      {"path", n.path},
                      {"layer", n.layer},
                      {"side", n.side},
                      {"start_line", n.start_line},
                      {"end_line", n.end_line},
                      {"kind", n.kind},
                      {"state", n.state},
                      {"body", n.body},
                      {"deliveries", std::move(deliveries)}});
}

// Gives null for an unknown id. The pointer leads into state.notes, so it must not be kept across
// adding or removing a note; the handlers here use it within a single on_session call.
NoteRecord* find_note(SessionState& state, std::string_view id) {
  auto it = std::ranges::find(state.notes, id, &NoteRecord::id);
  return it == state.notes.end() ? nullptr : &*it;
}

// The text an agent is sent for its notes: one paragraph per note.
std::string notes_prompt(const std::vector<NoteRecord*>& notes) {
  std::string out = "Review notes on the changes:";
  for (const NoteRecord* n : notes) {
    out += fmt::format(" [{} {}:{}] {}", n->kind, n->path, n->start_line, n->body);
  }
  return out;
}

// Makes the handler for both resolve and reopen, which differ just in the state they write. The
// text is captured by value because the handler outlives this call. The old state is not checked,
// so resolving a resolved note succeeds too.
ApiHandler note_state(std::string state) {
  return [state](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      NoteRecord* note = find_note(s.state(), *id);
      if (!note) return std::unexpected(not_found(fmt::format("no note {}", *id)));
      note->state = state;
      s.changed_state();
      return ok();
    });
  };
}

}  // namespace

void add_note_methods(MethodTable& t) {
  t["diff.note.list"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    const auto file = optional_text(p, "file");
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      const WorkspaceRecord* w = s.state().active();
      Json notes = Json::array();
      for (const auto& n : s.state().notes) {
        // Without an active workspace nothing matches and the list is empty. A missing `file`, or
        // one that is not a text, lists the notes of all paths; otherwise the path must match in
        // full.
        if (w && n.workspace_id == w->id && (!file || n.path == *file)) {
          notes.push_back(note_reply(n));
        }
      }
      return json_object({{"notes", std::move(notes)}});
    });
  };
  t["diff.note.add"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto file = text_param(p, "file");
    auto layer = text_param(p, "layer");
    auto kind = text_param(p, "kind");
    auto body = text_param(p, "body");
    // Reports the first bad param in the order file, layer, kind, body. It has to come before the
    // checks below, which dereference the values.
    for (const auto* v : {&file, &layer, &kind, &body}) {
      if (!*v) return std::unexpected(v->error());
    }
    if (std::ranges::find(kNoteLayers, *layer) == std::end(kNoteLayers)) {
      return std::unexpected(ApiFailure{"bad_request", fmt::format("unknown layer {}", *layer)});
    }
    if (std::ranges::find(kNoteKinds, *kind) == std::end(kNoteKinds)) {
      return std::unexpected(ApiFailure{"bad_request", fmt::format("unknown kind {}", *kind)});
    }
    const auto new_line = count_param(p, "new_line");
    const auto old_line = count_param(p, "old_line");
    // count_param gives nothing for a negative number or a text, so such a line counts as missing
    // here.
    if (!new_line && !old_line) {
      return std::unexpected(ApiFailure{"bad_request", "give `new_line` or `old_line`"});
    }
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      const WorkspaceRecord* w = s.state().active();
      if (!w) return std::unexpected(not_found("no workspace is open"));
      NoteRecord note;
      note.id = s.state().fresh_id("note-");
      note.workspace_id = w->id;
      note.path = *file;
      note.layer = *layer;
      note.kind = *kind;
      note.body = *body;
      // The new side wins when both lines are given: new_line 12 with old_line 9 makes a note on
      // side "new" starting at 12.
      note.side = new_line ? "new" : "old";
      note.start_line = static_cast<std::uint32_t>(new_line ? *new_line : *old_line);
      // Without a usable `end_line` the note covers the single line it starts on.
      note.end_line =
          static_cast<std::uint32_t>(count_param(p, "end_line").value_or(note.start_line));
      // The list gets a copy, so the local note is still whole for the reply.
      s.state().notes.push_back(note);
      s.changed_state();
      return json_object({{"note", note_reply(note)}});
    });
  };
  t["diff.note.edit"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    auto body = text_param(p, "body");
    if (!id) return std::unexpected(id.error());
    if (!body) return std::unexpected(body.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      NoteRecord* note = find_note(s.state(), *id);
      if (!note) return std::unexpected(not_found(fmt::format("no note {}", *id)));
      // Just the body changes; the note keeps its id, state and list of deliveries.
      note->body = *body;
      s.changed_state();
      return ok();
    });
  };
  t["diff.note.remove"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      // The lookup exists for the answer: erase_if with no match would do nothing and the client
      // would be told all went well.
      if (!find_note(s.state(), *id))
        return std::unexpected(not_found(fmt::format("no note {}", *id)));
      std::erase_if(s.state().notes, [&](const NoteRecord& n) { return n.id == *id; });
      s.changed_state();
      return ok();
    });
  };
  t["diff.note.resolve"] = note_state("resolved");
  t["diff.note.reopen"] = note_state("open");
  t["diff.note.send"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto to = text_param(p, "to");
    if (!to) return std::unexpected(to.error());
    const bool all_open = flag_param(p, "all_open");
    const auto ids = text_list(p, "ids");
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      SessionState& state = s.state();
      // `to` may be an agent's name or its pane id, and the first agent that matches either is
      // taken.
      const auto agent = std::ranges::find_if(
          state.agents, [&](const AgentRecord& a) { return a.name == *to || a.pane == *to; });
      if (agent == state.agents.end())
        return std::unexpected(not_found(fmt::format("no agent {}", *to)));
      const WorkspaceRecord* w = state.active();
      std::vector<NoteRecord*> chosen;
      for (auto& n : state.notes) {
        // `all_open` takes the open notes of the active workspace and ignores `ids`. Picking by id
        // looks at neither workspace nor state, and unknown ids are passed over: ids note-1 and
        // note-9 with just note-1 present send one note. The order is that of the stored list, not
        // of `ids`.
        const bool wanted = all_open ? (w && n.workspace_id == w->id && n.state == "open")
                                     : std::ranges::find(ids, n.id) != ids.end();
        if (wanted) chosen.push_back(&n);
      }
      // An empty choice is a success with a count of 0, and it returns before anything is typed at
      // the agent's prompt.
      if (chosen.empty()) return json_object({{"sent", 0}});
      // The carriage return is what the Enter key sends, so the prompt is submitted and not just
      // typed.
      if (auto sent = s.send_to_pane(agent->pane, notes_prompt(chosen) + "\r"); !sent) {
        return std::unexpected(sent.error());
      }
      // Deliveries are recorded after the send has succeeded, so a failed one leaves no trace on
      // the notes. The agent's name is stored even if the request gave its pane, and sending again
      // adds a further entry.
      for (NoteRecord* n : chosen) n->deliveries.push_back(agent->name);
      s.changed_state();
      return json_object({{"sent", chosen.size()}});
    });
  };
}

}  // namespace korvo_testing::fake_dasko::live
