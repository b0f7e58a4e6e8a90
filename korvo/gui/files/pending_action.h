// korvo/gui/files/pending_action.h — what the Files tab continues with once the "Save Changes?"
// question is answered: show another file, close the document, load it again, or switch an SVG
// between its picture and its source.
#pragma once

#include <string>
#include <variant>

namespace korvo::gui::files {

struct OpenAction {
  std::string path;
  friend bool operator==(const OpenAction&, const OpenAction&) = default;
};
struct CloseAction {
  friend bool operator==(const CloseAction&, const CloseAction&) = default;
};
struct ReloadAction {
  friend bool operator==(const ReloadAction&, const ReloadAction&) = default;
};
struct ToggleSvgSourceAction {
  friend bool operator==(const ToggleSvgSourceAction&, const ToggleSvgSourceAction&) = default;
};
using PendingAction = std::variant<CloseAction, OpenAction, ReloadAction, ToggleSvgSourceAction>;

}  // namespace korvo::gui::files
