/*
 * Puts one message in a batch of its own and applies it inside a single view update. The overloads
 * for a frame and a diff only wrap their payload and forward to the first.
 */
#include "korvo/gui/window/testing/pump_test_support.h"

#include <utility>
#include <vector>

#include "korvo/gui/window/session/session_events.h"

namespace korvo::gui::testing {

void deliver(const korvo_ui::Entity<KorvoView>& view, korvo_client::ServerMessage message) {
  std::vector<korvo_client::connection::SessionEvent> events;
  events.emplace_back(std::move(message));
  view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    bool changed = apply_session_events(v, cx, std::move(events));
    // Called in a statement of its own so that it runs even when the events already changed the
    // view; behind `changed ||` it would be skipped.
    if (keep_predictions(v, cx)) changed = true;
    if (changed) cx.notify();
  });
}

void deliver(const korvo_ui::Entity<KorvoView>& view,
             korvo_client::server_message::FrameData frame) {
  deliver(view, korvo_client::ServerMessage{std::move(frame)});
}

void deliver(const korvo_ui::Entity<KorvoView>& view,
             korvo_client::server_message::FrameDiff diff) {
  deliver(view, korvo_client::ServerMessage{std::move(diff)});
}

}  // namespace korvo::gui::testing
