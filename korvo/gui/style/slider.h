// korvo/gui/style/slider.h — the horizontal slider for a value in 0..1: a thin round track, an
// accent fill from the left end to the value with a round knob at its end, and an invisible row
// of 20 equal zones over the track. Clicking a zone, or moving across zones with the left button
// held, reports that zone's value to the change handler. The slider keeps no state: the page
// passes the value each render and its handler writes the new one into its view.
//   slider("korvo-blur", view->blur, theme, view_entity,
//          [](float z, AppearancesView& v, korvo_ui::Context& cx) { v.blur = blur_from_zone(z); })
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"
#include "korvo_ui/entity.h"

namespace korvo::gui::style {

// The number of click zones; zone i stands for (i + 0.5) / 20, so the slider itself never
// reports 0 or 1 (the handlers snap the end zones).
inline constexpr int kSliderZones = 20;

// The value zone `i` reports, in 32-bit floats: 0.025, 0.075, … 0.975.
inline float slider_zone_value(int i) {
  return (static_cast<float>(i) + 0.5f) / static_cast<float>(kSliderZones);
}
// The id of zone `i` of slider `id`: the id, "-zone-", the index ("korvo-radius-zone-19").
std::string slider_zone_id(const std::string& id, int i);

// What the appearances window and the playground make of a zone value `z`:
// the corner radius round(z × 16) px (halves away from zero: zone 0 gives 0, zone 19 gives 16);
float radius_from_zone(float z);
// the blur fraction, with the last zone snapped to 1;
float blur_from_zone(float z);
// the window opacity, with the end zones snapped to 0 and 1 — or nothing for a light theme (its
// `window_bg` brighter than its `fg`, luminance 0.2126 R + 0.7152 G + 0.0722 B over the stored
// components), where the opacity slider changes nothing;
std::optional<float> opacity_from_zone(float z, const Theme& edited);
// the playground's caption: "Slider " and z × 100 without decimals, then "%".
std::string playground_slider_caption(float z);

// The slider's element tree for `value` (clamped to 0..1; NaN reads as 0), with `on_zone(z)`
// called on the UI thread for a click on a zone and for every left-button move over one (an
// empty `on_zone` draws a slider that reports nothing). Most callers use the entity form below.
korvo_ui::Element slider_element(std::string id, float value, const Theme& theme,
                                 std::function<void(float, korvo_ui::EventContext&)> on_zone);

// The slider reporting to `view`: `handler(z, view, context)` runs on the UI thread with the
// view's value and a context of the view (its app, and notify). The slider holds the view weakly:
// once the view is gone a zone event does nothing.
template <class V, class F>
korvo_ui::Element slider(std::string id, float value, const Theme& theme,
                         const korvo_ui::Entity<V>& view, F handler) {
  return slider_element(std::move(id), value, theme,
                        [weak = view.downgrade(), handler = std::move(handler)](
                            float z, korvo_ui::EventContext&) mutable {
                          auto strong = weak.upgrade();
                          if (!strong) return;
                          strong->update([&](V& v, korvo_ui::Context& cx) { handler(z, v, cx); });
                        });
}

}  // namespace korvo::gui::style
