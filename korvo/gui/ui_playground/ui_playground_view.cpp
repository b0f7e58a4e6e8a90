/*
 * Builds the playground window and its page. open() makes the window, creates the view, hands it
 * its own weak handle and only then sets it as the root. Each render reads the settings anew,
 * walks the section table from top to bottom and puts the result in a scroll area above a status
 * bar that shows the text in the demo state. Keys reach the root element: Tab moves the focus
 * between three of the five fields, and Escape closes the window through a deferred call.
 */
#include "korvo/gui/ui_playground/ui_playground_view.h"

#include <algorithm>
#include <array>
#include <utility>

#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/aux_window_close.h"
#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo/gui/window/shell/window_bounds.h"
#include "korvo_ui/app.h"
#include "korvo_ui/window.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// The wanted size, which open() fits to the screen before the window is made.
constexpr QSizeF kWindowSize{820, 740};
// Used twice in open(): as the lower limit when fitting the size and as the window's own minimum.
constexpr QSizeF kMinimumSize{640, 480};
// The view's test expects 18 stars for this text, so another length has to be changed there too.
constexpr std::string_view kSecretDemoKey = "qx-test-5829301746";

// The font is fixed when the field is made: the family from the settings and a size of at least 8,
// so an interface size of 6 still gives 8.
Field make_field(korvo_ui::App& app, std::string_view initial, std::string placeholder,
                 bool multi_line, const settings::Settings& s) {
  text_input::FieldFont font;
  font.family = ui_font_family(s);
  return Field::create(app, initial, std::move(placeholder), std::move(font), multi_line,
                       korvo_ui::TextStyle{}, std::max(s.ui_font_size, 8.0f));
}

// The page's sections in order.
enum class Body : std::uint8_t { Bare, Card };
// The content functions share one signature, so a section is added by its builder and one row in
// the table.
struct SectionRow {
  const char* title;
  Body body;
  Element (*content)(const UiPlaygroundView&);
};
// Its address is a marker. The table's signature has no window, but inputs_content needs one, so
// render compares the pointer and calls inputs_content instead of this function.
Element inputs_placeholder(const UiPlaygroundView&) { return div(); }  // drawn with the window

// The order here is the order on the page, and a test looks for the titles in it. The length must
// match the rows: a missing row would leave a null content pointer, which render would call.
constexpr std::array<SectionRow, 38> kSections = {{
    {"COLORS", Body::Bare, colors_content},
    {"ANSI", Body::Bare, ansi_content},
    {"CONTAINERS", Body::Bare, containers_content},
    {"PILL", Body::Bare, pill_content},
    {"DIVIDERS", Body::Bare, dividers_content},
    {"BUTTONS", Body::Card, buttons_content},
    {"INPUTS", Body::Card, inputs_placeholder},
    {"DROPDOWNS", Body::Card, dropdowns_content},
    {"PAGE MENU", Body::Card, page_menu_content},
    {"TABS", Body::Card, tabs_content},
    {"STRIP TABS", Body::Card, strip_tabs_content},
    {"TOGGLES", Body::Card, toggles_content},
    {"SLIDER", Body::Card, slider_content},
    {"CONTEXT GAUGE", Body::Card, gauge_content},
    {"METER", Body::Card, meter_content},
    {"STAT TILE", Body::Card, stat_tile_content},
    {"HEATMAP AND RANKING", Body::Card, heatmap_content},
    {"CLOCK AND LINE CHART", Body::Card, charts_content},
    {"EMPTY STATE", Body::Card, empty_state_content},
    {"QR CODE", Body::Card, qr_content},
    {"SIDEBAR", Body::Card, sidebar_content},
    {"FILE TREE", Body::Card, file_tree_content},
    {"COMMAND PALETTE", Body::Card, palette_content},
    {"WORKSPACE PICKER", Body::Card, workspace_picker_content},
    {"STATUS BAR", Body::Card, status_bar_content},
    {"TOOLTIP", Body::Card, tooltip_content},
    {"FEEDBACK", Body::Card, feedback_content},
    {"TOAST", Body::Card, toast_content},
    {"SMALL BUTTONS", Body::Card, small_buttons_content},
    {"BADGES & DOTS", Body::Card, badges_content},
    {"TAB GLYPH", Body::Card, tab_glyph_content},
    {"TASK STATUS & CHIPS", Body::Card, task_status_content},
    {"BOARD", Body::Card, board_content},
    {"ROWS", Body::Card, rows_content},
    {"TYPOGRAPHY", Body::Card, typography_content},
    {"SEGMENTED CONTROL", Body::Card, segmented_content},
    {"SECTION CARD", Body::Bare, section_card_content},
    {"ICONS", Body::Card, icons_content},
}};

}  // namespace

