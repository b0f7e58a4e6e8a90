// korvo/gui/browser/agent_shield.h — the agent shield's slot in a browser tab: the cover that
// keeps the person's input from a page while an agent works in it, and the flag its Take over
// button raises. The shield itself is the app shell's native view; the tab holds it through this.
//   if (tab.shield.take_over->exchange(false)) hand_back(tab);
#pragma once

#include <atomic>
#include <memory>

namespace korvo::gui::browser {

// A shield that is up over a page.
class AgentShieldView {
 public:
  virtual ~AgentShieldView() = default;
  // Takes the shield off the page; the handle may be dropped afterwards.
  virtual void remove_from_superview() = 0;
};

struct ShieldSlot {
  // Raised by the shield's Take over button (on its own), read and cleared by the window's tick.
  std::shared_ptr<std::atomic<bool>> take_over = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<AgentShieldView> view;  // while a shield is up

  // Takes the shield off the page, if one is up.
  void remove() {
    if (view) view->remove_from_superview();
    view.reset();
  }
};

}  // namespace korvo::gui::browser
