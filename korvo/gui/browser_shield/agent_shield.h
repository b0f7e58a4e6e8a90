// korvo/gui/browser_shield/agent_shield.h — the agent shield over a browser tab's web view while
// an agent drives it: a transparent widget, raised above the web view in the web view's parent,
// that takes every mouse, wheel, gesture and key event meant for the page, draws a thin frame
// in the palette's highlight colour, and offers "Agent is working · Take over", whose click
// raises the tab's take-over flag. UI thread.
//   install_shield(tab.shield, *web_view, tab.held);   // on every render of the tab
#pragma once

#include <QtWidgets/QWidget>

#include <atomic>
#include <memory>

#include "korvo/gui/browser/agent_shield.h"

class QPushButton;

namespace korvo::gui::browser_shield {

inline constexpr const char* kTakeOverTitle = "Agent is working · Take over";
// The shield widget's object name, by which a window's widgets can find it.
inline constexpr const char* kShieldObjectName = "korvo-agent-shield";

class AgentShield;
// A shield over the widgets of `parent` (the first, when several tabs have one up), or none.
AgentShield* find_shield(QWidget& parent);

// Raises the shield over `web_view` while `on`, keeps it on the web view's geometry (moved only
// when that changed) and its button 8 px in from the top-right corner; not `on`, takes it off.
// The first install moves the keyboard focus out of the page to the web view's parent. A web view
// without a parent gets no shield.
void install_shield(browser::ShieldSlot& slot, QWidget& web_view, bool on);

// The shield widget itself; install_shield makes and places it.
class AgentShield final : public QWidget {
 public:
  AgentShield(QWidget& parent, std::shared_ptr<std::atomic<bool>> take_over);

  QPushButton& button() { return *button_; }
  // Puts the shield on `frame` (the web view's geometry) and the button in its corner, each only
  // when its place changed.
  void follow(QRect frame);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QPushButton* button_;  // a child of this widget
};

}  // namespace korvo::gui::browser_shield
