// korvo/gui/jobs/topics_pages.cpp — the tasks, mission control, automations, overview and index
// pages' topics, and the notes' sends, built, moved and dropped once.
#include "korvo/gui/jobs/topics.h"

// The messages complete: in a unity batch, open_topic's body may be in sight.
#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/mission_messages.h"
#include "korvo/gui/jobs/notes_messages.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/task_messages.h"

namespace korvo::gui::jobs {

PageTopics::PageTopics()
    : tasks(open_topic<TasksMessage>()),
      mission(open_topic<MissionMessage>()),
      automations(open_topic<AutomationsMessage>()),
      overview(open_topic<OverviewMessage>()),
      index(open_topic<IndexMessage>()),
      notes(open_topic<NotesMessage>()) {}

PageTopics::PageTopics(PageTopics&&) noexcept = default;
PageTopics& PageTopics::operator=(PageTopics&&) noexcept = default;
PageTopics::~PageTopics() = default;

}  // namespace korvo::gui::jobs
