// korvo/gui/mission/page_keys.h — what a keystroke does on mission control. Selection, the detail
// pane's flag, answer mode and the pending close change here; what needs the window (going to an
// agent, the row actions, the answer, the refresh, closing the page) comes back as a command.
//   KeyCommand c = mission::page_key(page, "j", false, false);
#pragma once

#include <string_view>

#include "korvo/gui/mission/agent_action.h"
#include "korvo/gui/mission/page_state.h"

namespace korvo::gui::mission {

struct KeyCommand {
  enum class Kind {
    Ignored,     // not a key of the page, or the answer field's
    Redraw,      // the page's state changed here
    Go,          // go to the selected row
    Answer,      // the answer action on the selected row
    SendAnswer,  // send the answer field's text
    Act,         // `action` on the selected row
    Refresh,
    Close,  // leave the page
  };
  Kind kind = Kind::Ignored;
  AgentAction action = AgentAction::Approve;
  friend bool operator==(const KeyCommand&, const KeyCommand&) = default;
};

// `key` by the element layer's names ("j", "up", "enter", "escape"). In answer mode only Enter
// without Shift (send) and Escape (leave answer mode) are the page's; every other key belongs to
// the field. Otherwise nothing with Control held (Command includes it on Linux). j/k and the
// arrows step the selection without opening the pane; Escape cancels a pending close, else clears
// the selection, else closes the page.
KeyCommand page_key(MissionPageState& page, std::string_view key, bool shift, bool control);

}  // namespace korvo::gui::mission
