/*
 * Builds and destroys the session records, filling four handles up front and leaving the other
 * pointers null and the optionals empty until later.
 */
#include "korvo/gui/window/view/view_session_records.h"

#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_attach_attempts.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {

ViewSessionRecords::ViewSessionRecords()
    : desktop(system_desktop_requests()),
      results(std::make_unique<jobs::TopicChannels>(jobs::TopicChannels::open())),
      attaches(std::make_unique<AttachAttempts>()),
      links(std::make_unique<EndpointLinks>()) {}

// Deleting through unique_ptr needs complete types, so DaemonTheme and AgentFeed need their
// headers here too.
ViewSessionRecords::~ViewSessionRecords() = default;

}  // namespace korvo::gui
