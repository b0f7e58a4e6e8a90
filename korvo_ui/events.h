// korvo_ui/events.h — the input events that elements listen to, in logical window coordinates,
// and the context a listener runs in (phase, stop-propagation, the window).
#pragma once

#include "korvo_ui/keystroke.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <cstdint>
#include <optional>
#include <string>

namespace korvo_ui {

class Window;

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward };

struct MouseDownEvent {
  QPointF position;
  MouseButton button = MouseButton::Left;
  Modifiers modifiers;
  int click_count = 1;  // 2 for the second press of a double click, and so on
};

struct MouseUpEvent {
  QPointF position;
  MouseButton button = MouseButton::Left;
  Modifiers modifiers;
  int click_count = 1;
};

struct MouseMoveEvent {
  QPointF position;
  std::optional<MouseButton> pressed_button;  // the button held while moving, if any
  Modifiers modifiers;
  bool dragging() const { return pressed_button == MouseButton::Left; }
};

// A press and release of the same button on the same element.
struct ClickEvent {
  MouseDownEvent down;
  MouseUpEvent up;
  int click_count() const { return up.click_count; }
  QPointF position() const { return up.position; }
};

// A wheel or touchpad scroll. Wheels report lines, touchpads report pixels.
struct ScrollWheelEvent {
  QPointF position;
  // As Qt reports it: positive y is the wheel turned away from the user, which moves the view
  // towards the content's start.
  QPointF delta;
  bool precise = false;  // true: delta is in pixels; false: in lines
  Modifiers modifiers;
  // The delta in pixels, with `line_height` pixels per line.
  QPointF pixel_delta(float line_height) const {
    return precise ? delta : QPointF(delta.x() * line_height, delta.y() * line_height);
  }
};

struct KeyDownEvent {
  KeyPress keystroke;
  std::string text;      // what the key typed, UTF-8; empty for control keys
  bool is_held = false;  // auto-repeat
  // AltGr (the third level of the layout) was held: the text is a character of the layout even
  // when Ctrl or Alt is reported with it.
  bool alt_graph = false;
};

struct KeyUpEvent {
  KeyPress keystroke;
};

// Input-method composition: the text being composed (preedit) and the text committed.
struct ImeEvent {
  std::string commit;
  std::string preedit;
  int preedit_cursor = -1;                            // byte offset into preedit, -1 when hidden
  int replacement_start = 0, replacement_length = 0;  // relative to the cursor, in characters
};

enum class DispatchPhase : std::uint8_t { Capture, Bubble };

// Passed to every listener. A listener stops the event from reaching the listeners after it
// (outer ones in the bubble phase, inner ones and the whole bubble phase in the capture phase).
class EventContext {
 public:
  EventContext(Window& window, DispatchPhase phase) : window_(window), phase_(phase) {}
  Window& window() { return window_; }
  DispatchPhase phase() const { return phase_; }
  // The bounds of the element whose listener is running, in window coordinates.
  QRectF bounds() const { return bounds_; }
  void stop_propagation() { propagate_ = false; }
  bool propagating() const { return propagate_; }
  // For action handlers: decline the action, so that it goes on to outer handlers.
  void propagate() {
    propagate_ = true;
    declined_ = true;
  }
  bool declined() const { return declined_; }

  // Used by the dispatcher.
  void set_phase(DispatchPhase p) { phase_ = p; }
  void set_bounds(QRectF b) { bounds_ = b; }
  void reset_declined() { declined_ = false; }

 private:
  Window& window_;
  DispatchPhase phase_;
  QRectF bounds_;
  bool propagate_ = true;
  bool declined_ = false;
};

}  // namespace korvo_ui
