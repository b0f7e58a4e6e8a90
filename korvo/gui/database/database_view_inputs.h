// korvo/gui/database/database_view_inputs.h — what the database page's render reads of the window,
// and the commands its listeners hand back. The window fills the inputs each frame from its record
// and runs the commands (database_window.cpp), so the element tree is tested with inputs the test
// owns.
//   DatabaseInputs in{look, subtitle, std::move(menu), ...};  page.child(render_database(in));
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_db/browse.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::database {

struct DatabaseLook {
  const style::Theme& theme;
  float ui_size = 13;  // the interface font size T
};

// A table's tab, the pager's buttons.
struct TableChosen {
  std::size_t index = 0;
};
struct PreviousPressed {};
struct NextPressed {};

using DatabaseCommand = std::variant<TableChosen, PreviousPressed, NextPressed>;
// Runs a command on the UI thread, then redraws.
using DatabaseCommandSink = std::function<void(DatabaseCommand, korvo_ui::EventContext&)>;

struct DatabaseInputs {
  DatabaseLook look;
  std::string subtitle;
  korvo_ui::Element menu;  // the page menu at the header's end
  // The tables of the last summary; null before a read and after a failed one.
  const std::vector<korvo_db::browse::TableSummary>* tables = nullptr;
  std::int64_t user_version = 0;
  std::uint64_t size = 0;
  const std::string* error = nullptr;  // the last failed read's text; null: none
  // The shown page of the selected table; null when it was not read.
  const korvo_db::browse::RowPage* rows = nullptr;
  std::size_t selected = 0;
  korvo_ui::ScrollHandle scroll{};
  DatabaseCommandSink on;
};

}  // namespace korvo::gui::database
