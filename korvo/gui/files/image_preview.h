// korvo/gui/files/image_preview.h — the Files tab's picture of an open image: the picture fitted
// into a rounded box, and a line with its size in pixels and bytes below it.
//   body = image_preview(std::get<RasterPreview>(loaded), theme, settings.ui_font_size);
#pragma once

#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

#include <cstdint>
#include <string>
#include <variant>

namespace korvo::gui::files {

// Shown in place of a raster whose header was fine but whose pixels could not be decoded.
inline constexpr const char* kUndecodableImage = "Could not decode this image";

// "1023 B", "1 KB" (below 1,048,576 bytes, whole kilobytes), "1.0 MB" (one decimal), computed in
// single precision.
std::string size_text(std::uint64_t bytes);

// "{width} × {height}  ·  {size text}".
std::string size_line(std::uint32_t width, std::uint32_t height, std::uint64_t bytes);

// A column filling its parent: the picture area (grows; `panel_dim`, corners of 8 px) and the
// size line in `muted` at max(f − 2, 8) px. A raster is never drawn larger than its pixels; an
// SVG's raster fills the box. For a loaded preview: a failure is the document view's notice, and
// is shown here only as its text. UI thread.
korvo_ui::Element image_preview(const PreviewImage& preview, const style::Theme& theme,
                                float ui_font_size);

// "Could not decode this image" in `colour`.
korvo_ui::Element image_fallback(style::Rgba colour);

}  // namespace korvo::gui::files
