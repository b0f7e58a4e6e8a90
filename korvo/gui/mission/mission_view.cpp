// korvo/gui/mission/mission_view.cpp — the mission page's element with its clicks wired to the
// window, its keys, its focus, opening and closing (mission_requests.cpp holds the requests to
// the sessions).
#include "korvo/gui/mission/mission_view.h"

#include <utility>

#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/mission/page_keys.h"
#include "korvo/gui/mission/page_render.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/menus/machine_picker.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_ui/window.h"

namespace korvo::gui::mission {
namespace {

using mission::AgentAction;
using mission::MissionPageState;
using mission::PageButton;

void press_mission_button(KorvoView& v, korvo_ui::Context& cx, PageButton button) {
  MissionPageState& page = v.pages.get<mission::MissionPageState>();
  switch (button) {
    case PageButton::Go:
      mission_go(v, cx);
      return;
    case PageButton::Answer:
      focus_mission_answer(v, cx);
      return;
    case PageButton::Approve:
      spawn_mission_action(v, cx, AgentAction::Approve);
      return;
    case PageButton::Stop:
      spawn_mission_action(v, cx, AgentAction::Stop);
      return;
    case PageButton::Fork:
      spawn_mission_action(v, cx, AgentAction::Fork);
      return;
    case PageButton::Close:
      spawn_mission_action(v, cx, AgentAction::Close);
      return;
    case PageButton::CancelAnswer:
      page.answer_mode = false;
      break;
    case PageButton::SendAnswer:
      spawn_mission_answer(v, cx);
      return;
    case PageButton::HideDetails:
      page.details_open = false;
      break;
    case PageButton::Refresh:
      mission_refresh(v, cx);
      return;
  }
  cx.notify();
}

mission::PageListeners mission_listeners(const korvo_ui::WeakEntity<KorvoView>& self) {
  return {
      .click_row =
          [self](const std::string& id, int clicks) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              MissionPageState& page = v.pages.get<mission::MissionPageState>();
              if (clicks > 1) {
                page.selection = id;
                mission_go(v, cx);
                return;
              }
              page.details_open = true;
              mission::select_row(page, id);
              cx.notify();
            });
          },
      .row_button =
          [self](const std::string& id, PageButton button) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              // The button's row becomes the selection as it is, without the selection rules.
              v.pages.get<mission::MissionPageState>().selection = id;
              v.pages.get<mission::MissionPageState>().details_open = true;
              press_mission_button(v, cx, button);
            });
          },
      .button =
          [self](PageButton button) {
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { press_mission_button(v, cx, button); });
          },
  };
}

}  // namespace

korvo_ui::Element mission_page_content(KorvoView& v, korvo_ui::Window& window, float width) {
  text_input::FieldView answer(v.pages.get<mission::MissionWindow>().mission_answer, window);
  const mission::PageInputs in{.theme = v.theme,
                               .ui_size = v.settings.ui_font_size,
                               .now = window.app().now(),
                               .energy = v.settings.energy_mode,
                               .answer_field = &answer};
  bool animating = false;
  // The machine picker comes with the window's picker of the work pages.
  auto picker = render_machine_picker(
      v, "mission", v.pages.get<mission::MissionPageState>().machine_menu_open,
      [](KorvoView& v) -> bool& {
        return v.pages.get<mission::MissionPageState>().machine_menu_open;
      });
  korvo_ui::Element page =
      mission::render_page(v.pages.get<mission::MissionPageState>(), in, mission_listeners(v.self),
                           std::move(picker), width, animating);
  if (animating) window.request_animation_frame();
  return page;
}

void mission_key_down(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  using Kind = mission::KeyCommand::Kind;
  const auto& mods = e.keystroke.modifiers;
  const mission::KeyCommand command = mission::page_key(v.pages.get<mission::MissionPageState>(),
                                                        e.keystroke.key, mods.shift, mods.control);
  switch (command.kind) {
    case Kind::Ignored:
      return;
    case Kind::Redraw:
      cx.notify();
      return;
    case Kind::Go:
      mission_go(v, cx);
      return;
    case Kind::Answer:
      focus_mission_answer(v, cx);
      return;
    case Kind::SendAnswer:
      spawn_mission_answer(v, cx);
      return;
    case Kind::Act:
      spawn_mission_action(v, cx, command.action);
      return;
    case Kind::Refresh:
      mission_refresh(v, cx);
      return;
    case Kind::Close:
      close_mission_page(v);
      cx.notify();
      return;
  }
}

std::optional<korvo_ui::FocusHandle> mission_focus_target(KorvoView& v) {
  if (!v.pages.get<mission::MissionWindow>().open ||
      !v.pages.get<mission::MissionPageState>().answer_mode)
    return std::nullopt;
  return v.pages.get<mission::MissionWindow>().mission_answer->focus;
}

void open_mission_page(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.pages.get<mission::MissionWindow>().open = true;
  cx.notify();
}

void close_mission_page(KorvoView& v) {
  v.pages.get<mission::MissionWindow>().open = false;
  v.pages.get<mission::MissionPageState>().close();
}

void mission_refresh(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.get<mission::MissionPageState>().refresh();
  cx.notify();
}

void focus_mission_answer(KorvoView& v, korvo_ui::Context& cx) {
  MissionPageState& page = v.pages.get<mission::MissionPageState>();
  const auto selected = mission::selected_row(page);
  if (!selected || !selected->row.pane) return;
  v.pages.get<mission::MissionWindow>().mission_answer.update(
      [](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text("", fcx); });
  page.pending_close.reset();  // any other action disarms a close
  page.details_open = true;
  page.answer_mode = true;
  cx.notify();
}

}  // namespace korvo::gui::mission
