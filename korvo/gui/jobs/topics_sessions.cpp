// korvo/gui/jobs/topics_sessions.cpp — the panes', workspaces', connection's and session
// commands' topics, built, moved and dropped once.
#include "korvo/gui/jobs/topics.h"

// The messages complete: in a unity batch, open_topic's body may be in sight.
#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/workspace_messages.h"

namespace korvo::gui::jobs {

SessionTopics::SessionTopics()
    : panes(open_topic<PaneMessage>()),
      workspace_start(open_topic<WorkspaceStartMessage>()),
      connection(open_topic<ConnectionMessage>()),
      session_commands(open_topic<SessionCommandMessage>()) {}

SessionTopics::SessionTopics(SessionTopics&&) noexcept = default;
SessionTopics& SessionTopics::operator=(SessionTopics&&) noexcept = default;
SessionTopics::~SessionTopics() = default;

}  // namespace korvo::gui::jobs
