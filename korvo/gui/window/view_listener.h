// korvo/gui/window/view_listener.h — listeners of the window's elements. An element's listener
// may outlive the view it was built from, so it holds a weak handle and does nothing once the view
// has gone; otherwise it runs on the view inside an update, which redraws when it notifies.
//   button.on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context& cx) { ... }));
#pragma once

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

}  // namespace korvo::gui
