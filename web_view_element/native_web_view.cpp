#include "web_view_element/native_web_view.h"

#include <QtWidgets/QWidget>

namespace web_view_element {

WidgetNativeView::WidgetNativeView(std::unique_ptr<QWidget> widget) : widget_(widget.release()) {}

WidgetNativeView::~WidgetNativeView() {
  // The host may be mid-event (a press that closed the tab): delete once control is back.
  if (widget_) widget_->deleteLater();
}

QWidget* WidgetNativeView::widget() { return widget_.data(); }

void WidgetNativeView::set_frame(QRectF frame) {
  if (widget_) widget_->setGeometry(frame.toAlignedRect());
}

std::optional<QRectF> WidgetNativeView::frame() const {
  if (!widget_) return std::nullopt;
  return QRectF(widget_->geometry());
}

void WidgetNativeView::set_hidden(bool hidden) {
  if (!widget_) return;
  // Shown without a parent it would become a window of its own; the window's first frame gives
  // it its parent and shows it.
  if (!hidden && widget_->parentWidget() == nullptr) return;
  widget_->setHidden(hidden);
}

void WidgetNativeView::release_focus() {
  if (!widget_ || widget_->window() == nullptr) return;
  QWidget* focused = widget_->window()->focusWidget();
  const bool inside = focused != nullptr && (focused == widget_ || widget_->isAncestorOf(focused));
  if (!inside) return;
  if (QWidget* host = widget_->parentWidget()) {
    host->setFocus(Qt::OtherFocusReason);
  } else {
    focused->clearFocus();
  }
}

}  // namespace web_view_element
