// korvo/gui/jobs/topics_sessions.cpp — the panes', workspaces', connection's and session
// commands' topics, built, moved and dropped once.
#include "korvo/gui/jobs/topics.h"

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/workspace_messages.h"

namespace korvo::gui::jobs {

SessionTopics::SessionTopics()
    : panes(decltype(panes)::open()),
      workspace_start(decltype(workspace_start)::open()),
      connection(decltype(connection)::open()),
      session_commands(decltype(session_commands)::open()) {}

SessionTopics::SessionTopics(SessionTopics&&) noexcept = default;
SessionTopics& SessionTopics::operator=(SessionTopics&&) noexcept = default;
SessionTopics::~SessionTopics() = default;

}  // namespace korvo::gui::jobs
