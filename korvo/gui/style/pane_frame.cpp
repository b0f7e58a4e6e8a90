// korvo/gui/style/pane_frame.cpp — the pane frame.
#include "korvo/gui/style/pane_frame.h"

#include <algorithm>
#include <memory>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/internal/quad.h"

namespace korvo::gui::style {
namespace {

PaneLook mix_looks(const PaneLook& from, const PaneLook& to, float t) {
  return PaneLook{blend(from.outline, to.outline, t),
                  from.tint_level + (to.tint_level - from.tint_level) * t};
}

}  // namespace

std::string pane_frame_id(std::uint64_t pane) { return "korvo-pane-" + std::to_string(pane); }

korvo_ui::Element pane_frame(const PaneFrame& frame) {
  auto memo = std::make_shared<internal::HoverMemo>();
  auto touch = [](korvo_ui::Window& w, const std::string& key) {
    w.element_state<PaneTransition>(key, [] { return PaneTransition{}; });
  };
  auto paint = [frame](const QRectF& b, const internal::CanvasFrame& f, QPainter& p,
                       korvo_ui::Window& w) {
    PaneTransition& st = w.element_state<PaneTransition>(f.key, [] { return PaneTransition{}; });
    const PaneLook& wanted = f.hovered ? frame.hover_look : frame.look;
    auto differ = [](const PaneLook& a, const PaneLook& c) { return a != c; };
    Shown<PaneLook> shown =
        step_transition(st.motion, wanted, w.frame_time(), st.duration, ease_out_cubic,
                        w.app().reduced_motion(), mix_looks, differ, differ);
    if (shown.moving) w.request_animation_frame();

    const float g = corner_radius();
    const float cap = static_cast<float>(std::min(b.width(), b.height()) / 2);
    auto radius = [&](bool rounded) { return std::max(0.0f, std::min(rounded ? g : 0.0f, cap)); };
    const korvo_ui::Corners radii{radius(frame.corners[0]), radius(frame.corners[1]),
                                  radius(frame.corners[2]), radius(frame.corners[3])};
    if (shown.value.tint_level > 0) {
      internal::fill_quad(p, b, radii,
                          frame.tint.with_alpha_scaled(shown.value.tint_level * kPaneTintShare));
    }
    if (shown.value.outline.a > 0) {
      const auto& bw = frame.border_widths;
      internal::stroke_quad(p, b, radii, korvo_ui::Edges<float>{bw[0], bw[1], bw[2], bw[3]},
                            shown.value.outline);
    }
  };
  korvo_ui::Element e = internal::covering_canvas(
      pane_frame_id(frame.pane), ":pane", std::move(touch), std::move(paint), std::move(memo));
  e.left(korvo_ui::px(static_cast<float>(frame.rect.x())))
      .top(korvo_ui::px(static_cast<float>(frame.rect.y())))
      .right(korvo_ui::auto_length())
      .bottom(korvo_ui::auto_length())
      .w(korvo_ui::px(static_cast<float>(frame.rect.width())))
      .h(korvo_ui::px(static_cast<float>(frame.rect.height())));
  return e;
}

}  // namespace korvo::gui::style
