// korvo/gui/database/database_render.h — the database page's element tree: the header with its
// menu, then either the empty state ("Nothing to show") or, in the scrolling body
// "korvo-database-scroll", the four tiles, the table tabs ("korvo-database-table-{i}"), the grid
// with its rows ("korvo-database-row-{i}"), the pager ("korvo-database-prev", "-next",
// "-range") and the footer note.
#pragma once

#include "korvo/gui/database/database_view_inputs.h"
#include "korvo_ui/element.h"

namespace korvo::gui::database {

korvo_ui::Element render_database(DatabaseInputs in);

}  // namespace korvo::gui::database
