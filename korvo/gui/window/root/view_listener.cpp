// korvo/gui/window/root/view_listener.cpp — the listeners compiled once: captureless click actions,
// and the bound listeners, one per event kind and data type that the window's rows use.
#include "korvo/gui/window/root/view_listener.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {

std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> view_click_action(
    korvo_ui::WeakEntity<KorvoView> self, void (*action)(KorvoView&, korvo_ui::Context&)) {
  return view_click(std::move(self), action);
}

template <class E, class D>
std::function<void(const E&, korvo_ui::EventContext&)> bound_listener(
    korvo_ui::WeakEntity<KorvoView> self, BoundAction<E, D> action, std::type_identity_t<D> data) {
  return view_listener(std::move(self), [action, data = std::move(data)](
                                            KorvoView& v, korvo_ui::Context& cx, const E& e,
                                            korvo_ui::EventContext& ecx) {
    action(v, cx, e, ecx, data);
  });
}

#define KORVO_BOUND_LISTENER(E, D)                                                      \
  template std::function<void(const E&, korvo_ui::EventContext&)> bound_listener<E, D>( \
      korvo_ui::WeakEntity<KorvoView>, BoundAction<E, D>, D);

KORVO_BOUND_LISTENER(korvo_ui::MouseDownEvent, std::string)
KORVO_BOUND_LISTENER(korvo_ui::MouseDownEvent, std::optional<std::string>)
KORVO_BOUND_LISTENER(korvo_ui::MouseDownEvent, SessionPick)
// The context menus' targets, each of its own type: a listener holding a MenuTarget would copy
// the whole variant.
KORVO_BOUND_LISTENER(korvo_ui::MouseDownEvent, WorkspaceTarget)
KORVO_BOUND_LISTENER(korvo_ui::MouseDownEvent, AgentTarget)
KORVO_BOUND_LISTENER(korvo_ui::MouseDownEvent, TabTarget)
KORVO_BOUND_LISTENER(korvo_ui::ClickEvent, std::uint16_t)
KORVO_BOUND_LISTENER(korvo_ui::ClickEvent, std::string)

#undef KORVO_BOUND_LISTENER

}  // namespace korvo::gui
