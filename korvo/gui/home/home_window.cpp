#include "korvo/gui/home/home_window.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_composer.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::home {
namespace {

using korvo_ui::Element;

constexpr float kMinFieldTextSize = 8;

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<HomeState>().open ? "korvo-page-home" : "";
}

// A chip click: open, close, or nothing when the press of this click just closed this dropdown.
void chip_clicked(KorvoView& v, korvo_ui::Context& cx, DropdownKind kind) {
  HomeState& home = v.pages.get<HomeState>();
  home.focused = kind;
  const std::optional<DropdownKind> just_closed =
      std::exchange(home.dismissed_dropdown, std::nullopt);
  if (just_closed != kind) {
    home.query.clear();
    if (home.open_dropdown == kind) {
      home.open_dropdown.reset();
    } else {
      home.open_dropdown = kind;
      home::filtered_count(home);
    }
  }
  // The dropdown's keys go to the page, not to the prompt field.
  v.focus_handle.focus(v.window);
  cx.notify();
}

void run_command(KorvoView& v, korvo_ui::Context& cx, const HomeCommand& command) {
  HomeState& home = v.pages.get<HomeState>();
  std::visit(korvo_client::Overloaded{
                 [&](const ChipClicked& c) { chip_clicked(v, cx, c.kind); },
                 [&](const OptionChosen& c) {
                   if (home.open_dropdown) {
                     ChoiceList& open = home.list(*home.open_dropdown);
                     if (c.index < open.items.size()) open.selected = c.index;
                   }
                   home::close_dropdown(home);
                   cx.notify();
                 },
                 [&](const DropdownDismissed&) {
                   home.dismissed_dropdown = std::exchange(home.open_dropdown, std::nullopt);
                   home.query.clear();
                   cx.notify();
                 },
                 [&](const OpenWorkspacePressed&) { calls::open_workspace_from_home(v, cx); },
                 [&](const SendPressed&) { send_home_prompt(v, cx); },
             },
             command);
}

// The prompt field in the window's theme and interface font: a change redraws it, an unchanged
// one does not.
void style_prompt(const KorvoView& v, text_input::TextInput& field) {
  field.theme = v.theme;
  style::Appearance appearance;
  appearance.ui_font_family = v.settings.ui_font;
  field.font.family = style::system_font_name(appearance).family;
  field.font_size = std::max(v.settings.ui_font_size, kMinFieldTextSize);
  field.line_height = field.font_size * text_input::kLineHeightFactor;
}

// The inputs of the page and its composer, with the prompt field's view `prompt`.
HomeInputs home_inputs(KorvoView& v, text_input::FieldView& prompt, const PageArea& area) {
  style_prompt(v, *v.pages.get<HomeWindow>().home_prompt);
  return {
      .theme = v.theme,
      .ui_size = v.settings.ui_font_size,
      .home = v.pages.get<HomeState>(),
      .prompt = &prompt,
      .width = area.width,
      .height = area.height,
      .on =
          [self = v.self](HomeCommand command, korvo_ui::EventContext&) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { run_command(v, cx, command); });
          },
  };
}

// The composer under the application's name, and the notice under it.
Element render(KorvoView& v, korvo_ui::Window& window, const PageLayout& layout) {
  text_input::FieldView prompt(v.pages.get<HomeWindow>().home_prompt, window);
  return render_home_page(home_inputs(v, prompt, page_area(v, layout)));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<HomeState>();
  pages.make<HomeWindow>(
      HomeWindow{.home_prompt = make_text_field(in.app, in.settings, in.theme,
                                                {"Describe the work…", true, true})});
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id, .render = &render, .frame = PageFrame::Plain};
}

bool keeps_keys(const KorvoView& v) { return v.pages.get<HomeState>().open; }

void reset_window(KorvoView& v) {
  HomeState& home = v.pages.get<HomeState>();
  home.open = false;
  home.active = false;
  home.notice.clear();
  close_dropdown(home);
}

Element render_home_composer(KorvoView& v, korvo_ui::Window& window) {
  text_input::FieldView prompt(v.pages.get<HomeWindow>().home_prompt, window);
  return render_home_prompt(home_inputs(v, prompt, {}));
}

}  // namespace korvo::gui::home