// The order of the members in the class matters: settings comes before current, and current before
// the fields, because each is built from the one before it. The parameter has another name than
// the member theme, which keeps the move clear.
UiPlaygroundView::UiPlaygroundView(korvo_ui::App& app, korvo_ui::Window& window,
                                   style::Theme theme_copy, SharedSettings shared)
    : theme(std::move(theme_copy)),
      settings(std::move(shared)),
      current(settings.get()),
      single_input(make_field(app, "click and type", "Type…", false, current)),
      multi_input(make_field(app, "A multi-line\ntextarea.", "Type…", true, current)),
      secret_input(make_field(app, kSecretDemoKey, "Paste your key", false, current)),
      filter_input(make_field(app, "", "Filter files…", false, current)),
      replace_input(make_field(app, "", "Replace", false, current)),
      app_(app),
      window_(window) {
  // The root takes the focus first and the single-line field last, so typing goes to that field
  // from the first frame.
  focus_handle.focus(window);
  secret_input->masked = true;
  single_input->focus.focus(window);
}

// The deferred call holds the app and the window's address but not the view, which may be gone by
// the time it runs.
void UiPlaygroundView::close_window() {
  // Not from inside the window's own key event.
  app_.defer([&app = app_, target = &window_] {
    // Something else may have closed the window in the meantime. The address is just compared with
    // the open windows and is not followed unless it is found, so a second Escape does no harm.
    const auto& open = app.windows();
    if (std::find(open.begin(), open.end(), target) != open.end()) target->close();
  });
}

// Handles two keys and stops them from going further; other keys leave untouched.
void UiPlaygroundView::on_key_down(const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& ecx) {
  const std::string& key = e.keystroke.key;
  if (key == "escape") {
    ecx.stop_propagation();
    close_window();
    return;
  }
  if (key != "tab") return;
  ecx.stop_propagation();
  korvo_ui::Window& window = ecx.window();
  // The starting value covers the secret field, the filter and replace fields and the root: from
  // each of them Tab goes to the single-line field. The modifiers aren't read, so Shift+Tab also
  // moves forward.
  const Field* next = &single_input;
  if (single_input->focus.is_focused(window)) {
    next = &multi_input;
  } else if (multi_input->focus.is_focused(window)) {
    next = &secret_input;
  }
  (*next)->focus.focus(window);
  // Asks for a frame so that the moved focus is drawn.
  window.request_frame();
}

Element UiPlaygroundView::render(korvo_ui::Window& window, korvo_ui::Context&) {
  // Must come before the builders run, since they take their font sizes from current. A changed
  // setting therefore shows at the next render.
  current = settings.get();
  Element page = div().flex().flex_col().p(rem(1.5)).gap(rem(1.5));
  for (const SectionRow& row : kSections) {
    Element content = row.content == inputs_placeholder ? inputs_content(*this, window)
                                                        : row.content(*this);
    // Bare content stands directly under its title; the rest is wrapped in a demo card first.
    page.child(section(*this, row.title,
                       row.body == Body::Card ? demo_card(*this, std::move(content))
                                              : std::move(content)));
  }
  // Takes the height the status bar leaves. The zero minimum height lets it become shorter than
  // its content, as in CSS flexbox; otherwise the long page would push the status bar out of the
  // window.
  Element scroll = div()
                       .id("korvo-ui-playground-scroll")
                       .flex_1()
                       .min_h_0()
                       .overflow_y_scroll()
                       .child(std::move(page));
  // Doesn't shrink, so the line stays visible below the scroll area at small window heights.
  Element status_bar = div()
                           .id("korvo-ui-playground-status")
                           .flex_shrink_0()
                           .py(rem(0.5))
                           .px(rem(1))
                           .border_t()
                           .border_color(to_hsla(theme.border))
                           .text_size(px(ui_size(*this, -2)))
                           .text_color(to_hsla(theme.muted))
                           .child(text(state.status));
  // Tracks the view's focus handle and listens for keys around all the content, so Tab and Escape
  // also work while a field inside has the focus.
  Element root = div()
                     .id("korvo-ui-playground")
                     .track_focus(focus_handle)
                     .flex()
                     .flex_col()
                     .size_full()
                     .bg(to_hsla(theme.window_bg))
                     .text_color(to_hsla(theme.fg))
                     .on_key_down([this](const korvo_ui::KeyDownEvent& e,
                                         korvo_ui::EventContext& ecx) { on_key_down(e, ecx); })
                     .child(std::move(scroll))
                     .child(std::move(status_bar));
  // Changes the root in place, so it has to come before the move in the next line.
  close_on_close_actions(root);
  return with_ui_font(std::move(root), current);
}

void open(style::Theme theme, SharedSettings settings, korvo_ui::App& app) {
  const auto screens = korvo_ui::App::screens();
  // A free area 572 high, for example, gives 820 by 572, while a screen of 600 by 400 gives the
  // minimum of 640 by 480.
  const QSizeF size = fitted_window_size(screens, kWindowSize, kMinimumSize);
  korvo_ui::Window* window =
      open_aux_window(app, {"the UI playground", size, kMinimumSize, "UI Playground"});
  // Leaves before a view is created, as the view needs a window to refer to.
  if (window == nullptr) return;
  auto view = korvo_ui::Entity<UiPlaygroundView>::create(app, app, *window, std::move(theme),
                                                         std::move(settings));
  // Set before the view becomes the root, so the handle is ready when the first render builds the
  // listeners that hold it.
  view->self = view.downgrade();
  window->set_root(view);
  window->request_frame();
}

}  // namespace korvo::gui::ui_playground
