// korvo/gui/window/root/view_listener.h — listeners of the window's elements. An element's listener
// may outlive the view it was built from, so it holds a weak handle and does nothing once the view
// has gone; otherwise it runs on the view inside an update, which redraws when it notifies.
//   button.on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context& cx) { ... }));
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {

class KorvoView;

// A listener that calls f(view, cx, event arguments...).
template <class F>
auto view_listener(korvo_ui::WeakEntity<KorvoView> self, F f) {
  return [self = std::move(self), f = std::move(f)](auto&&... args) {
    if (auto view = self.upgrade()) {
      view->update([&](KorvoView& v, korvo_ui::Context& cx) { f(v, cx, args...); });
    }
  };
}

// A listener of one event kind E that calls f(view, event, window, cx): the form of the
// handlers that need the window (its size, its drag, its platform calls) beside the event.
template <class E, class F>
auto forward(korvo_ui::WeakEntity<KorvoView> self, F f) {
  return view_listener(std::move(self), [f = std::move(f)](KorvoView& v, korvo_ui::Context& cx,
                                                           const E& e,
                                                           korvo_ui::EventContext& ecx) {
    f(v, e, ecx.window(), cx);
  });
}

// A click listener that calls f(view, cx) and ignores the event.
template <class F>
auto view_click(korvo_ui::WeakEntity<KorvoView> self, F f) {
  return view_listener(std::move(self), [f = std::move(f)](KorvoView& v, korvo_ui::Context& cx,
                                                           auto&&...) { f(v, cx); });
}

// view_click for a function without captures, compiled once in view_listener.cpp rather than in
// every file with buttons.
std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)> view_click_action(
    korvo_ui::WeakEntity<KorvoView> self, void (*action)(KorvoView&, korvo_ui::Context&));

// The data of a row's press that picks a session: its endpoint (none: this computer) and a
// workspace id or a pane there.
using SessionPick = std::pair<std::optional<std::string>, std::string>;

// What a bound listener runs: a plain function of the view, the event and the listener's data.
template <class E, class D>
using BoundAction = void (*)(KorvoView&, korvo_ui::Context&, const E&, korvo_ui::EventContext&,
                             const D&);

// A listener of event E that calls action(view, cx, event, ecx, data), as view_listener would.
// It is compiled once for each (E, D) listed in view_listener.cpp, so that a file building many
// rows compiles only its plain functions, not a wrapper and a std::function per element.
//   row.on_mouse_down(korvo_ui::MouseButton::Left, bound_listener(v.self, press_row, key));
template <class E, class D>
std::function<void(const E&, korvo_ui::EventContext&)> bound_listener(
    korvo_ui::WeakEntity<KorvoView> self, BoundAction<E, D> action, std::type_identity_t<D> data);

}  // namespace korvo::gui
