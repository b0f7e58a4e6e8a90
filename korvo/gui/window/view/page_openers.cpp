#include "korvo/gui/window/view/page_openers.h"

#include <cstdint>
#include <ctime>

#include "korvo/gui/home/home_state.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_router.h"
#include "korvo/gui/window/view/window_slots.h"

namespace korvo::gui {
namespace {

// Seconds east of UTC of the local clock now.
std::int32_t local_utc_offset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

// The search page and the statistics page read the transcript index; without indexing they at
// least index this computer from then on.
void index_this_computer_once(KorvoView& v) {
  if (!v.settings.index_machines.empty()) return;
  v.settings.index_machines = {kLocalEndpoint};
  v.save_settings();
}

void close_home_page_state(KorvoView& v) {
  v.pages.home.open = false;
  v.pages.home.open_dropdown.reset();
  v.pages.home.query.clear();
}

}  // namespace

void open_search(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.page_flags.search_open = true;
  if (v.settings.index_agents) {
    spawn_index_update(v);
    run_search(v);
  } else {
    index_this_computer_once(v);
  }
  cx.notify();
}

void open_insights(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.page_flags.stats_open = true;
  v.pages.stats.utc_offset_seconds = local_utc_offset();
  if (!v.settings.index_agents) index_this_computer_once(v);
  if (v.settings.index_agents) {
    spawn_index_update(v);
    open_index(v);
  }
  cx.notify();
}

void open_settings_page(KorvoView& v, korvo_ui::Context& cx) {
  close_home_page_state(v);
  v.page_flags.overview_open = false;
  v.pages.search.results.clear();
  v.pages.search.selected = 0;
  v.pages.search.refresh_running = false;
  v.pages.session.close();
  v.page_flags.agent_session_open = false;
  v.page_flags.agent_session_id.reset();
  v.settings_open = true;
  v.editing.remote_access_message.clear();
  spawn_daemon_version(v, cx);
  spawn_machines_refresh(v, cx);
  cx.notify();
}

}  // namespace korvo::gui
