// korvo/gui/jobs/topics_tabs.cpp — the files, changes, history and ports tabs' topics, built,
// moved and dropped once.
#include "korvo/gui/jobs/topics.h"

#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/ports_messages.h"

namespace korvo::gui::jobs {

TabTopics::TabTopics()
    : files(decltype(files)::open()),
      changes(decltype(changes)::open()),
      history(decltype(history)::open()),
      ports(decltype(ports)::open()) {}

TabTopics::TabTopics(TabTopics&&) noexcept = default;
TabTopics& TabTopics::operator=(TabTopics&&) noexcept = default;
TabTopics::~TabTopics() = default;

}  // namespace korvo::gui::jobs
