// korvo/gui/orchestration/connector_colors.h — the board's arrows as the kit's connector layer
// draws them: the geometry of board_geometry.h with a colour. Manual links and dependencies take
// their own colour, faded further once a dependency is met.
//   auto layer = style::connector_layer(orchestration::edge_connectors(edges, cards, m, d), 2);
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "korvo/gui/orchestration/board_geometry.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/theme.h"

namespace korvo::gui::orchestration {

// The kit's connector for an edge (connector_geometry's `enters_right` is its `arrives_right`);
// nothing when either card has no rectangle.
std::optional<style::Connector> connector_between(const CardRects& cards, const BoardEdge& edge,
                                                  const korvo_ui::Hsla& color);
// The same with a theme colour, converted by style::to_hsla.
std::optional<style::Connector> connector_between(const CardRects& cards, const BoardEdge& edge,
                                                  const style::Rgba& color);

// Alpha factors of an arrow's colour: a met dependency recedes, the rest stays clear.
inline constexpr float kSatisfiedEdgeAlpha = 0.35f;
inline constexpr float kOpenEdgeAlpha = 0.75f;

// The connectors of the edges whose two cards have rectangles, in edge order: manual links in
// `manual`, dependencies in `dependency`, the alpha scaled by kSatisfiedEdgeAlpha for a satisfied
// edge and by kOpenEdgeAlpha otherwise.
std::vector<style::Connector> edge_connectors(std::span<const BoardEdge> edges,
                                              const CardRects& cards, const style::Rgba& manual,
                                              const style::Rgba& dependency);

}  // namespace korvo::gui::orchestration
