// korvo/gui/files/load_preview.h — loading a picture for the Files tab: the file read within
// its kind's size cap (here or over ssh), then a raster's header probed for its size (its pixels
// are decoded only when drawn), or an SVG rasterised at 2048 px on its longer side.
// Blocking: runs on the tab's load worker only.
//   PreviewImage p = load_preview(machine, "/repo/logo.svg", ImageKind::Svg);
#pragma once

#include "korvo/gui/files/preview_image.h"

#include <string>
#include <string_view>

namespace korvo_client::transport {
struct SshTarget;
}

namespace korvo::gui::files {

// SVGs are drawn once per load at this long side, so resizing the pane never renders again.
inline constexpr int kSvgLongSide = 2048;

// Reads `path` on `host` (this computer when null) and makes its preview. A read that fails or
// passes the kind's limit gives the read's message ("larger than 2 MB"); a raster whose header
// cannot be read "Could not read this image"; an SVG that cannot be drawn "Could not draw this
// SVG". `kind` must not be None. Any thread; touches no UI state.
PreviewImage load_preview(const korvo_client::transport::SshTarget* host, std::string_view path,
                          ImageKind kind);

// The same from bytes already read.
PreviewImage preview_from_bytes(std::string bytes, ImageKind kind);

}  // namespace korvo::gui::files
