// korvo/gui/jobs/topics_pages.cpp — the tasks, mission control, automations, overview and index
// pages' topics, built, moved and dropped once.
#include "korvo/gui/jobs/topics.h"

#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/mission_messages.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/task_messages.h"

namespace korvo::gui::jobs {

PageTopics::PageTopics()
    : tasks(decltype(tasks)::open()),
      mission(decltype(mission)::open()),
      automations(decltype(automations)::open()),
      overview(decltype(overview)::open()),
      index(decltype(index)::open()) {}

PageTopics::PageTopics(PageTopics&&) noexcept = default;
PageTopics& PageTopics::operator=(PageTopics&&) noexcept = default;
PageTopics::~PageTopics() = default;

}  // namespace korvo::gui::jobs
