// korvo/gui/mission/mission_window_state.h — whether Mission Control is open, and its answer field.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::mission {

struct MissionWindow {
  bool open = false;
  TextField mission_answer;
};

}  // namespace korvo::gui::mission
