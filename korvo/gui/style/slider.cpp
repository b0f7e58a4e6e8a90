// korvo/gui/style/slider.cpp — the slider's element tree and the zone-value mappings.
#include "korvo/gui/style/slider.h"

#include <fmt/format.h>

#include <memory>

namespace korvo::gui::style {

using korvo_ui::px;

namespace {

// The value as the slider draws it.
float clamped_value(float v) {
  if (!(v > 0)) return 0;  // also NaN: a broken setting draws an empty fill, not a broken layout
  return std::min(v, 1.0f);
}

}  // namespace

std::string slider_zone_id(const std::string& id, int i) {
  return fmt::format("{}-zone-{}", id, i);
}

float radius_from_zone(float z) { return std::round(z * 16.0f); }

float blur_from_zone(float z) { return z >= 0.975f ? 1.0f : z; }

std::optional<float> opacity_from_zone(float z, const Theme& edited) {
  if (is_light_theme(edited)) return std::nullopt;
  if (z >= 0.975f) return 1.0f;
  if (z > 0.025f) return z;
  return 0.0f;
}

std::string playground_slider_caption(float z) { return fmt::format("Slider {:.0f}%", z * 100.0f); }

korvo_ui::Element slider_element(std::string id, float value, const Theme& theme,
                                 std::function<void(float, korvo_ui::EventContext&)> on_zone) {
  const float v = clamped_value(value);
  // One handler shared by the 40 listeners of a render.
  auto report =
      std::make_shared<std::function<void(float, korvo_ui::EventContext&)>>(std::move(on_zone));

  // With automatic bases the fill starts at its content (the knob and its margin, 12 px) and the
  // two grow factors share the rest of the track, so the fill is 12 + v × (track − 12) px.
  korvo_ui::Element fill =
      korvo_ui::div()
          .h_full()
          .flex()
          .items_center()
          .justify_end()
          .rounded_full()
          .bg(to_hsla(theme.accent))
          .flex_grow(v)
          .flex_basis(korvo_ui::auto_length())
          .child(korvo_ui::div().size(px(10)).rounded_full().bg(to_hsla(theme.panel_fg)).mr(px(2)));
  korvo_ui::Element rest =
      korvo_ui::div().h_full().flex_grow(1 - v).flex_basis(korvo_ui::auto_length());

  korvo_ui::Element zones = korvo_ui::div().absolute().inset(px(0)).flex();
  for (int i = 0; i < kSliderZones; ++i) {
    const float z = slider_zone_value(i);
    zones.child(korvo_ui::div()
                    .id(slider_zone_id(id, i))
                    .flex_grow()
                    .flex_shrink()
                    .flex_basis(korvo_ui::relative(0))
                    .h_full()
                    .cursor_pointer()
                    .on_click([report, z](const korvo_ui::ClickEvent&, korvo_ui::EventContext& cx) {
                      if (*report) (*report)(z, cx);
                    })
                    .on_mouse_move(
                        [report, z](const korvo_ui::MouseMoveEvent& e, korvo_ui::EventContext& cx) {
                          // Only a left-button drag reports; a bare move over the track does not.
                          // The listener runs only for the zone under the pointer, in the bubble
                          // phase.
                          if (cx.phase() != korvo_ui::DispatchPhase::Bubble) return;
                          if (e.pressed_button != korvo_ui::MouseButton::Left || !*report) return;
                          (*report)(z, cx);
                        }));
  }

  korvo_ui::Element track = korvo_ui::div()
                                .relative()
                                .flex()
                                .items_center()
                                .flex_grow()
                                .flex_shrink()
                                .flex_basis(korvo_ui::relative(0))
                                .h(px(6))
                                .rounded_full()
                                .bg(to_hsla(theme.panel_dim))
                                .child(std::move(fill))
                                .child(std::move(rest))
                                .child(std::move(zones));
  return korvo_ui::div()
      .id(std::move(id))
      .flex()
      .items_center()
      .w_full()
      .h(px(24))
      .child(std::move(track));
}

}  // namespace korvo::gui::style
