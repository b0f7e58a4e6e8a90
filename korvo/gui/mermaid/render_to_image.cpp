#include "korvo/gui/mermaid/render_to_image.h"

#include <spdlog/spdlog.h>

#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <string>

#include "korvo/gui/mermaid/layout.h"
#include "korvo_client/thread_name.h"
#include "korvo_ui/svg.h"

namespace korvo::gui::mermaid {

namespace {

constexpr double kMaxScale = 2;
constexpr int kMaxSide = 3000;

// librsvg draws filters (the diagrams' shadows) on a thread pool it starts on first use, and
// new threads take their starter's name: started from a thread of its own, the pool is not
// counted among the render workers.
void start_filter_pool_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    constexpr std::string_view kBlurred =
        "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><filter id='b'>"
        "<feGaussianBlur stdDeviation='6'/></filter><rect width='64' height='64' fill='red' "
        "filter='url(#b)'/></svg>";
    try {
      std::jthread([kBlurred] {
        korvo_client::thread_name::set_current("korvo-rsvg-pool");
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(kBlurred.data());
        (void)korvo_ui::rasterize_svg_scaled(std::span(bytes, kBlurred.size()), 1, 64);
      });
    } catch (const std::system_error&) {
      // The pool starts from the worker instead.
    }
  });
}

}  // namespace

std::optional<std::string> checked_svg(std::string svg) {
  // HTML inside an SVG is drawn by no rasteriser and is the one way in for markup: refused.
  if (svg.size() > kMaxSvgBytes || svg.find("foreignObject") != std::string::npos) {
    return std::nullopt;
  }
  if (const std::size_t at = svg.find("<svg "); at != std::string::npos) {
    svg.replace(at, 5, "<svg font-family=\"Arial\" ");
  }
  return svg;
}

std::optional<RenderedDiagram> rasterize_diagram(std::string_view svg) {
  start_filter_pool_once();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg.data());
  std::optional<korvo_ui::SvgDrawing> drawn =
      korvo_ui::rasterize_svg_scaled(std::span(bytes, svg.size()), kMaxScale, kMaxSide);
  if (!drawn) return std::nullopt;
  // cairo's ARGB32 is Qt's premultiplied ARGB32 already: no channel swap.
  return RenderedDiagram{std::move(drawn->image), drawn->intrinsic.width(),
                         drawn->intrinsic.height()};
}

std::optional<RenderedDiagram> render_to_image(std::string_view source, const DiagramTheme& theme,
                                               DiagramLayout* layout) {
  std::shared_ptr<DiagramLayout> held;
  if (!layout) {
    held = diagram_layout();
    layout = held.get();
  }
  if (!layout) return std::nullopt;
  std::expected<std::string, std::string> svg = layout->layout(source, theme);
  if (!svg) {
    spdlog::debug("mermaid diagram did not draw: error={}", svg.error());
    return std::nullopt;
  }
  std::optional<std::string> checked = checked_svg(std::move(*svg));
  if (!checked) return std::nullopt;
  return rasterize_diagram(*checked);
}

}  // namespace korvo::gui::mermaid
