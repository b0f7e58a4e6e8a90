/*
 * Opens the pages by changing their records and then starting the work that fills them. The
 * overview, the search and the statistics first run every reset of the window's parts, then set
 * their own flag, start the index work if indexing is on and notify the context. The Settings page
 * instead resets a chosen few records by hand.
 */
#include "korvo/gui/window/view/page_openers.h"

#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_upkeep.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/consent_actions.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/settings/settings_window.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

// Does for the home page alone what Settings needs without the full reset: the dropdown and the
// query go with the flag, so that they are not there when the page opens again.
void close_home_page_state(KorvoView& v) {
  v.pages.get<HomeState>().open = false;
  v.pages.get<HomeState>().open_dropdown.reset();
  v.pages.get<HomeState>().query.clear();
}

}  // namespace

void open_overview_page(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  // The agent picker opens the home prompt, which the overview embeds.
  home::open_agent_picker(v, cx);
  // Set after the reset at the top, which closes every page and would clear the flag again.
  v.pages.get<overview::OverviewWindow>().open = true;
  // The reference stays good through the calls below: each record is a heap object that lives as
  // long as the window's page store.
  overview::OverviewPage& page = v.pages.get<overview::OverviewPage>();
  page.refreshed_at.reset();
  // Assigned, not appended, so summaries from an earlier opening do not linger.
  page.chats = v.shell.ports().chat->chat_summaries();
  page.opened_at = cx.app().now();
  if (v.settings.index_agents) {
    calls::spawn_index_update(v);
    calls::read_session_index(v);
  }
  overview::refresh_overview_now(v, cx);
  cx.notify();
}

void open_search_page(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.pages.get<search::SearchWindow>().open = true;
  if (v.settings.index_agents) {
    calls::spawn_index_update(v);
    calls::run_search(v);
  } else {
    // Without indexing the page asks for it, with this computer ticked.
    search::enable_local_indexing(v);
  }
  cx.notify();
}

void open_insights_page(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.pages.get<stats::StatsWindow>().open = true;
  v.pages.get<stats::StatsPage>().utc_offset_seconds = korvo_client::control::local_utc_offset();
  // The setting is read again below instead of in an else branch, so that if this call turns
  // indexing on, the index is updated and opened in the same opening.
  if (!v.settings.index_agents) search::enable_local_indexing(v);
  if (v.settings.index_agents) {
    calls::spawn_index_update(v);
    calls::open_index(v);
  }
  cx.notify();
}

void open_settings_page(KorvoView& v, korvo_ui::Context& cx) {
  close_home_page_state(v);
  v.pages.get<overview::OverviewWindow>().open = false;
  v.pages.get<search::SearchPage>().results.clear();
  v.pages.get<search::SearchPage>().selected = 0;
  v.pages.get<search::SearchPage>().sources_open = false;
  // The session's view and its window flag and id are separate records, so closing the view leaves
  // the other two to be cleared here.
  v.pages.get<session_view::SessionView>().close();
  v.pages.get<session_view::SessionWindow>().open = false;
  v.pages.get<session_view::SessionWindow>().id.reset();
  settings_page::open_page(v);
  spawn_daemon_version(v, cx);
  spawn_machines_refresh(v, cx);
  cx.notify();
}

}  // namespace korvo::gui
