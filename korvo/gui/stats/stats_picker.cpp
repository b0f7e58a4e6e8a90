#include "korvo/gui/stats/stats_picker.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/stats/breakdown_rows.h"
#include "korvo/gui/stats/stats_load.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/machines.h"

namespace korvo::gui::stats {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

constexpr std::string_view kAllMachines = "All machines";
constexpr float kButtonHeight = 24;
constexpr float kLabelMaxWidth = 150;
constexpr float kOptionHeight = 30;
constexpr float kMenuMaxHeight = 240;
constexpr std::chrono::milliseconds kMenuFade{140};
constexpr float kWindowMargin = 8;
constexpr int kMenuLayer = 1;
constexpr std::uint8_t kTintCorners = 2;

// The indexed machines: the index's scope, ticked in index_machines, in the scope's order.
std::vector<session_view::ScopeEntry> machine_list(const KorvoView& v) {
  return selected_machines(session_view::index_scope(v.machines), v.settings.index_machines);
}

bool listed(const std::vector<session_view::ScopeEntry>& list, const std::string& name) {
  return std::ranges::any_of(list, [&](const auto& e) { return e.name == name; });
}

Element picker_button(KorvoView& v, std::string label, bool open) {
  const style::Theme& t = v.theme;
  const korvo_ui::Hsla ink = to_hsla(open ? t.fg : t.muted);
  Element button = div()
                       .id("korvo-stats-machine-picker")
                       .flex()
                       .flex_row()
                       .items_center()
                       .flex_shrink_0()
                       .h(px(kButtonHeight))
                       .gap(rem(0.5))
                       .px(rem(0.5))
                       .rounded(px(style::corner_radius()))
                       .cursor_pointer()
                       .text_color(ink)
                       .text_size(px(std::max(v.settings.ui_font_size - 1, 8.0f)));
  button = style::tinted_child(std::move(button),
                               open ? t.panel_dim : t.panel_dim.with_alpha(0), t.panel_dim,
                               kTintCorners);
  return std::move(button)
      .child(style::icon("server").size(px(14)).flex_shrink_0().text_color(ink))
      .child(div().max_w(px(kLabelMaxWidth)).min_w_0().truncate().child(
          korvo_ui::text(std::move(label))))
      .child(style::icon("chevron-down").size(px(12)).flex_shrink_0().text_color(ink))
      .on_click(calls::stats_machine_menu_click(v));
}

Element option_row(KorvoView& v, std::size_t index, std::string label,
                   std::optional<std::string> machine, bool highlighted) {
  const style::Theme& t = v.theme;
  Element row = div()
                    .id(fmt::format("korvo-stats-machine-option-{}", index))
                    .flex()
                    .items_center()
                    .flex_shrink_0()
                    .w_full()
                    .h(px(kOptionHeight))
                    .px(rem(0.75))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer()
                    .text_size(px(std::max(v.settings.ui_font_size, 8.0f)))
                    .text_color(to_hsla(t.fg))
                    .child(div().min_w_0().truncate().child(korvo_ui::text(std::move(label))));
  row = style::tinted_child(std::move(row), highlighted ? t.panel_dim : t.panel_dim.with_alpha(0),
                            t.panel_dim, kTintCorners);
  return std::move(row).on_click(
      [self = v.self, machine = std::move(machine)](const korvo_ui::ClickEvent&,
                                                    korvo_ui::EventContext&) {
        self.update_if_alive([&](KorvoView& view, korvo_ui::Context& cx) {
          calls::choose_stats_machine(view, cx, machine);
        });
      });
}

Element machine_menu(KorvoView& v, const std::vector<session_view::ScopeEntry>& list) {
  const std::optional<std::string>& chosen = v.pages.get<StatsPage>().machine;
  Element menu = style::dropdown_panel("korvo-stats-machine-menu", v.theme).max_h(px(kMenuMaxHeight));
  menu.child(option_row(v, 0, std::string(kAllMachines), std::nullopt, !chosen));
  for (std::size_t i = 0; i < list.size(); ++i) {
    menu.child(option_row(v, i + 1, list[i].label, list[i].name, chosen == list[i].name));
  }
  menu.on_mouse_down_out([self = v.self](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&) {
    self.update_if_alive([](KorvoView& view, korvo_ui::Context& cx) {
      view.pages.get<StatsPage>().machine_menu_open = false;
      cx.notify();
    });
  });
  // In an overlay layer, so that the header's clip does not cut it and it is hit-tested first.
  return div()
      .absolute()
      .top(korvo_ui::relative(1))
      .left(px(0))
      .child(korvo_ui::deferred(
          korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopLeft, kWindowMargin)
              .child(style::animated_linear_fade(
                  "korvo-stats-machine-enter", kMenuFade,
                  div().id("korvo-stats-machine-enter").child(std::move(menu)))),
          kMenuLayer));
}

}  // namespace

Element render_machine_picker(KorvoView& v) {
  const std::vector<session_view::ScopeEntry> list = machine_list(v);
  if (list.size() < 2) return div();
  const StatsPage& page = v.pages.get<StatsPage>();
  std::string label(kAllMachines);
  if (page.machine) {
    auto entry = std::ranges::find(list, *page.machine, &session_view::ScopeEntry::name);
    if (entry != list.end()) label = entry->label;
  }
  Element picker = div().relative().flex_shrink_0().child(
      picker_button(v, std::move(label), page.machine_menu_open));
  if (page.machine_menu_open) picker.child(machine_menu(v, list));
  return picker;
}

bool keep_machine_choice(KorvoView& v) {
  StatsPage& page = v.pages.get<StatsPage>();
  if (!page.machine) return false;
  const std::vector<session_view::ScopeEntry> list = machine_list(v);
  if (list.size() >= 2 && listed(list, *page.machine)) return false;
  page.machine.reset();
  page.machine_menu_open = false;
  reload_stats(v);
  return true;
}

}  // namespace korvo::gui::stats
