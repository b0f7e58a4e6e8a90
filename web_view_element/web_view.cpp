#include "web_view_element/web_view.h"

#include <utility>

namespace web_view_element {

using korvo_ui::Element;

WebView::WebView(std::shared_ptr<NativeWebView> native) : native_(std::move(native)) {
  native_->set_frame(QRectF(0, 0, 0, 0));
}

WebView::~WebView() {
  if (!native_) return;
  native_->release_focus();
  native_->set_hidden(true);
  visible_ = false;
}

void WebView::set_visible(bool visible) {
  if (visible == visible_) return;
  if (visible) {
    native_->set_hidden(false);
    visible_ = true;
    return;
  }
  native_->release_focus();
  native_->set_hidden(true);
  visible_ = false;
  if (const auto frame = native_->frame()) {
    native_->set_frame(QRectF(kParkedAt, kParkedAt, frame->width(), frame->height()));
  }
}

Element render_web_view(const korvo_ui::Entity<WebView>& view) {
  const std::shared_ptr<NativeWebView> native = view->native_;
  // The box's bounds go back into the entity for the browser's arithmetic and for tests.
  Element bounds_probe = korvo_ui::canvas(
      [weak = view.downgrade()](QRectF b, korvo_ui::Window&) {
        weak.update_if_alive([&](WebView& v, korvo_ui::Context&) { v.bounds_ = b; });
      },
      [](QRectF, QPainter&, korvo_ui::Window&) {});
  bounds_probe.absolute().size_full();
  // A hidden view is neither placed nor hit; the press listener stays, on the box's bounds.
  Element area = view->visible_ ? korvo_ui::native_child(native->widget()) : korvo_ui::div();
  area.size_full().on_mouse_down_out(
      [native](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&) {
        native->release_focus();
      });
  return korvo_ui::div()
      .track_focus(view->focus_)
      .relative()
      .size_full()
      .child(std::move(bounds_probe))
      .child(std::move(area));
}

}  // namespace web_view_element
