// korvo/gui/files/image_preview.cpp — the preview element and its size line.
#include "korvo/gui/files/image_preview.h"

#include <algorithm>

#include <fmt/format.h>

namespace korvo::gui::files {

namespace {

using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// The frame shared by rasters and SVGs; the callers differ in how they size `picture` before
// handing it over.
Element preview_column(Element picture, const style::Theme& theme, float ui_font_size,
                       std::string line) {
  Element box = korvo_ui::div()
                    .id("korvo-files-image-box")
                    .size_full()
                    .bg(style::to_hsla(theme.panel_dim))
                    .rounded(px(8))
                    .overflow_hidden()
                    .flex()
                    .items_center()
                    .justify_center()
                    .child(std::move(picture));
  // The zero minimum height lets this area shrink below its content's height, so a tall picture
  // does not push the size line out of the column.
  Element area = korvo_ui::div().flex().flex_1().min_h(px(0)).p(rem(0.75)).child(std::move(box));
  // The text is two pixels smaller than the interface font but at least 8: a font of 13 gives 11,
  // a font of 9 gives 8.
  Element size = korvo_ui::div()
                     .id("korvo-files-image-size")
                     .px(rem(0.75))
                     .pb(rem(0.5))
                     .text_size(px(std::max(ui_font_size - 2, 8.0f)))
                     .text_color(style::to_hsla(theme.muted))
                     .child(korvo_ui::text(std::move(line)));
  return korvo_ui::div()
      .id("korvo-files-image")
      .flex()
      .flex_col()
      .size_full()
      .min_h(px(0))
      .child(std::move(area))
      .child(std::move(size));
}

Element raster_preview(const RasterPreview& raster, const style::Theme& theme, float ui_font_size) {
  // Copied because the fallback callback is stored with the element and may run after this
  // function returns; it must not hold a reference to `theme`.
  const style::Rgba muted = theme.muted;
  // The maximum sizes cap the element at the picture's own pixels. A 20 × 20 icon stays 20 × 20 in
  // a large box, while a 4000 × 3000 photo is scaled down to fit.
  Element picture =
      korvo_ui::img(korvo_ui::EncodedImage{raster.bytes, raster.image_id},
                    korvo_ui::ObjectFit::ScaleDown, [muted] { return image_fallback(muted); })
          .id("korvo-files-image-picture")
          .size_full()
          .max_w(px(static_cast<float>(raster.width)))
          .max_h(px(static_cast<float>(raster.height)));
  return preview_column(std::move(picture), theme, ui_font_size,
                        size_line(raster.width, raster.height, raster.file_size));
}

// No maximum size here, so Contain may enlarge as well: a 100 × 50 drawing in a 300 × 300 box is
// drawn at 300 × 150.
Element svg_preview(const SvgPreview& svg, const style::Theme& theme, float ui_font_size) {
  Element picture = korvo_ui::img(svg.image, korvo_ui::ObjectFit::Contain)
                        .id("korvo-files-image-picture")
                        .size_full();
  return preview_column(std::move(picture), theme, ui_font_size,
                        size_line(svg.width, svg.height, svg.file_size));
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  const float n = static_cast<float>(bytes);
  // The unit is chosen from the exact byte count, before rounding. 1,048,575 bytes is thus "1024
  // KB", and "1.0 MB" starts one byte later.
  if (bytes < 1024 * 1024) return fmt::format("{:.0f} KB", n / 1024.0f);
  return fmt::format("{:.1f} MB", n / (1024.0f * 1024.0f));
}

std::string size_line(std::uint32_t width, std::uint32_t height, std::uint64_t bytes) {
  return fmt::format("{} × {}  ·  {}", width, height, size_text(bytes));
}

Element image_preview(const PreviewImage& preview, const style::Theme& theme, float ui_font_size) {
  if (const auto* raster = std::get_if<RasterPreview>(&preview)) {
    return raster_preview(*raster, theme, ui_font_size);
  }
  if (const auto* svg = std::get_if<SvgPreview>(&preview)) {
    return svg_preview(*svg, theme, ui_font_size);
  }
  // std::get throws if the variant holds anything else, so a new kind of preview needs its own
  // branch above this.
  return korvo_ui::div()
      .text_color(style::to_hsla(theme.muted))
      .child(korvo_ui::text(std::get<PreviewFailed>(preview).message));
}

Element image_fallback(style::Rgba colour) {
  return korvo_ui::div()
      .id("korvo-files-image-fallback")
      .text_color(style::to_hsla(colour))
      .child(korvo_ui::text(kUndecodableImage));
}

}  // namespace korvo::gui::files
