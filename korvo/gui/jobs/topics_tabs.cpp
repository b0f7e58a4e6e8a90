// korvo/gui/jobs/topics_tabs.cpp — the files, changes, history and ports tabs' topics, built,
// moved and dropped once.
#include "korvo/gui/jobs/topics.h"

// The messages complete: in a unity batch, open_topic's body may be in sight.
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/ports_messages.h"

namespace korvo::gui::jobs {

TabTopics::TabTopics()
    : files(open_topic<FilesMessage>()),
      changes(open_topic<ChangesMessage>()),
      history(open_topic<HistoryMessage>()),
      ports(open_topic<PortsMessage>()) {}

TabTopics::TabTopics(TabTopics&&) noexcept = default;
TabTopics& TabTopics::operator=(TabTopics&&) noexcept = default;
TabTopics::~TabTopics() = default;

}  // namespace korvo::gui::jobs
