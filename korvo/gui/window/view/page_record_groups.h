// korvo/gui/window/view/page_record_groups.h — the window's page records in two allocations, each
// built and destroyed in a file of its own (main_page_records.cpp, side_page_records.cpp), so
// that no one file compiles the construction and destruction of every record. PageStates holds
// both and names each record through the references they give.
#pragma once

#include <memory>

#include "korvo/gui/window/view/page_states.h"

namespace korvo::gui {

// The home, chat, mission, automations and tasks pages' records.
struct MainPageRecords;
struct MainPageRecordsDelete {
  void operator()(MainPageRecords* records) const;
};
struct MainPages {
  std::unique_ptr<MainPageRecords, MainPageRecordsDelete> owner;
  HomeState& home;
  ChatPageState& chat;
  mission::MissionPageState& mission;
  automations::AutomationsPage& automations;
  tasks::TasksPageState& tasks;
  tasks::ComposeState& task_compose;
};
MainPages make_main_pages();

// The right sidebar's tabs, the index pages, the browser, the agent session and the palette.
struct SidePageRecords;
struct SidePageRecordsDelete {
  void operator()(SidePageRecords* records) const;
};
struct SidePages {
  std::unique_ptr<SidePageRecords, SidePageRecordsDelete> owner;
  ChangesView& changes;
  HistoryTab& history;
  FilesTab& files;
  PortsTab& ports;
  SearchPage& search;
  StatsPage& stats;
  OverviewPage& overview;
  ProcessPage& process;
  browser::BrowserTabs& browser;
  session_view::SessionView& session;
  PaletteState& palette;
};
SidePages make_side_pages();

}  // namespace korvo::gui
