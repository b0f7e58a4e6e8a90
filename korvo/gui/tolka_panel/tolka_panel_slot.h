// korvo/gui/tolka_panel/tolka_panel_slot.h — a window's contacts panel, made on the first reveal
// of the Tolka tab and kept for the window's life, with the window's subscription to its event.
#pragma once

#include <optional>

#include "korvo/gui/tolka_panel/tolka_panel.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/subscription.h"

namespace korvo::gui::tolka_panel {

struct TolkaPanelSlot {
  std::optional<korvo_ui::Entity<TolkaPanel>> panel;
  korvo_ui::Subscription escaped;  // dropped before the panel
};

}  // namespace korvo::gui::tolka_panel
