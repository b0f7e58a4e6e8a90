// web_view_element/key_route.h — keys typed into a native view meet the window first, as the
// window's own keys do: every key press meant for a widget inside the view is handed to the
// host, whose key handling may take it (a Ctrl+Shift binding) or send it on into the view with
// forward_key(). A key the view passes back later, unhandled, is not in flight, so it is never
// sent round again. UI thread.
//   KeyRoute route(*web_view);
//   if (route.forward_key()) stop_propagation();   // inside the host's key handler
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;

namespace web_view_element {

class KeyRoute final : public QObject {
 public:
  // Watches `view` and every widget later put inside it; the view's parent, the window's host,
  // gets their key presses (none while the view has no parent). `before_host` runs first with
  // the host, so that the window's own focus can follow the keyboard into the view.
  explicit KeyRoute(QWidget& view, std::function<void(QWidget& host)> before_host = {});
  ~KeyRoute() override;

  // While the host handles a key from the view: sends it on to the view's focused widget and
  // answers true. False when no key from the view is being handled.
  bool forward_key();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QObject& object);

  QPointer<QWidget> view_;
  std::function<void(QWidget& host)> before_host_;
  std::unique_ptr<QKeyEvent> in_flight_;  // the key the host is handling now
  bool forwarding_ = false;               // the view is receiving the forwarded key
};

}  // namespace web_view_element
