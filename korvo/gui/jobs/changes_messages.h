// korvo/gui/jobs/changes_messages.h — the messages of the changes view's topic: the change list
// with its notes, one file's hunks, one file's text, and how a note or a staging command ended.
// The records are the changes view's own (korvo/gui/diff_model.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/diff_model.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/read.h"

namespace korvo::gui::jobs {

struct ChangesWithNotes {
  diff_model::ChangeList changes;
  std::vector<diff_model::LineNote> notes;  // every note, in the daemon's order
};
// A refresh: the list and its notes, or the first failure's text.
struct ChangeListed {
  Outcome<ChangesWithNotes> list;
  std::optional<std::string> endpoint{};  // whose list it is (none: this computer); the window
                                          // stamps it
};
// The hunks of the file the view asked for, named as it asked so that a stale answer is dropped.
struct HunksLoaded {
  diff_model::Layer layer = diff_model::Layer::Worktree;
  std::string path;
  Outcome<diff_model::FileDiff> diff;
};
// One file's text: the working copy, or the staged version when `working_tree` is false.
struct TextLoaded {
  std::string path;  // relative to the repository
  bool working_tree = true;
  Outcome<korvo_client::read::TextFile> text;
  // The list row it was read for, so that a text of an older version is dropped; the window
  // stamps it.
  diff_model::Layer layer = diff_model::Layer::Worktree;
  std::string fingerprint{};
};
// A note command: its success word ("Note added", "Sent to {label}", …) or the daemon's error.
struct NoteOutcome {
  bool error = false;
  std::string text;
};
// A stage, unstage or discard; the view reloads the list after one that succeeded.
enum class StageAction { Stage, Unstage, Discard };
struct StageOutcome {
  StageAction action = StageAction::Stage;
  std::optional<std::string> error;  // none: done
};

}  // namespace korvo::gui::jobs
