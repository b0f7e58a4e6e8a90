// korvo/gui/mermaid/layout.h — the Mermaid renderer behind an interface: a source and a diagram
// theme in, SVG text or the renderer's error out. The program installs the web page's renderer
// once (korvo/gui/mermaid/web/page_layout.h); with none installed every diagram fails.
//   set_diagram_layout(std::make_shared<MyLayout>());   // once, at start-up
//   auto svg = diagram_layout()->layout(source, theme); // on a worker
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "korvo/gui/mermaid/palette.h"

namespace korvo::gui::mermaid {

class DiagramLayout {
 public:
  virtual ~DiagramLayout() = default;
  // The diagram as SVG text, or the renderer's error. Blocks; called on the render workers.
  virtual std::expected<std::string, std::string> layout(std::string_view source,
                                                         const DiagramTheme& theme) = 0;
};

// Installs the process's renderer; only the first call takes effect (returns whether it did).
bool set_diagram_layout(std::shared_ptr<DiagramLayout> layout);

// The installed renderer, or null.
std::shared_ptr<DiagramLayout> diagram_layout();

}  // namespace korvo::gui::mermaid
