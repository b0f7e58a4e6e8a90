// korvo/gui/history/commit_view.h — the History tab's lower pane once a commit is read: one row
// element per commit row (the message and metadata, a file's header, a hunk header, a line, a
// notice), drawn with the Changes view's gutter, hunk and line pieces so that a commit reads like
// a diff. The renders read their inputs and hand a file header's click back; they never see the
// window, so tests own the state they draw.
//   CommitViewInputs in{loaded, state.folded, state.focused_file, look, on_toggle};
//   list.child(render_commit_row(in, index));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>

#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/history/history_state.h"
#include "korvo_ui/element.h"

namespace korvo::gui::history {

struct CommitViewInputs {
  const LoadedCommit& commit;
  const std::set<std::size_t>& folded;
  std::optional<std::size_t> focused_file;
  diff::RowLook look;  // theme, interface size, code font family
  // A click on file `index`'s header.
  std::function<void(std::size_t index, korvo_ui::EventContext&)> toggle_file;
};

// The element of row `index`; an empty element at or past the end of the rows.
korvo_ui::Element render_commit_row(const CommitViewInputs& in, std::size_t index);

// File `index`'s header ("korvo-git-file-{index}"): the chevron, the status letter, the path
// (the old path first when renamed) and, unless binary, the counts.
korvo_ui::Element render_commit_file_header(const CommitViewInputs& in, std::size_t index,
                                            const korvo_client::commit::CommitFile& file);

}  // namespace korvo::gui::history
