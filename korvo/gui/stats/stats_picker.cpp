/*
 * Connects the machine picker to the window: each render gathers the drawing inputs from the
 * view's settings, machines and StatsPage, and the picker's commands come back to change that
 * page. The upkeep check tests the stored choice against the same machine list that fills the
 * menu, so the two agree on what can be chosen.
 */
#include "korvo/gui/stats/stats_picker.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/stats/breakdown_rows.h"
#include "korvo/gui/stats/stats_load.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_render.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/machines.h"

namespace korvo::gui::stats {
namespace {

using korvo_ui::Element;

// The indexed machines: the index's scope, ticked in index_machines, in the scope's order.
std::vector<session_view::ScopeEntry> machine_list(const KorvoView& v) {
  return selected_machines(session_view::index_scope(v.machines), v.settings.index_machines);
}

bool listed(const std::vector<session_view::ScopeEntry>& list, const std::string& name) {
  return std::ranges::any_of(list, [&](const auto& e) { return e.name == name; });
}

}  // namespace

Element render_machine_picker(KorvoView& v) {
  PickerInputs in{.look = {v.theme, v.settings.ui_font_size},
                  .machines = {},
                  .chosen = v.pages.get<StatsPage>().machine,
                  .open = v.pages.get<StatsPage>().machine_menu_open,
                  .on_button = calls::stats_machine_menu_click(v),
                  .on = [self = v.self](PickerCommand command, korvo_ui::EventContext&) {
                    // A click arrives after this render has returned, so the handler goes through
                    // the captured handle instead of holding a reference to v.
                    self.update_if_alive([&](KorvoView& view, korvo_ui::Context& cx) {
                      if (const auto* chosen = std::get_if<MachineChosen>(&command)) {
                        calls::choose_stats_machine(view, cx, chosen->machine);
                        return;
                      }
                      // A dismissal closes the menu and leaves the choice alone.
                      view.pages.get<StatsPage>().machine_menu_open = false;
                      cx.notify();
                    });
                  }};
  for (const session_view::ScopeEntry& entry : machine_list(v)) {
    in.machines.push_back({entry.name, entry.label});
  }
  return render_picker(in);
}

bool keep_machine_choice(KorvoView& v) {
  StatsPage& page = v.pages.get<StatsPage>();
  if (!page.machine) return false;
  const std::vector<session_view::ScopeEntry> list = machine_list(v);
  // With m2 chosen, a list of local and m2 keeps it, while m2 alone drops it.
  if (list.size() >= 2 && listed(list, *page.machine)) return false;
  // Cleared before reload_stats, so the new read starts with no machine chosen.
  page.machine.reset();
  page.machine_menu_open = false;
  reload_stats(v);
  return true;
}

}  // namespace korvo::gui::stats
