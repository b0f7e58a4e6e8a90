// korvo/gui/style/fill.cpp — the hover fill and the tinted-child helpers.
#include "korvo/gui/style/fill.h"

#include <memory>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/internal/quad.h"
#include "korvo_ui/paint_key.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style {
namespace {

korvo_ui::Element with_fill(korvo_ui::Element element, korvo_ui::Element fill) {
  // The fill covers its parent, so the container has to be the box it is positioned against.
  element.relative();
  // The fill is the first child so that the container's content paints over it.
  auto& kids = element.child_elements();
  kids.insert(kids.begin(), std::move(fill));
  // Entering or leaving the container (also leaving the window) redraws the fill.
  element.on_hover([](bool, korvo_ui::Window& w) { w.request_frame(); });
  return element;
}

}  // namespace

// With g = 8 the classes 0 to 5 give 0, 5.33, 8, 10.67, 12 and 12. From class 6 up g is ignored,
// so a pill stays round even at g = 0.
float corner_class_radius(std::uint8_t cls, float g) {
  switch (cls) {
    case 0:
      return 0;
    case 1:
      return 2 * g / 3;
    case 2:
      return g;
    case 3:
      return 4 * g / 3;
    case 4:
    case 5:
      return g > 0 ? 12.0f : 0.0f;
    default:
      return 9999;
  }
}

korvo_ui::Element hover_fill(korvo_ui::Hsla normal, korvo_ui::Hsla hover, std::uint8_t cls,
                             Duration duration) {
  auto memo = std::make_shared<internal::HoverMemo>();
  auto touch = [](korvo_ui::Window& w, const std::string& key) {
    w.element_state<FillState>(key, [] { return FillState{}; });
  };
  auto paint = [normal, hover, cls, duration](const QRectF& b, const internal::CanvasFrame& f,
                                              QPainter& p, korvo_ui::Window& w) {
    const Instant now = w.frame_time();
    const Rgba wanted = clamped(to_rgba(f.hovered ? hover : normal));
    FillState& st = w.element_state<FillState>(f.key, [] { return FillState{}; });
    // An empty motion marks the first paint, so this has to run before the step below, which reads
    // the stored duration.
    if (!st.motion) st.duration = duration;
    Shown<Rgba> shown = step_transition(
        st.motion, wanted, now, st.duration, ease_out_cubic, w.app().reduced_motion(), blend,
        [](const Rgba& a, const Rgba& c) { return a != c; },
        [](const Rgba& a, const Rgba& c) { return a != c; });
    // Frames are requested only while the colour moves. Once it rests, the next hover change
    // reaches the fill through the listener set in with_fill.
    if (shown.moving) w.request_animation_frame();
    // Recorded before the early return for a transparent colour, so that a fill resting at alpha 0
    // also counts as settled and can get a paint key.
    st.rested = shown.moving ? std::nullopt : std::optional(shown.value);
    if (shown.value.a <= 0) return;
    internal::fill_quad(p, b, internal::uniform_radii(corner_class_radius(cls, corner_radius()), b),
                        shown.value);
  };
  korvo_ui::Element e = internal::covering_canvas("korvo-fill", ":fill", std::move(touch),
                                                  std::move(paint), std::move(memo));
  // A fill at rest in the colour it would show now paints the same pixels: the frame keeps them.
  return std::move(e).settled_paint_key<internal::CanvasFrame>(
      [normal, hover, cls](const internal::CanvasFrame& f,
                           korvo_ui::Window& w) -> std::optional<std::uint64_t> {
        const Rgba wanted = clamped(to_rgba(f.hovered ? hover : normal));
        const FillState& st = w.element_state<FillState>(f.key, [] { return FillState{}; });
        // An empty rested value never equals a colour, so a fill that is moving or has not painted
        // yet gets no key. Neither does one whose hover state or colours have just changed, which
        // lets the paint start the transition.
        if (st.rested != wanted) return std::nullopt;
        // The corner radius is part of the key because the paint reads the setting afresh each
        // time. The duration is left out, as it does not affect a fill at rest.
        return korvo_ui::PaintKey()
            .add(wanted.r)
            .add(wanted.g)
            .add(wanted.b)
            .add(wanted.a)
            .add(cls)
            .add(corner_radius())
            .value();
      });
}

korvo_ui::Element tinted_child(korvo_ui::Element element, Rgba rest, Rgba hover, std::uint8_t cls) {
  return with_fill(std::move(element),
                   hover_fill(to_hsla(rest), to_hsla(hover), cls, kHoverFillDuration));
}

korvo_ui::Element tinted_child(korvo_ui::Element element, korvo_ui::Hsla rest, Rgba hover,
                               std::uint8_t cls) {
  return with_fill(std::move(element), hover_fill(rest, to_hsla(hover), cls, kHoverFillDuration));
}

// With equal rest and hover colours, the pointer entering or leaving never changes the wanted
// colour, so only a rebuild with another colour starts a transition.
korvo_ui::Element tinted_child_b(korvo_ui::Element element, Rgba color, std::uint8_t cls) {
  korvo_ui::Hsla c = to_hsla(color);
  return with_fill(std::move(element), hover_fill(c, c, cls, kBackgroundFillDuration));
}

}  // namespace korvo::gui::style
