// korvo/gui/style/internal/test_nodes.h — finding a builder's inner elements in the kit's tests:
// the builders give ids only to what pages address, so tests find icons and texts by kind in the
// last frame's nodes, in tree order.
#pragma once

#include <QtCore/QRectF>

#include <string>
#include <vector>

#include "korvo_ui/internal/frame.h"
#include "korvo_ui/window.h"

namespace korvo::gui::style::internal {

// The bounds of every element of `kind` in the window's last frame, in tree order.
inline std::vector<QRectF> bounds_of_kind(const korvo_ui::Window& w, korvo_ui::Element::Kind kind) {
  std::vector<QRectF> out;
  for (const auto& n : w.frame().nodes) {
    if (n.element != nullptr && n.element->kind() == kind) out.push_back(n.bounds);
  }
  return out;
}

// The node of the text element that shows exactly `text`, or null.
inline const korvo_ui::internal::Node* text_node(const korvo_ui::Window& w,
                                                 const std::string& text) {
  for (const auto& n : w.frame().nodes) {
    if (n.element == nullptr || n.element->kind() != korvo_ui::Element::Kind::Text) continue;
    const auto* c = std::get_if<korvo_ui::TextContent>(&n.element->content());
    if (c != nullptr && c->runs.size() == 1 && c->runs[0].text == text) return &n;
  }
  return nullptr;
}

}  // namespace korvo::gui::style::internal
