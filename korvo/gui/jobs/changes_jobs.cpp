#include "korvo/gui/jobs/changes_jobs.h"

#include <fmt/format.h>

#include <utility>

#include "korvo/gui/jobs/changes_messages.h"
#include "korvo_client/json.h"

namespace korvo::gui::jobs {
namespace {

namespace diff = korvo_client::diff;

NoteOutcome note_outcome(std::expected<void, korvo_client::Error> done, std::string success) {
  if (!done) return NoteOutcome{true, done.error().message()};
  return NoteOutcome{false, std::move(success)};
}

NoteOutcome no_daemon_note() { return NoteOutcome{true, std::string(kNoDaemon)}; }

}  // namespace

ChangesMessage refresh_changes(ControlTarget target, bool rescan) {
  if (!target) return ChangeListed{std::unexpected(std::string(kNoDaemon))};
  if (rescan) (void)target->call("diff.refresh", korvo_client::Json::object());
  auto changes = diff::diff_list(*target);
  if (!changes) return ChangeListed{std::unexpected(changes.error().message())};
  auto notes = diff::diff_notes(*target, std::nullopt);
  if (!notes) return ChangeListed{std::unexpected(notes.error().message())};
  return ChangeListed{ChangesWithNotes{std::move(*changes), std::move(*notes)}};
}

ChangesMessage file_hunks(ControlTarget target, diff_model::Layer layer, std::string path,
                          std::string old_path) {
  HunksLoaded loaded{layer, std::move(path), std::unexpected(std::string(kNoDaemon))};
  if (!target) return loaded;
  auto got = diff::diff_get(*target, loaded.path, layer, old_path);
  if (got) {
    loaded.diff = std::move(*got);
  } else {
    loaded.diff = std::unexpected(got.error().message());
  }
  return loaded;
}

ChangesMessage file_text(HostTarget host, std::string repository, std::string path,
                         bool working_tree) {
  while (repository.ends_with('/')) repository.pop_back();
  namespace read = korvo_client::read;
  const read::TextSource source =
      working_tree ? read::TextSource(read::FilePath{fmt::format("{}/{}", repository, path)})
                   : read::TextSource(read::StagedFile{repository, path});
  return TextLoaded{std::move(path), working_tree, read::read_text(host_of(host), source)};
}

ChangesMessage add_note(ControlTarget target, std::string path, diff_model::Layer layer,
                        diff::NoteAnchor anchor, diff_model::NoteKind kind, std::string body) {
  if (!target) return no_daemon_note();
  auto added = diff::diff_note_add(*target, path, layer, anchor, kind, body);
  if (!added) return NoteOutcome{true, added.error().message()};
  return NoteOutcome{false, "Note added"};
}

ChangesMessage edit_note(ControlTarget target, std::string id, std::string body) {
  if (!target) return no_daemon_note();
  return note_outcome(diff::diff_note_edit(*target, id, body), "Note saved");
}

ChangesMessage remove_note(ControlTarget target, std::string id) {
  if (!target) return no_daemon_note();
  return note_outcome(diff::diff_note_remove(*target, id), "Note deleted");
}

ChangesMessage resolve_note(ControlTarget target, std::string id, bool resolved) {
  if (!target) return no_daemon_note();
  return note_outcome(diff::diff_note_resolve(*target, id, resolved),
                      resolved ? "Note resolved" : "Note reopened");
}

ChangesMessage send_notes(ControlTarget target, std::string agent, std::string agent_label,
                          std::optional<std::vector<std::string>> ids) {
  if (!target) return no_daemon_note();
  return note_outcome(diff::diff_note_send(*target, agent, ids),
                      fmt::format("Sent to {}", agent_label));
}

}  // namespace korvo::gui::jobs
