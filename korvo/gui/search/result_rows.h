// korvo/gui/search/result_rows.h — what the search page draws of the window's state: the ticked
// sources (this computer first, then the saved machines in their order), each result as its row
// texts at the wall clock's `now_seconds`, and the panel's source rows. UI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "korvo/gui/search/search_view_inputs.h"
#include "korvo/gui/session_view/index_scope.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::search {

// The index sources whose name is ticked, in the sources' order.
std::vector<session_view::ScopeEntry> ticked_scope(const KorvoView& view);

// The folder's display name on its machine, the branch and (with two ticked sources) the
// machine's label; the age of the session's last change.
std::vector<ResultRow> result_rows(const KorvoView& view, std::int64_t now_seconds);

// Every index source with its tick and its update error.
std::vector<SourceRow> source_rows(const KorvoView& view);

}  // namespace korvo::gui::search
