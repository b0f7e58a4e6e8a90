/*
 * Lets the home page's key handler act on the session page and the reply box through an interface,
 * without knowing the window. `home_keys` makes a new adapter for each key press and asks for a
 * redraw when the handler returns true.
 */
#include "korvo/gui/window/root/home_neighbours.h"

#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_reply_actions.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

// The window's own neighbours: the agent session page opened over Home and the overview's reply
// box.
class WindowHomeNeighbours final : public home::HomeNeighbours {
 public:
  WindowHomeNeighbours(KorvoView& v, korvo_ui::Context& cx) : v_(v), cx_(cx) {}
  bool session_over_page() override {
    // An open session is not enough: while `SessionWindow` is open too, the session does not count
    // as lying over the page.
    return v_.pages.get<session_view::SessionView>().is_open() &&
           !v_.pages.get<session_view::SessionWindow>().open;
  }
  void close_session() override { v_.pages.get<session_view::SessionView>().close(); }
  bool reply_active() override { return overview::reply_keys_active(v_); }
  void deactivate_reply() override { overview::leave_reply_input(v_); }
  void send_reply() override { overview::send_overview_reply(v_, cx_); }
  void escape_reply() override { overview::escape_overview_reply(v_); }
  void leave_page() override { v_.pages.get<overview::OverviewPage>().reply.drop(); }

 private:
  // Borrowed, not owned: the adapter must not outlive the view or the context it was made with.
  KorvoView& v_;
  korvo_ui::Context& cx_;
};

}  // namespace

std::unique_ptr<home::HomeNeighbours> home_neighbours(KorvoView& v, korvo_ui::Context& cx) {
  return std::make_unique<WindowHomeNeighbours>(v, cx);
}

void home_keys(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  // The temporary adapter lives until the whole condition is evaluated, so it covers the call.
  if (home::home_key_down(v, e, cx, *home_neighbours(v, cx))) cx.notify();
}

}  // namespace korvo::gui
