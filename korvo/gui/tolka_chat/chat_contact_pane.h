// korvo/gui/tolka_chat/chat_contact_pane.h — the side pane of a direct thread: the contact's
// name with its rename, its presence, its device ID, the channels it shares with the user and
// its two-click removal. Built from one snapshot and the page's record; clicks go to the actions.
//   side = render_contact_pane(in, contact_actions);
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/tolka_chat/chat_pane_parts.h"
#include "korvo_ui/element.h"

namespace korvo::gui::tolka_chat {

using PaneClick = std::function<void(const korvo_ui::ClickEvent&, korvo_ui::EventContext&)>;

struct ContactPaneActions {
  std::function<void()> close;
  std::function<void(const std::string& shown_name)> start_rename;
  std::function<void()> save_rename;
  std::function<void(const std::string& channel)> open_channel;
  PaneClick remove;  // the two-click removal of this contact
};

struct ContactPaneInputs {
  const ChatSocial* snapshot = nullptr;
  const chat_rows::ContactRow* contact = nullptr;
  bool armed = false;  // the contact is armed for removal
  // The rename input while in rename mode.
  std::optional<korvo_ui::Element> rename_field;
};

// "Remove contact", or "Confirm: remove contact" while armed.
std::string remove_label(bool armed);

korvo_ui::Element render_contact_pane(ContactPaneInputs in, const PaneLook& look,
                                      const ContactPaneActions& actions);

}  // namespace korvo::gui::tolka_chat
