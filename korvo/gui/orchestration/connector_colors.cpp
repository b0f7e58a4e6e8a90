/*
 * Turns board edges into connectors the kit can draw. edge_connectors picks a colour and alpha for
 * each edge and hands it to connector_between, which asks connector_geometry for the end points
 * and sides. An edge without geometry yields no connector and is left out of the result.
 */
#include "korvo/gui/orchestration/connector_colors.h"

namespace korvo::gui::orchestration {

std::optional<style::Connector> connector_between(const CardRects& cards, const BoardEdge& edge,
                                                  const korvo_ui::Hsla& color) {
  const auto geometry = connector_geometry(cards, edge);
  if (!geometry) return std::nullopt;
  return style::Connector{.color = color,
                          .start = QPointF(geometry->x1, geometry->y1),
                          .end = QPointF(geometry->x2, geometry->y2),
                          .leaves_right = geometry->leaves_right,
                          .arrives_right = geometry->enters_right,
                          .dashed = false};
}

std::optional<style::Connector> connector_between(const CardRects& cards, const BoardEdge& edge,
                                                  const style::Rgba& color) {
  return connector_between(cards, edge, style::to_hsla(color));
}

std::vector<style::Connector> edge_connectors(std::span<const BoardEdge> edges,
                                              const CardRects& cards, const style::Rgba& manual,
                                              const style::Rgba& dependency) {
  const korvo_ui::Hsla manual_color = style::to_hsla(manual);
  const korvo_ui::Hsla dependency_color = style::to_hsla(dependency);
  std::vector<style::Connector> connectors;
  // An upper bound: skipped edges make the result shorter, so its indexes need not match those of
  // `edges`.
  connectors.reserve(edges.size());
  for (const BoardEdge& edge : edges) {
    // Kind picks the colour and `satisfied` the fade, independently of each other. A met
    // dependency with alpha 0.8 ends at 0.8 × 0.35 = 0.28.
    const korvo_ui::Hsla base = edge.manual ? manual_color : dependency_color;
    auto connector = connector_between(
        cards, edge, base.opacity(edge.satisfied ? kSatisfiedEdgeAlpha : kOpenEdgeAlpha));
    if (connector) connectors.push_back(*connector);
  }
  return connectors;
}

}  // namespace korvo::gui::orchestration
