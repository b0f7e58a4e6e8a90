// korvo/gui/window/root/toast_stack.h — the window's toasts as a stack of cards in the bottom-right
// corner, drawn above every region. A click on a card starts its fade; the event pump removes it
// once the fade is over.
//   if (auto stack = render_toast_stack(view, now)) root.child(std::move(*stack));
#pragma once

#include <optional>

#include "korvo/gui/toasts.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

class KorvoView;

// The stack sits this far from the window's right and bottom edges; its cards this far apart.
inline constexpr float kToastInset = 12;
inline constexpr float kToastGap = 8;
// Above the confirm prompt's layer.
inline constexpr int kToastLayer = 2;

// None while the list is empty. Each card is "korvo-toast-{id}", oldest at the top, at the
// toast's opacity for `now`, and enters under "korvo-toast-enter-{id}".
std::optional<korvo_ui::Element> render_toast_stack(const KorvoView& view, Instant now);

}  // namespace korvo::gui
