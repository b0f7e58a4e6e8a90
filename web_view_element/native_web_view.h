// web_view_element/native_web_view.h — what the web view element asks of the native view it
// keeps in line with the layout: its frame in the window, hiding it, and handing the keyboard
// back to the window. The Qt form wraps any widget (a QWebEngineView in the program); tests give
// a recording stand-in. UI thread.
//   auto native = std::make_shared<WidgetNativeView>(std::move(web_engine_view));
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QRectF>

#include <memory>
#include <optional>

class QWidget;

namespace web_view_element {

class NativeWebView {
 public:
  virtual ~NativeWebView() = default;
  // The widget the element places among the window's native children.
  virtual QWidget* widget() = 0;
  // Position and size in logical pixels, window coordinates.
  virtual void set_frame(QRectF frame) = 0;
  // None when the frame cannot be read (the view is gone).
  virtual std::optional<QRectF> frame() const = 0;
  virtual void set_hidden(bool hidden) = 0;
  // Moves the keyboard from the view (or a widget inside it) to its parent, the window's host.
  virtual void release_focus() = 0;
};

// The native view of a widget this object owns; dropping it deletes the widget.
class WidgetNativeView final : public NativeWebView {
 public:
  explicit WidgetNativeView(std::unique_ptr<QWidget> widget);
  ~WidgetNativeView() override;

  QWidget* widget() override;
  void set_frame(QRectF frame) override;
  std::optional<QRectF> frame() const override;
  void set_hidden(bool hidden) override;
  void release_focus() override;

 private:
  QPointer<QWidget> widget_;  // owned; a parent that deletes it first leaves this null
};

}  // namespace web_view_element
