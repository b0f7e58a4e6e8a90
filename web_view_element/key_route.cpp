#include "web_view_element/key_route.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include <utility>

#include "korvo/platform/native_view.h"

namespace web_view_element {
namespace {

std::unique_ptr<QKeyEvent> copy_of(const QKeyEvent& key) {
  return std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                     key.nativeVirtualKey(), key.nativeModifiers(), key.text(),
                                     key.isAutoRepeat(), static_cast<quint16>(key.count()));
}

}  // namespace

KeyRoute::KeyRoute(QWidget& view, std::function<void(QWidget& host)> before_host)
    : view_(&view), before_host_(std::move(before_host)) {
  watch(view);
}

KeyRoute::~KeyRoute() = default;

void KeyRoute::watch(QObject& object) {
  object.installEventFilter(this);
  for (QObject* child : object.children()) {
    if (child->isWidgetType()) watch(*child);
  }
}

bool KeyRoute::forward_key() {
  if (!in_flight_ || forwarding_ || !view_) return false;
  forwarding_ = true;
  const bool sent = korvo::platform::forward_key_to_first_responder(view_, *in_flight_);
  forwarding_ = false;
  return sent;
}

bool KeyRoute::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) watch(*child);
    return false;
  }
  if (event->type() != QEvent::KeyPress || forwarding_ || in_flight_ || !view_) return false;
  QWidget* host = view_->parentWidget();
  if (host == nullptr) return false;
  // Only at the widget that holds the keyboard: the same key bubbling up to its parents is not
  // a second key.
  if (watched != view_->window()->focusWidget()) return false;
  if (before_host_) before_host_(*host);
  in_flight_ = copy_of(*static_cast<QKeyEvent*>(event));
  std::unique_ptr<QKeyEvent> for_host = copy_of(*in_flight_);
  QCoreApplication::sendEvent(host, for_host.get());
  in_flight_.reset();
  // The view has what the host sent on; the original is not delivered a second time.
  return true;
}

}  // namespace web_view_element
