// korvo/gui/automations/page_render.h — the automations page and its detail panel as element
// trees, built from the page's state on every frame. The window hands in what the page reads of
// it (theme, text size, fonts, clocks) and what the clicks do, so the page never sees the window.
//   main.child(automations::render_page(page, inputs, listeners, picker));
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/element.h"

namespace korvo::gui::automations {

// The widths the page is laid out with at text size S (each at least 8 px): the fixed table
// columns (w + S − 13) and the detail panel (S + 367).
float column_width(float base, float ui_size);
float panel_width(float ui_size);

struct PageInputs {
  const style::Theme& theme;
  float ui_size = 13;           // S, the interface text size
  std::string terminal_font{};  // the task and gate blocks' font
  std::uint64_t now_unix = 0;   // wall clock, for the due texts and dates
  korvo_ui::Instant now{};      // monotonic, for the panel's spring
  bool energy = false;          // reduced motion: the panel opens and closes at once
};

// What the clicks ask of the window. `select` with none clears the selection; `act` runs
// (`run`) or pauses / enables (`enable`) the automation.
struct PageListeners {
  std::function<void(std::optional<std::string> id)> select;
  std::function<void(const std::string& id, bool run, bool enable)> act;
  std::function<void()> refresh;
};

// The centred notice of the unavailable and the empty states.
korvo_ui::Element automations_notice(const PageInputs& in, std::string title, std::string body);

// The whole page. Writes only the panel's bookkeeping (`panel_id`, `panel_spring`); sets
// `animating` while the panel still moves, so the caller asks for another frame.
korvo_ui::Element render_page(AutomationsPage& page, const PageInputs& in, const PageListeners& on,
                              std::optional<korvo_ui::Element> picker, bool& animating);

// The detail panel of automation `id` ("korvo-automations-side"), at its full width.
korvo_ui::Element render_automation_detail(const AutomationsPage& page, const std::string& id,
                                           const PageInputs& in, const PageListeners& on);

}  // namespace korvo::gui::automations
