// korvo/gui/tolka_chat/agent_logo.h — an agent's logo as the chat draws it: another device's SVG
// rasterised once, through the program's one SVG rasteriser (nothing the document names is
// loaded, its size capped), at 96 px; and the avatar that shows it, else the agent mark.
//   links->set_logo_drawer(&tolka_chat::rasterise_logo);
#pragma once

#include <QtGui/QImage>

#include <memory>
#include <string_view>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::chat_rows {

struct AgentLogo {
  QImage image;
};

}  // namespace korvo::gui::chat_rows

namespace korvo::gui::tolka_chat {

inline constexpr std::uint32_t kLogoSide = 96;

// Null when the document does not draw. Any thread.
std::shared_ptr<const chat_rows::AgentLogo> rasterise_logo(std::string_view svg);

// The agent's logo at `size` px, else the agent mark in muted.
korvo_ui::Element agent_avatar(const chat_rows::AgentRow& agent, float size,
                               const style::Theme& theme);

}  // namespace korvo::gui::tolka_chat
