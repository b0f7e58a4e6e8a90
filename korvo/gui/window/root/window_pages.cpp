// korvo/gui/window/root/window_pages.cpp — every part of the main window, in the orders the window
// runs them: the records made when a window opens, the event pump's forty-three steps, the pages of
// the main area by precedence, the keys ahead of them, the right sidebar's tabs, what closes the
// pages and the calls the parts make of each other. A new page adds its lines here and nowhere else
// of the window.
#include "korvo/gui/window/root/window_pages.h"

#include <array>

#include "korvo/gui/automations/automations_view.h"
#include "korvo/gui/automations/automations_window.h"
#include "korvo/gui/browser/browser_view.h"
#include "korvo/gui/browser/browser_window.h"
#include "korvo/gui/daemon_setup/daemon_results.h"
#include "korvo/gui/daemon_setup/daemon_setup_window.h"
#include "korvo/gui/database/database_window.h"
#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/diff/changes_window.h"
#include "korvo/gui/files/files_window.h"
#include "korvo/gui/github/github_page_actions.h"
#include "korvo/gui/github/github_upkeep.h"
#include "korvo/gui/github/github_window.h"
#include "korvo/gui/history/history_window.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_window.h"
#include "korvo/gui/md_notes_view/notes_window.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/mission_window.h"
#include "korvo/gui/notices/agent_notices.h"
#include "korvo/gui/notices/status_picks.h"
#include "korvo/gui/overview/overview_actions.h"
#include "korvo/gui/overview/overview_refresh.h"
#include "korvo/gui/overview/overview_upkeep.h"
#include "korvo/gui/overview/overview_window.h"
#include "korvo/gui/ports_tab/ports_actions.h"
#include "korvo/gui/ports_tab/ports_window.h"
#include "korvo/gui/process/process_window.h"
#include "korvo/gui/search/filter_clicks.h"
#include "korvo/gui/window/root/shared_handlers.h"
#include "korvo/gui/search/index_upkeep.h"
#include "korvo/gui/search/search_run.h"
#include "korvo/gui/search/search_window.h"
#include "korvo/gui/search/session_resume.h"
#include "korvo/gui/session_view/session_window.h"
#include "korvo/gui/settings/machines_section.h"
#include "korvo/gui/settings/settings_window.h"
#include "korvo/gui/stats/stats_load.h"
#include "korvo/gui/stats/stats_window.h"
#include "korvo/gui/tasks/tasks_view.h"
#include "korvo/gui/tasks/tasks_window.h"
#include "korvo/gui/tolka_chat/chat_keys.h"
#include "korvo/gui/tolka_chat/chat_notices.h"
#include "korvo/gui/tolka_chat/chat_page.h"
#include "korvo/gui/tolka_chat/chat_window.h"
#include "korvo/gui/tolka_panel/tolka_panel_window.h"
#include "korvo/gui/window/menus/menu_commands.h"
#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/pump/event_pump.h"
#include "korvo/gui/window/root/home_neighbours.h"
#include "korvo/gui/window/root/root_render.h"
#include "korvo/gui/window/session/daemon_workers.h"
#include "korvo/gui/window/session/home_folders.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/session/reconnect.h"
#include "korvo/gui/window/session/session_commands.h"
#include "korvo/gui/window/session/session_events.h"
#include "korvo/gui/window/session/session_list.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/workspace_results.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui {
namespace {

// The overview's timers and the process page's samples share the overview's place in the order.
bool overview_and_process_upkeep(KorvoView& view, korvo_ui::Context& cx) {
  // Both steps run into named results before the two are joined. Written as one expression with
  // ||, a change in the overview would skip the process page's sample for that pass.
  const bool overview = overview::keep_overview_fresh(view, cx);
  const bool process = process::sample_process(view, cx);
  return overview || process;
}

// What the chat heard, then the chat page's own step on the same snapshot.
bool chat_events_and_page(KorvoView& view, korvo_ui::Context& cx) {
  // The order matters as well as running both: the events are taken first, so the page's step
  // works on what they have just brought. As above, a change reported by the first must not keep
  // the second from running.
  const bool events = tolka_chat::show_chat_events(view, cx);
  const bool page = tolka_chat::chat_page_step(view, cx);
  return events || page;
}

// One pass of the pump goes through this table from top to bottom, so a row's place decides which
// results the steps after it can already see. For example, "github upkeep" stands directly before
// "github page results" so that the page's answers come after the account's. Tests pin that pair,
// the first and last rows, the total and "seconds clock" at index 6. A new row needs the array
// size raised with it: one row too many does not compile, while a size set too high leaves empty
// rows at the end.
constexpr std::array<PumpStep, 43> kSteps{{
    {"updater watch", &watch_updater},
    {"diagram cache watch", &watch_diagram_cache},
    {"machine store watch", &watch_machine_store},
    {"remote-access state", &watch_remote_access},
    {"chat social state", &watch_chat_social},
    {"chat events", &chat_events_and_page},
    {"seconds clock", &settings_page::tick_seconds_clock},
    {"session connection events", &drain_session_connection},
    {"stop after the move", &start_stop_after_attach},
    {"predictor upkeep", &keep_predictions},
    {"batched resize", &send_batched_resize},
    {"toast timers and badge", &age_toasts_and_badge},
    {"endpoint connections", &drain_endpoint_links},
    {"session switch completion", &complete_ready_switch},
    {"menu-bar picks", &notices::sync_status_picks},
    {"reconnect results", &apply_connect_results},
    {"pending pane focus", &apply_pending_connect},
    {"reconnect scheduling", &start_due_reconnects},
    {"pending session switch", &drive_pending_switch},
    {"agent-feed updates", &take_feed_snapshots},
    {"agent status notices", &notices::show_agent_notices},
    {"pending selections", &settle_pending_selections},
    {"session operation results", &apply_session_commands},
    {"session list rescan", &rescan_sessions},
    {"pending start-up machine", &apply_handover},
    {"machine list refresh timer", &refresh_machine_list},
    {"machine list results", &apply_machine_results},
    {"machine install results", &settings_page::apply_machine_action_results},
    {"task results", &tasks::apply_task_results},
    {"changes results", &diff::changes_results},
    {"markdown notes sends", &md_notes_view::notes_results},
    {"changes and history upkeep", &changes_and_history_upkeep},
    {"github upkeep", &github::github_upkeep},
    {"github page results", &github::github_page_results},
    {"files, ports and browser", &files_ports_and_browser},
    {"mission and board upkeep", &mission_and_board_results},
    {"search and transcripts", &search_and_transcripts},
    {"overview upkeep", &overview_and_process_upkeep},
    {"machine home folders", &request_home_folders},
    {"appearance and theme", &keep_daemon_theme},
    {"daemon restart and version", &daemon_setup::apply_daemon_results},
    {"workspace and worktree results", &apply_workspace_results},
    {"agent choices", &home::refresh_stale_home_choices},
}};

// Binds the table to the pump, since the window parts hold a function that takes just the view and
// the context. The result says whether some step changed anything; a pass in which nothing
// happened returns false.
bool pump(KorvoView& view, korvo_ui::Context& cx) { return pump_events(view, cx, kSteps); }

// The slot is the tab's enumerator value, so side_tabs follows the order of the enum and not the
// order of the calls below. Setting the same tab twice keeps the later part.
void set_side_tab(WindowParts& parts, RightSidebarTab tab, SideTab part) {
  parts.side_tabs[static_cast<std::size_t>(tab)] = part;
}

// Fills a fresh set of parts. The lists keep the order written here, so moving a line can change
// behaviour, while the single fields and the calls can be assigned in any order.
WindowParts make_window_parts() {
  WindowParts p;
  // Makers of the state that a page or tab keeps for one window, run when that window opens. Code
  // that later asks the view's pages for such a record, say the settings page's, depends on its
  // maker being listed here. The daemon setup page has a place among the pages below but no maker
  // in this list.
  p.records = {
      &database::make_window_records,  &settings_page::make_window_records,
      &home::make_window_records,      &tolka_chat::make_window_records,
      &mission::make_window_records,   &automations::make_window_records,
      &tasks::make_window_records,     &diff::make_window_records,
      &history::make_window_records,   &files::make_window_records,
      &ports_tab::make_window_records, &search::make_window_records,   &stats::make_window_records,
      &overview::make_window_records,  &process::make_window_records,
      &browser::make_window_records,   &session_view::make_window_records,
      &github::make_window_records,    &tolka_panel::make_window_records,
      &md_notes_view::make_window_records,
  };
  p.render = &render_root;
  // The two-argument wrapper above, not pump_events itself. As a plain function pointer it can be
  // swapped for another with the same signature, which a window test does to slip in a frame of
  // its own.
  p.pump = &pump;
  // Just the settings page and the tasks take part here. A resting window sleeps until something
  // is due, so work that waits for a moment in time has to be known to the window.
  p.due = {&settings_page::window_due, &tasks::window_due};
  // The order is precedence: when more than one page could claim the main area, the earlier line
  // goes first. Daemon setup therefore comes before all the others, and the settings page comes
  // last.
  p.pages = {
      daemon_setup::main_area_page(),  overview::main_area_page(),
      home::main_area_page(),          tasks::main_area_page(),
      mission::main_area_page(),       automations::main_area_page(),
      tolka_chat::main_area_page(),    github::main_area_page(),
      search::search_page(),           stats::main_area_page(),
      process::main_area_page(),       database::main_area_page(),
      settings_page::main_area_page(),
  };
  // Pairs a test of whether an area holds the keys with the function that handles them. Home
  // stands before the settings page, so it is first in line when both would want a key.
  p.key_areas = {{.open = &home::keeps_keys, .keys = &home_keys}, settings_page::key_area()};
  // One pair instead of a list, as the notes composer is the one field registered for this.
  p.field_keys = {.open = &md_notes_view::composer_holds_keys, .keys = &md_notes_view::composer_key};
  // Six tabs, six calls. A tab added to the enum without a call here keeps whatever its slot held
  // when the parts were created.
  set_side_tab(p, RightSidebarTab::Changes, diff::side_tab());
  set_side_tab(p, RightSidebarTab::History, history::side_tab());
  set_side_tab(p, RightSidebarTab::Files, files::side_tab());
  set_side_tab(p, RightSidebarTab::Ports, ports_tab::side_tab());
  set_side_tab(p, RightSidebarTab::Browser, browser::side_tab());
  set_side_tab(p, RightSidebarTab::Tolka, tolka_panel::side_tab());
  // Covers the pages listed above except daemon setup, and the session view besides. The parts
  // behind the right sidebar's tabs and the markdown notes have records but no entry here, so a
  // reset of the window's pages passes them by.
  p.resets = {
      &overview::reset_window,     &tasks::reset_window,         &github::reset_window,
      &tolka_chat::reset_window,   &search::reset_window,        &stats::reset_window,
      &process::reset_window,
      &session_view::reset_window, &settings_page::reset_window, &home::reset_window,
      &database::reset_window,     &automations::reset_window,   &mission::reset_window,
  };

  p.run_menu_command = &run_menu_command;

  // A reference into p, so the assignments below fill the parts being returned. Through this table
  // one part reaches another without including its header: the caller knows the slot, and this
  // file alone decides which function stands behind it.
  PageCalls& c = p.calls;
  c.refresh_home_choices = &home::refresh_home_choices;
  c.take_agent_models = &home::take_agent_models;
  c.load_agent_choices = &home::load_agent_choices;
  c.take_opened_folder = &home::take_opened_folder;
  // The slot is named after the caller and not the owner: opening a workspace from home is handled
  // by the search part, and so is the choice of a machine for the stats below.
  c.open_workspace_from_home = &search::on_home_open_workspace;
  c.stats_machine_menu_click = &on_stats_machine_menu;
  c.choose_stats_machine = &search::on_stats_machine_option;
  c.render_home_composer = &home::render_home_composer;
  c.files_tab = &files::files_tab_of;
  c.open_in_files = &files::open_in_tab;
  c.show_document = &files::show_document_in_tab;
  c.load_document = &files::load_document_in_tab;
  c.select_diff_file = &diff::select_listed_file;
  c.md_notes_bar = &md_notes_view::notes_bar;
  c.browser_badge = &browser::tab_badge;
  c.active_forwards = &ports_tab::active_forwards;
  c.spawn_index_update = &search::spawn_index_update;
  c.run_search = &search::run_search;
  // The slot's name says little about its target: opening the index reloads the stats.
  c.open_index = &stats::reload_stats;
  c.spawn_session_resume = &search::spawn_session_resume;
  c.render_search_consent = &search::render_search_consent;
  // The session index is read by the overview, though updating it belongs to search. A change to
  // the index has to be followed through both parts.
  c.read_session_index = &overview::read_session_index;
  c.spawn_overview_refresh = &overview::spawn_overview_refresh;
  c.github_navigate = &github::github_navigate;
  // Overview, search and insights open through the window's shared openers, while tasks, mission
  // and automations bring openers of their own.
  c.show_overview = &open_overview_page;
  c.open_search = &open_search_page;
  c.open_insights = &open_insights_page;
  c.open_tasks_page = &tasks::open_tasks_page;
  c.open_mission_page = &mission::open_mission_page;
  c.open_automations_page = &automations::open_automations_page;
  c.open_chat_from_notification = &tolka_chat::open_chat_from_notification;
  c.open_chat_thread = &tolka_chat::open_chat_thread;
  c.chat_rich_text = &tolka_chat::render_chat_rich_text;
  c.chat_thread_shown = &tolka_chat::chat_thread_shown;
  c.chat_contact_remove = &on_chat_contact_remove;
  c.toggle_browser_sidebar = &browser::toggle_browser_sidebar;
  c.open_tolka_panel = &tolka_panel::open_panel;
  return p;
}

}  // namespace

// The span points into a constant with static storage, so it stays valid for the life of the
// process. Callers may take a part of it: a test runs the updater's step alone with first(1).
std::span<const PumpStep> pump_steps() { return kSteps; }

// Built on the first call and shared from then on; the language makes that first call run once
// even if threads race for it. The reference is const and stays valid until the process ends, so a
// caller can keep it but cannot register a page through it.
const WindowParts& window_parts() {
  static const WindowParts parts = make_window_parts();
  return parts;
}

}  // namespace korvo::gui
