// korvo/gui/ui_playground/playground_builders.h — the element builders the playground's sections
// call: the section frame (a muted title over a body, the panel card around a demo) and the small
// builders of demo buttons, fields, pickers, tabs, rows and cards. Only demo_button,
// picker_trigger and demo_tab attach listeners (they hold the view weakly); the rest are inert
// pictures, so rows that look clickable do nothing. Sizes follow the interface font size u read at
// the start of the render, never under 8 px. UI thread.
//   page.child(section(v, "BUTTONS", demo_card(v, std::move(content))));
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/style/shared_tooltip.h"
#include "korvo/gui/style/text_scale.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/ui_playground/playground_state.h"
#include "korvo_ui/element.h"

namespace korvo_ui {
class Window;
}  // namespace korvo_ui

namespace korvo::gui::ui_playground {

class UiPlaygroundView;

// max(u + k, 8): the playground's sizes, u the interface font size of this render.
float ui_size(const UiPlaygroundView& v, float k);

// The kit's five text sizes from u: u + 9, u + 2, u, u − 1, u − 2, each at least 8.
style::TextScale text_sizes(const UiPlaygroundView& v);

// A column, 0.75 rem gap: `title` as a bold muted label at max(u − 2, 8) over `body`.
korvo_ui::Element section(const UiPlaygroundView& v, std::string title, korvo_ui::Element body);
// A wrapping row, items centred, 0.75 rem gaps and padding 1 rem, full width, the kit's corner
// radius, on `panel` with a 1 px `border`, holding `content`.
korvo_ui::Element demo_card(const UiPlaygroundView& v, korvo_ui::Element content);

// The kit's text button of `kind`, 28 high with 12 px sides, text max(u − 1, 8); a click runs
// demo_click of that kind.
korvo_ui::Element demo_button(const UiPlaygroundView& v, std::string id, std::string label,
                              DemoKind kind);

// Which demo field demo_input draws.
enum class DemoField : std::uint8_t { Single = 0, Multi = 1, Secret = 2 };
// Restyles the field (theme, interface font at max(u, 8), lines 1.45 times that), then draws it
// in a labelled frame 240 wide: 30 high and centred, or for the multi-line field 84 high with its
// text from the top. The frame looks focused while the window's focus is on the field.
korvo_ui::Element demo_input(UiPlaygroundView& v, DemoField which, std::string_view label,
                             korvo_ui::Window& window);

// The trigger "pg-picker-N": the picker's icon, its chosen label (cut at 180 px) and a chevron;
// `panel_fg` on a `panel` fill while its list is open, else `muted` on none. A click runs
// toggle_picker(N). N must index the view's pickers.
korvo_ui::Element picker_trigger(const UiPlaygroundView& v, std::size_t n);

// The tab "pg-tab-I", selected while the view's tab is I; a click selects it.
korvo_ui::Element demo_tab(const UiPlaygroundView& v, std::size_t index, std::string label);

// A 24 × 20 icon button look-alike with a hover fill of `fill`; no listener.
korvo_ui::Element icon_pill(style::Rgba fill, style::Rgba icon_color, std::string id,
                            std::string_view icon_name);
// A 10 px dot of `color` and `label` in `muted`.
korvo_ui::Element legend_item(const UiPlaygroundView& v, style::Rgba color, std::string label,
                              const style::Theme& theme);

// Where board_card places a card and how big it is.
struct BoardLayout {
  style::Theme theme;
  float card_width = 0, card_height = 0, font_size = 0;
};
korvo_ui::Element board_card(const BoardLayout& layout, std::string id, std::string label,
                             bool selected, float x, float y);

// A workspace list row: the folder icon and `name`, selection colours when `selected`.
korvo_ui::Element workspace_choice(const UiPlaygroundView& v, std::string name, bool selected,
                                   const style::Theme& theme);
// A command row: title, category and shortcut.
korvo_ui::Element palette_row(const UiPlaygroundView& v, std::string title, std::string category,
                              std::string shortcut, bool selected, const style::Theme& theme);
// A 28 × 28 icon button look-alike.
korvo_ui::Element status_icon(std::string id, std::string_view icon_name,
                              const style::Theme& theme);
// The sidebar's workspace entry "quiet-comet" on "main" at "~/Developer/korvo".
korvo_ui::Element workspace_row(const UiPlaygroundView& v, bool selected);
// A navigation row with the panel icon and `label`.
korvo_ui::Element nav_row(const UiPlaygroundView& v, std::string label, bool selected);

// The page menu's rows "pg-page-menu-<label>", in the labels' order.
std::vector<korvo_ui::Element> page_menu_rows(const style::Theme& theme,
                                              const UiPlaygroundView& v,
                                              const std::array<std::string, 3>& labels);
korvo_ui::Element page_menu_row(const style::Theme& theme, const UiPlaygroundView& v,
                                std::string label);

// `count` builders of the kit's hover views (one per hour of the clock, one per point of the
// chart): each makes a fresh, empty view when the kit calls it. They share nothing.
std::vector<style::SharedTooltip> point_hover_builders(std::size_t count);

}  // namespace korvo::gui::ui_playground
