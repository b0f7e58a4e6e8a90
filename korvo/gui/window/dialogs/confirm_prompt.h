// korvo/gui/window/dialogs/confirm_prompt.h — the pending inline dialog as a modal card over the
// whole window: a text to type for kinds 0 to 9, or, for the confirmations (10 to 14), what is at
// stake and the keys that answer. The view's key handling answers it; a press on the backdrop drops
// it.
//   if (view.menu_prompt) root.child(render_confirm_prompt(view, window));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui {

class KorvoView;

inline constexpr float kPromptCardWidth = 380;
// The backdrop dims the window by this much of `window_bg`'s alpha.
inline constexpr float kPromptBackdropAlpha = 0.55f;
// Below the toasts' layer.
inline constexpr int kPromptLayer = 1;

// What a confirmation shows under its title and message, top to bottom.
struct ConfirmLines {
  std::optional<std::string> subject;  // the path or the process, in the terminal font
  std::vector<std::string> warnings;   // in `alert`: what still uses it, changes, consequence
  std::string hint;                    // the answer keys
};

// The lines of a confirmation kind; none for the kinds that ask for a text.
std::optional<ConfirmLines> confirm_lines(const DialogKind& kind);

// The prompt ("korvo-menu-prompt", its card "korvo-menu-prompt-card"), drawn deferred above the
// regions and fading in under "korvo-menu-prompt-enter". Call only while a prompt is pending.
korvo_ui::Element render_confirm_prompt(const KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui
