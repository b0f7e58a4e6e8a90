/*
 * Finds the focused widget through the window that holds a view, to deliver keys to it or to
 * compare it with the view, and clips a view with a widget mask. A flag shared between calls ends
 * a forwarded key that comes back here.
 */
#include "korvo/platform/native_view.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace korvo::platform {
namespace {

QWidget* focused_in_window_of(const QWidget* view) {
  if (view == nullptr || view->window() == nullptr) return nullptr;
  return view->window()->focusWidget();
}

// Set while a forwarded key is delivered (UI thread only).
bool forwarding_key = false;

}  // namespace

bool forward_key_to_first_responder(QWidget* view, const QKeyEvent& key) {
  QWidget* responder = focused_in_window_of(view);
  if (responder == nullptr || forwarding_key) return false;
  // sendEvent returns only after delivery, so the flag covers any nested call made by the
  // responder.
  forwarding_key = true;
  QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                 key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                 static_cast<quint16>(key.count()));
  QApplication::sendEvent(responder, &copy);
  forwarding_key = false;
  return true;
}

bool native_view_has_focus(const QWidget* view) {
  const QWidget* focused = focused_in_window_of(view);
  return focused != nullptr && (focused == view || view->isAncestorOf(focused));
}

// The mask is built from the view's present size, so it has to be set again after a resize.
void set_native_view_corners(QWidget* view, bool all, float radius) {
  if (view == nullptr) return;
  if (radius <= 0) {
    view->clearMask();
    return;
  }
  const QRectF r(QPointF(0, 0), QSizeF(view->size()));
  const qreal d = 2.0 * radius;
  QPainterPath path;
  if (all) {
    path.addRoundedRect(r, radius, radius);
  } else {
    // Square corners but the bottom-right one.
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - radius);
    // For 300 by 200 and radius 8, the arc runs clockwise from (300, 192) to (292, 200).
    path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
  }
  view->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

}  // namespace korvo::platform
