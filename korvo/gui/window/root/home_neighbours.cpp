#include "korvo/gui/window/root/home_neighbours.h"

#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

// The window's own neighbours: the agent session page opened over Home. The overview's reply
// box has no state of its own yet, so it never takes the keys.
class WindowHomeNeighbours final : public home::HomeNeighbours {
 public:
  explicit WindowHomeNeighbours(KorvoView& v) : v_(v) {}
  bool session_over_page() override {
    return v_.pages.get<session_view::SessionView>().is_open() &&
           !v_.pages.get<session_view::SessionWindow>().open;
  }
  void close_session() override { v_.pages.get<session_view::SessionView>().close(); }
  bool reply_active() override { return false; }
  void deactivate_reply() override {}
  void send_reply() override {}
  void escape_reply() override {}
  void leave_page() override {}

 private:
  KorvoView& v_;
};

}  // namespace

std::unique_ptr<home::HomeNeighbours> home_neighbours(KorvoView& v) {
  return std::make_unique<WindowHomeNeighbours>(v);
}

void home_keys(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  if (home::home_key_down(v, e, cx, *home_neighbours(v))) cx.notify();
}

}  // namespace korvo::gui
