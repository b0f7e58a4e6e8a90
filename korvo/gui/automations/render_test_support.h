// korvo/gui/automations/render_test_support.h — the automations page's render tests: a test
// window that draws the page from a state the test owns, records the clicks' requests, and finds
// texts and their colours in the last frame.
#pragma once

#include <QtCore/QRectF>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/automations/page_render.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui::automations::testing {

// 2026-03-05 09:30:00 UTC.
inline constexpr std::uint64_t kNow = 1772703000;

struct Requests {
  std::vector<std::optional<std::string>> selects;
  std::vector<std::string> actions;  // "run a", "pause a", "enable a"
  int refreshes = 0;
};

struct PageFixture {
  mutable korvo_ui::TestWindow t{QSizeF(1200, 800)};
  style::Theme theme = style::default_theme();
  AutomationsPage page;
  float ui_size = 13;
  bool animating = false;
  Requests requests;

  PageFixture() {
    t.set_root_render([this](korvo_ui::Window&) {
      const PageInputs in{.theme = theme,
                          .ui_size = ui_size,
                          .terminal_font = "DejaVu Sans Mono",
                          .now_unix = kNow,
                          .now = t.clock().now(),
                          .energy = false};
      PageListeners on{
          .select = [this](std::optional<std::string> id) { requests.selects.push_back(id); },
          .act =
              [this](const std::string& id, bool run, bool enable) {
                requests.actions.push_back((run ? "run " : enable ? "enable " : "pause ") + id);
              },
          .refresh = [this] { ++requests.refreshes; },
      };
      return korvo_ui::div().size_full().child(render_page(page, in, on, std::nullopt, animating));
    });
  }

  // Draws, then lets the panel's spring settle.
  void settle() {
    t.draw();
    t.advance(std::chrono::seconds(1));
    t.draw();
  }

  const korvo_ui::internal::Node* text_node(const std::string& text) const {
    return style::internal::text_node(t.window(), text);
  }
  bool shows(const std::string& text) const { return text_node(text) != nullptr; }
  std::optional<korvo_ui::Hsla> color_of(const std::string& text) const {
    const auto* n = text_node(text);
    if (n == nullptr) return std::nullopt;
    return t.window().frame().text_styles[n->text_style].color;
  }
  std::optional<float> size_of(const std::string& text) const {
    const auto* n = text_node(text);
    if (n == nullptr) return std::nullopt;
    return t.window().frame().text_styles[n->text_style].font_size;
  }
  // The texts in tree order, so that tests can read the order rows came out in.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& n : t.window().frame().nodes) {
      if (n.element == nullptr || n.element->kind() != korvo_ui::Element::Kind::Text) continue;
      const auto* c = std::get_if<korvo_ui::TextContent>(&n.element->content());
      if (c != nullptr && c->runs.size() == 1) out.push_back(c->runs[0].text);
    }
    return out;
  }
  float width_of(std::string_view id) const {
    auto b = t.bounds(id);
    return b ? static_cast<float>(b->width()) : -1.0f;
  }
};

}  // namespace korvo::gui::automations::testing
