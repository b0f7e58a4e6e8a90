/*
 * Allocates the main pages' records as one heap block and hands out its owner together with access
 * to each record.
 */
#include <memory>

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/tolka_chat/chat_page_state.h"
#include "korvo/gui/window/view/page_record_groups.h"

namespace korvo::gui {

struct MainPageRecords {
  HomeState home;
  ChatPageState chat;
  mission::MissionPageState mission;
  automations::AutomationsPage automations;
  tasks::TasksPageState tasks;
  tasks::ComposeState task_compose;
};

// Defined where MainPageRecords is complete, since delete must run the members' destructors.
void MainPageRecordsDelete::operator()(MainPageRecords* records) const { delete records; }

MainPages make_main_pages() {
  std::unique_ptr<MainPageRecords, MainPageRecordsDelete> owner(new MainPageRecords());
  // Taken before the owner is moved: the move leaves the block where it is, so r stays valid,
  // while *owner would then dereference null.
  MainPageRecords& r = *owner;
  return MainPages{.owner = std::move(owner),
                   .home = r.home,
                   .chat = r.chat,
                   .mission = r.mission,
                   .automations = r.automations,
                   .tasks = r.tasks,
                   .task_compose = r.task_compose};
}

}  // namespace korvo::gui
