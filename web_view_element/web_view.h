// web_view_element/web_view.h — a native web view inside the element tree. The `WebView` entity
// holds the native view; its render lays out a box whose bounds the native view follows every
// frame it is shown, hides and parks it far outside the window while its tab is not on screen,
// and hands the keyboard back to the window when a press lands anywhere outside the box. The
// element knows nothing of browser tabs. UI thread.
//   auto view = Entity<WebView>::create(app, native);
//   view->set_visible(tab_is_shown);
//   stage.child(render_web_view(view));
#pragma once

#include <QtCore/QRectF>

#include <memory>

#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"
#include "web_view_element/native_web_view.h"

namespace web_view_element {

// Where a hidden native view waits: far outside any screen, keeping its size.
inline constexpr double kParkedAt = -100000;

class WebView {
 public:
  // Wraps a freshly built native view: it covers the zero rectangle at the window's origin
  // until the first frame places it.
  explicit WebView(std::shared_ptr<NativeWebView> native);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  // Hands the keyboard back and hides the native view (without moving it), then lets go of it.
  ~WebView();

  // Showing unhides the view (the next frame places it); hiding hands the keyboard back, hides
  // it and parks it at (kParkedAt, kParkedAt) with its size. Asking for the current state does
  // nothing at all.
  void set_visible(bool visible);
  bool visible() const { return visible_; }

  // The bounds the box was last laid out at (all zero before the first frame).
  QRectF bounds() const { return bounds_; }
  NativeWebView& native() { return *native_; }
  const korvo_ui::FocusHandle& focus_handle() const { return focus_; }

 private:
  friend korvo_ui::Element render_web_view(const korvo_ui::Entity<WebView>& view);

  std::shared_ptr<NativeWebView> native_;  // shared with this frame's elements
  korvo_ui::FocusHandle focus_;
  QRectF bounds_;
  bool visible_ = true;
};

// The element tree of `view`: a box filling its parent that tracks the view's focus handle, with
// the native view placed at its bounds while the view is visible, and the outside-press listener.
korvo_ui::Element render_web_view(const korvo_ui::Entity<WebView>& view);

}  // namespace web_view_element
