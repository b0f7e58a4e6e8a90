/*
 * Turns an SVG document into a shared, read-only logo image and builds the avatar that draws it,
 * with the tinted agent mark standing in for a row without a logo.
 */
#include "korvo/gui/tolka_chat/agent_logo.h"

#include <cstdint>
#include <span>

#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/svg_image.h"

namespace korvo::gui::tolka_chat {

std::shared_ptr<const chat_rows::AgentLogo> rasterise_logo(std::string_view svg) {
  // Only a view of the caller's characters, so `svg` must stay alive until the rasteriser returns.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(svg.data()),
                                            svg.size());
  auto image = render_svg_to_image(bytes, kLogoSide);
  if (!image) return nullptr;
  return std::make_shared<const chat_rows::AgentLogo>(chat_rows::AgentLogo{std::move(*image)});
}

korvo_ui::Element agent_avatar(const chat_rows::AgentRow& agent, float size,
                               const style::Theme& theme) {
  if (agent.logo) return korvo_ui::img(agent.logo->image).size(korvo_ui::px(size));
  return style::svg_element(style::agent_mark())
      .size(korvo_ui::px(size))
      .text_color(style::to_hsla(theme.muted));
}

}  // namespace korvo::gui::tolka_chat
