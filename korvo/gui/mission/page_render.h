// korvo/gui/mission/page_render.h — mission control as element trees, built from the page's state
// on every frame: the header, the body (loading, unavailable, or the tiles and the agent table),
// the detail pane and the footer. The window hands in what the page reads of it (theme, text
// size, clock, its answer field) and what the clicks do, so the page never sees the window.
//   main.child(mission::render_page(page, inputs, listeners, std::nullopt, width, animating));
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "korvo/gui/mission/column_fit.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/element.h"

namespace korvo::gui::mission {

struct PageInputs {
  const style::Theme& theme;
  float ui_size = 13;                        // f, the interface font size
  korvo_ui::Instant now{};                   // monotonic, for the pane's spring
  bool energy = false;                       // reduced motion: the pane opens and closes at once
  style::InputView* answer_field = nullptr;  // the window's answer input, drawn in answer mode
};

// What a button of a row or of the detail pane asks for. Close on a resumable row dismisses it;
// Go on one resumes it.
enum class PageButton {
  Go,
  Answer,
  Approve,
  Stop,
  Fork,
  Close,
  CancelAnswer,
  SendAnswer,
  HideDetails,
  Refresh,
};

struct PageListeners {
  // A click on a row, with its click count.
  std::function<void(const std::string& id, int clicks)> click_row;
  // A row's own button: the window selects `id` and opens the pane first.
  std::function<void(const std::string& id, PageButton button)> row_button;
  // A button of the header or the detail pane, on the selected row.
  std::function<void(PageButton button)> button;
};

// The whole page at `width` px (the column fit's input). Writes only the pane's spring; sets
// `animating` while the pane still slides, so the caller asks for another frame.
korvo_ui::Element render_page(MissionPageState& page, const PageInputs& in, const PageListeners& on,
                              std::optional<korvo_ui::Element> picker, float width,
                              bool& animating);

// One table row ("korvo-mission-row-{id}") at `position` (from 1).
korvo_ui::Element render_row(std::size_t position, const ListedRow& listed, const ColumnFit& fit,
                             bool selected, const PageInputs& in, const PageListeners& on);

// The detail pane ("korvo-mission-side"): filling the page when `stacked`, else at its container's
// width with a left border.
korvo_ui::Element render_detail(const MissionPageState& page, const PageInputs& in,
                                const PageListeners& on, bool stacked);

// One labelled row of the detail pane, with an element or a text as its value.
korvo_ui::Element detail_row(const PageInputs& in, std::string label, korvo_ui::Element value);
korvo_ui::Element detail_text_row(const PageInputs& in, std::string label, std::string value);

}  // namespace korvo::gui::mission
