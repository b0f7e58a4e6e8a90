// korvo/gui/search/search_view_inputs.h — what the search page's renders read of the window, and
// the commands their listeners hand back. The renders never see the window: it fills the inputs
// each frame and runs the commands (search_window.cpp), so the element trees are tested with
// inputs the test owns.
//   ResultsInputs in{look, ...};  page.child(render_results(in));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/search/search_texts.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_index/model.h"
#include "korvo_ui/events.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::search {

struct SearchLook {
  const style::Theme& theme;
  float ui_size = 13;  // the interface font size
};

// A machine chip ("All machines" without a machine) or an agent chip ("All agents" without one).
struct MachineChosen {
  std::optional<std::string> machine;
};
struct AgentChosen {
  std::optional<korvo_index::model::Agent> agent;
};
struct RowOpened {
  std::size_t row = 0;
};
struct SourceToggled {
  std::string name;
};
struct AllowPressed {};
struct DonePressed {};
struct DeletePressed {};

using SearchCommand = std::variant<MachineChosen, AgentChosen, RowOpened, SourceToggled,
                                   AllowPressed, DonePressed, DeletePressed>;
// Runs a command on the UI thread, then redraws.
using SearchCommandSink = std::function<void(SearchCommand, korvo_ui::EventContext&)>;

// One result as the list draws it.
struct ResultRow {
  std::string title;
  std::string detail;  // detail_line's
  std::string age;     // relative_age's
  korvo_index::model::Agent agent = korvo_index::model::Agent::Claude;
};

struct ResultsInputs {
  SearchLook look;
  // The ticked sources as chips, only when at least two are ticked.
  std::vector<session_view::ScopeEntry> machine_chips;
  std::optional<std::string> machine;
  std::optional<korvo_index::model::Agent> agent;
  style::InputView* field = nullptr;  // the window's search input
  bool field_focused = false;
  std::vector<std::string> error_lines;
  std::vector<ResultRow> rows;
  std::size_t selected = 0;
  EmptyText empty;  // shown in place of rows when there are none
  korvo_ui::ScrollHandle list;
  SearchCommandSink on;
};

// One index source on the panel.
struct SourceRow {
  std::string name;
  std::string label;
  bool ticked = false;
  std::optional<std::string> error;
};

struct ConsentInputs {
  SearchLook look;
  bool allowed = false;      // indexing is allowed: the sources panel, else the consent
  bool armed = false;        // the delete button was pressed once
  bool can_allow = false;    // a machine is ticked (a ticked name no longer saved counts)
  std::string index_folder;  // where index.db lies, as the person reads it ("~/.korvo")
  std::vector<SourceRow> sources;
  SearchCommandSink on;
};

}  // namespace korvo::gui::search
