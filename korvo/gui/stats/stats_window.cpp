/*
 * Draws the statistics page and turns its clicks into changes of the records in `v.pages`.
 * make_window_records() puts those records there, and main_area_page() hands the window the
 * functions that tell whether the page is open, draw it and take its keys. Header and body are
 * built from the same view in a frame, and figures_shown() decides in both whether the figures and
 * their controls appear. The handlers made here hold a weak handle to the view, change it when the
 * click comes and then notify.
 */
#include "korvo/gui/stats/stats_window.h"

#include <utility>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/session_view/index_scope.h"
#include "korvo/gui/stats/breakdown_rows.h"
#include "korvo/gui/stats/stats_load.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_picker.h"
#include "korvo/gui/stats/stats_render.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/style/page_menu.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/machines.h"

namespace korvo::gui::stats {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::rem;

// An empty id means that the page is closed. The result points at a literal, so it stays valid
// after the return.
std::string_view stats_id(const KorvoView& v) {
  return v.pages.get<StatsWindow>().open ? "korvo-page-stats" : "";
}

// The result refers to `v.theme`, so it must not outlive the view.
StatsLook look(const KorvoView& v) { return {v.theme, v.settings.ui_font_size}; }

// The figures can show: indexing is allowed and the sources panel is closed.
bool figures_shown(const KorvoView& v) {
  return v.settings.index_agents && !v.pages.get<search::SearchPage>().sources_open;
}

StatsCommandSink command_sink(const korvo_ui::WeakEntity<KorvoView>& self) {
  return [self](RangeChosen chosen, korvo_ui::EventContext&) {
    // The sink can outlive the view: once the view is gone, a click does nothing.
    self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
      select_window(v, chosen.range);
      cx.notify();
    });
  };
}

Element render_menu(KorvoView& v) {
  std::vector<style::PageMenuItem> items;
  for (const auto& entry : stats_menu_entries(v)) items.push_back({std::string(entry.label)});
  const korvo_ui::WeakEntity<KorvoView> self = v.self;
  // Wraps a change to the view for the three handlers below. They copy it, so they stay usable
  // after this render has returned.
  auto with_page = [self](auto step) {
    self.update_if_alive([&](KorvoView& view, korvo_ui::Context& cx) {
      step(view);
      cx.notify();
    });
  };
  style::PageMenuHandlers on{
      .toggle =
          [with_page](korvo_ui::EventContext&) {
            with_page([](KorvoView& view) {
              bool& open = view.pages.get<StatsPage>().menu_open;
              open = !open;
            });
          },
      .dismiss =
          [with_page](korvo_ui::EventContext&) {
            with_page([](KorvoView& view) { view.pages.get<StatsPage>().menu_open = false; });
          },
      .pick =
          [with_page](std::size_t index, korvo_ui::EventContext&) {
            with_page([index](KorvoView& view) {
              // The menu closes before the entry runs, so an entry that changes the page finds it
              // already shut.
              view.pages.get<StatsPage>().menu_open = false;
              // The entries are read again at the click: an index past them runs nothing.
              const auto entries = stats_menu_entries(view);
              if (index < entries.size()) entries[index].run(view);
            });
          },
  };
  return style::render_page_menu(v.settings.ui_font_size, v.theme, "stats",
                                 v.pages.get<StatsPage>().menu_open, std::move(items),
                                 std::move(on));
}

// The two sides grow equally, which keeps the selector in the middle whether or not the left one
// holds a picker.
Element render_header(KorvoView& v) {
  const bool shown = figures_shown(v);
  Element header = div()
                       .id("korvo-stats-header")
                       .flex()
                       .flex_row()
                       .flex_shrink_0()
                       .items_center()
                       .gap(rem(0.75))
                       .py(rem(0.75))
                       .px(rem(1))
                       .w_full()
                       .child(div().flex_1().flex().flex_row().child(
                           shown ? render_machine_picker(v) : div()));
  if (shown) {
    header.child(render_range_selector(look(v), v.pages.get<StatsPage>().window,
                                       command_sink(v.self)));
  }
  header.child(div().flex_1().flex().flex_row().justify_end().child(render_menu(v)));
  return header;
}

std::vector<BreakdownItem> project_items(const KorvoView& v, const UsageStats& s,
                                         bool show_machines,
                                         std::span<const session_view::ScopeEntry> machines) {
  const FolderName folder = [&v](std::string_view machine, std::string_view path) {
    // The local scope becomes no endpoint; any other machine name, such as "m1", is passed on as
    // the endpoint.
    const std::optional<std::string> endpoint =
        machine == session_view::kLocalScope ? std::nullopt
                                             : std::optional<std::string>(std::string(machine));
    return session_display_name(v, endpoint, path);
  };
  return workspace_rows(s.projects, show_machines, machines, folder);
}

}  // namespace

Element render_stats_body(KorvoView& v) {
  const StatsPage& page = v.pages.get<StatsPage>();
  const BodyState state = body_state(page.stats, page.error.has_value(),
                                     v.pages.get<search::SearchPage>().index_update_running);
  // This return has to stay ahead of the dereference below: without held statistics the state is
  // Loading or Failed, and `*page.stats` would read an empty optional.
  if (state != BodyState::Figures) return render_body_state(look(v), state, page.error.value_or(""));
  const UsageStats& s = *page.stats;
  const auto machines =
      selected_machines(session_view::index_scope(v.machines), v.settings.index_machines);
  // One answer serves the project rows, the machine rows and the panel, so they agree. With a
  // machine chosen, or with a single machine group, there is nothing to compare and machines are
  // left out.
  const bool show_machines = !page.machine && s.machines.size() >= 2;
  FiguresInputs in{.look = look(v),
                   .range = page.window,
                   .stats = s,
                   .agents = agent_rows(s.agents),
                   .models = model_rows(s.models),
                   .projects = project_items(v, s, show_machines, machines),
                   .machines = show_machines ? machine_rows(s.machines, machines)
                                             : std::vector<BreakdownItem>{},
                   .show_machines = show_machines,
                   .scroll = page.scroll};
  return render_figures(in);
}

Element render_stats_page(KorvoView& v, korvo_ui::Window&, const PageLayout&) {
  Element body = figures_shown(v) ? render_stats_body(v) : calls::render_search_consent(v);
  // `min_h_0` on the body's wrapper lets it shrink below the height of its content, so long
  // figures scroll inside it and do not push the page past the window.
  return div()
      .id("korvo-stats-page")
      .size_full()
      .flex()
      .flex_col()
      .child(render_header(v))
      .child(div().flex_1().min_h_0().w_full().flex().flex_col().items_center().child(
          std::move(body)));
}

void make_window_records(PageStates& pages, const RecordInputs&) {
  pages.make<StatsPage>();
  pages.make<StatsWindow>();
}

MainAreaPage main_area_page() {
  return {.open_id = &stats_id, .render = &render_stats_page, .keys = &stats_page_keys};
}

// Only the open flags go back. The held statistics, the chosen window and the chosen machine stay
// in the record for the next opening.
void reset_window(KorvoView& v) {
  v.pages.get<StatsWindow>().open = false;
  StatsPage& page = v.pages.get<StatsPage>();
  page.machine_menu_open = false;
  page.menu_open = false;
}

}  // namespace korvo::gui::stats
