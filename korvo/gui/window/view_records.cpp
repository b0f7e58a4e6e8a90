/*
 * Makes and drops the record's owned objects in a file that sees their full types, because
 * deleting through a unique_ptr needs the complete type.
 */
#include "korvo/gui/window/view_records.h"

#include "korvo/gui/chat_social.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/terminal/pane_surface.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/daemon_theme.h"
#include "korvo/gui/window/db_browser.h"
#include "korvo/gui/window/desktop_requests.h"
#include "korvo/gui/window/endpoint_links.h"
#include "korvo/gui/window/menu_target.h"
#include "korvo/gui/window/session_attach.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {

// Members left out of this list, such as daemon_theme, agent_feed and open_menu, start empty.
ViewRecords::ViewRecords()
    : desktop(system_desktop_requests()),
      results(std::make_unique<jobs::TopicChannels>(jobs::TopicChannels::open())),
      attaches(std::make_unique<AttachAttempts>()),
      links(std::make_unique<EndpointLinks>()),
      pane_surface(std::make_shared<terminal::PaneSurface>()),
      database(std::make_unique<DbBrowser>()),
      folder_picker(std::make_unique<text_input::FolderPicker>()) {}

// Defaulted here because the header only declares the types held by unique_ptr.
ViewRecords::~ViewRecords() = default;

}  // namespace korvo::gui
