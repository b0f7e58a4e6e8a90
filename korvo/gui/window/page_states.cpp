/*
 * Owns the state of the window's pages in one heap object and gives the rest of the code a named
 * member for each page. The constructor creates that object first and then sets up each member
 * from the record of the same name.
 */
#include "korvo/gui/window/page_states.h"

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/window/changes_view_state.h"
#include "korvo/gui/window/chat_page_state.h"
#include "korvo/gui/window/files_tab_state.h"
#include "korvo/gui/window/history_tab_state.h"
#include "korvo/gui/window/index_pages_state.h"
#include "korvo/gui/window/overview_page_state.h"
#include "korvo/gui/window/palette_state.h"
#include "korvo/gui/window/ports_tab_state.h"
#include "korvo/gui/window/process_page_state.h"

namespace korvo::gui {

// Defined here rather than in the class, so code that just holds a PageStates doesn't depend on
// this layout.
struct PageStates::Records {
  HomeState home;
  ChatPageState chat;
  mission::MissionPageState mission;
  automations::AutomationsPage automations;
  tasks::TasksPageState tasks;
  tasks::ComposeState task_compose;
  ChangesView changes;
  HistoryTab history;
  FilesTab files;
  PortsTab ports;
  SearchPage search;
  StatsPage stats;
  OverviewPage overview;
  ProcessPage process;
  browser::BrowserTabs browser;
  session_view::SessionView session;
  PaletteState palette;
};

// C++ initialises members in the order the class declares them, not in the order of this list, so
// records_ has to be declared ahead of the members that read through it.
PageStates::PageStates()
    : records_(std::make_unique<Records>()),
      home(records_->home),
      chat(records_->chat),
      mission(records_->mission),
      automations(records_->automations),
      tasks(records_->tasks),
      task_compose(records_->task_compose),
      changes(records_->changes),
      history(records_->history),
      files(records_->files),
      ports(records_->ports),
      search(records_->search),
      stats(records_->stats),
      overview(records_->overview),
      process(records_->process),
      browser(records_->browser),
      session(records_->session),
      palette(records_->palette) {}

// Defaulted here because destroying the owned Records needs its complete type.
PageStates::~PageStates() = default;

}  // namespace korvo::gui
