// korvo/gui/diff/page_inputs.h — what the Changes page's own rows read of the window (the header
// of controls, the search row, the divider between the list and the body, the status bar), and
// the commands their listeners hand back. The window fills the inputs each frame and runs the
// commands (changes_page.cpp), so these rows never see the window.
//   HeaderInputs in{look, state, &search, on};  root.child(changes_page_header(in));
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "korvo/gui/diff_model.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/events.h"

namespace korvo::gui::diff {

struct PageLook {
  const style::Theme& theme;
  float ui_size = 13;                    // S, the interface font size
  std::optional<std::string> ui_family;  // the interface font (none: the system's)
};

// The interface font for the page's controls and fields.
inline style::Appearance page_appearance(const PageLook& look) {
  style::Appearance a;
  a.ui_font_family = look.ui_family;
  a.ui_font_size = look.ui_size;
  return a;
}

// The header's buttons and menus.
struct RefreshPressed {};
struct DisplayToggled {};  // list or tree
struct MenuToggled {
  diff_model::HeaderMenu menu;
};
struct LayoutChosen {
  diff_model::DiffLayout layout;
};
struct FilterChosen {
  diff_model::FileFilter filter;
};
struct MenuDismissed {};
// The search row: a press on the field, its clear button.
struct SearchPressed {};
struct SearchCleared {};
// A left press on the divider at (x, y), the list `list_width` wide.
struct DividerPressed {
  bool side_by_side = false;
  float list_width = 0;
  float x = 0;
  float y = 0;
};

using PageCommand =
    std::variant<RefreshPressed, DisplayToggled, MenuToggled, LayoutChosen, FilterChosen,
                 MenuDismissed, SearchPressed, SearchCleared, DividerPressed>;
// Runs a command on the UI thread.
using PageCommandSink = std::function<void(PageCommand, korvo_ui::EventContext&)>;

struct HeaderInputs {
  PageLook look;
  const diff_model::DiffState& state;
  style::InputView* search = nullptr;  // the search row's field
  PageCommandSink on;
};

}  // namespace korvo::gui::diff
