// korvo_ui/svg.cpp — librsvg rasterising and the raster cache.
#include "korvo_ui/svg.h"

#include <QtGui/QPainter>

// GLib names a struct member `signals`, which Qt defines as a keyword macro.
#undef signals
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string_view>
#include <system_error>

namespace korvo_ui {

namespace {

// An RsvgHandle is a GObject: it is given back by dropping a reference, not with delete.
struct HandleRelease {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleRelease>;

// Parsed from memory with no base file: librsvg then refuses every reference to another file
// or URL, so a drawing cannot make the program read anything but its own bytes.
Handle load(std::span<const std::uint8_t> document) {
  // Empty input never reaches librsvg. Callers treat the null handle just like a failed parse.
  if (document.empty()) return nullptr;
  GError* error = nullptr;
  Handle handle(rsvg_handle_new_from_data(document.data(), document.size(), &error));
  if (error) g_error_free(error);
  return handle;
}

// Draws the document into `image` with the user-space viewport `viewport`, under a uniform
// `scale`. Cairo's ARGB32 is premultiplied native-endian 32-bit, the same layout as Qt's.
bool render(RsvgHandle* handle, QImage& image, double scale, const RsvgRectangle& viewport) {
  // The surface borrows the QImage's memory instead of copying it, so `image` must outlive the
  // surface. The row stride comes from Qt.
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                          image.height(), static_cast<int>(image.bytesPerLine()));
  cairo_t* cr = cairo_create(surface);
  // The viewport is measured before scaling: at scale 2, a 100 x 50 viewport covers 200 x 100
  // pixels.
  cairo_scale(cr, scale, scale);
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  // Finishing flushes pending drawing and ends cairo's use of the borrowed pixels before the
  // caller reads them.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return ok;
}

// The width and height the document declares in px; its viewBox when they are relative.
std::optional<QSizeF> intrinsic_size(RsvgHandle* handle) {
  double w = 0, h = 0;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) return QSizeF(w, h);
  gboolean has_width = FALSE, has_height = FALSE, has_view_box = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle view_box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height,
                                       &has_view_box, &view_box);
  // With only viewBox='0 0 30 10' the size is 30 x 10. With no view box either, there is nothing
  // to scale from and callers refuse the document.
  if (has_view_box) return QSizeF(view_box.width, view_box.height);
  return std::nullopt;
}

// Needs a 32-bit ARGB image, where alpha is the top byte of each word. Any alpha above 0 counts,
// however faint: 0x01000000 passes, 0x00000000 does not. A blank image costs a full scan;
// otherwise the first hit ends it.
bool any_opaque_pixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] >> 24) != 0) return true;
    }
  }
  return false;
}

}  // namespace

// Unlike the variants below, this one needs no size declared by the document and accepts a drawing
// that leaves every pixel clear.
QImage rasterize_svg(std::span<const std::uint8_t> document, QSize size, std::optional<Hsla> tint) {
  if (size.isEmpty() || size.width() > kMaxSvgSide || size.height() > kMaxSvgSide) return {};
  Handle handle = load(document);
  if (!handle) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels and librsvg draws over what is there, so the raster must
  // be cleared first.
  image.fill(Qt::transparent);
  const RsvgRectangle viewport{0, 0, static_cast<double>(size.width()),
                               static_cast<double>(size.height())};
  if (!render(handle.get(), image, 1.0, viewport)) return {};
  if (tint) {
    // SourceIn keeps the drawing's alpha and replaces its colour. Antialiased edges stay smooth,
    // and a drawing in several colours comes out in the tint alone.
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), tint->to_qcolor());
  }
  return image;
}

std::optional<SvgDrawing> rasterize_svg_long_side(std::span<const std::uint8_t> document,
                                                  int long_side) {
  if (long_side <= 0 || long_side > kMaxSvgSide) return std::nullopt;
  Handle handle = load(document);
  if (!handle) return std::nullopt;
  const std::optional<QSizeF> own = intrinsic_size(handle.get());
  // Written as !(x >= 1) rather than x < 1 so that a NaN side is refused too.
  if (!own || !(own->width() >= 1) || !(own->height() >= 1)) return std::nullopt;
  const double w = own->width(), h = own->height();
  // A 1000 x 3 drawing at long side 100 has scale 0.1 and becomes 100 x ceil(0.3) = 100 x 1:
  // rounding up keeps a thin side from vanishing.
  const double scale = long_side / std::max(w, h);
  const double pixels_w = std::ceil(w * scale), pixels_h = std::ceil(h * scale);
  // Checked as doubles, before the casts to int, which are undefined for values out of range. An
  // infinite side gives scale 0 and a NaN product, which fails here as well.
  if (!(pixels_w >= 1 && pixels_h >= 1 && pixels_w <= kMaxSvgSide && pixels_h <= kMaxSvgSide)) {
    return std::nullopt;
  }
  QImage image(static_cast<int>(pixels_w), static_cast<int>(pixels_h),
               QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return std::nullopt;
  image.fill(Qt::transparent);
  // The viewport is the document's own size and `scale` does the enlarging, so a side rounded up
  // to whole pixels does not stretch the drawing.
  if (!render(handle.get(), image, scale, RsvgRectangle{0, 0, w, h})) return std::nullopt;
  if (!any_opaque_pixel(image)) return std::nullopt;
  return SvgDrawing{std::move(image), *own};
}

std::optional<SvgDrawing> rasterize_svg_scaled(std::span<const std::uint8_t> document,
                                               double max_scale, int max_side) {
  if (!(max_scale > 0) || max_side <= 0 || max_side > kMaxSvgSide) return std::nullopt;
  Handle handle = load(document);
  if (!handle) return std::nullopt;
  const std::optional<QSizeF> own = intrinsic_size(handle.get());
  if (!own || !(own->width() >= 1) || !(own->height() >= 1)) return std::nullopt;
  const double w = own->width(), h = own->height();
  // For 400 x 100 with max_scale 3 and max_side 500 this is min(3, 1.25, 5) = 1.25, giving a 500 x
  // 125 raster.
  const double scale = std::min({max_scale, max_side / w, max_side / h});
  // w × (max_side ÷ w) may round a hair above max_side: that side is max_side.
  const double side = max_side;
  const double pixels_w = std::min(std::ceil(w * scale), side);
  const double pixels_h = std::min(std::ceil(h * scale), side);
  if (!(pixels_w >= 1 && pixels_h >= 1)) return std::nullopt;
  QImage image(static_cast<int>(pixels_w), static_cast<int>(pixels_h),
               QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return std::nullopt;
  image.fill(Qt::transparent);
  if (!render(handle.get(), image, scale, RsvgRectangle{0, 0, w, h})) return std::nullopt;
  if (!any_opaque_pixel(image)) return std::nullopt;
  return SvgDrawing{std::move(image), *own};
}

QImage rasterize_svg_square(std::span<const std::uint8_t> document, int side) {
  if (side <= 0 || side > kMaxSvgSide) return {};
  Handle handle = load(document);
  if (!handle) return {};
  const std::optional<QSizeF> own = intrinsic_size(handle.get());
  if (!own || !(own->width() >= 1) || !(own->height() >= 1)) return {};
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  image.fill(Qt::transparent);
  // librsvg fits a document into its viewport, centred; a viewport of the document's own
  // proportions at the origin keeps the top-left corner in place.
  const double longer = std::max(own->width(), own->height());
  // 200 x 100 at side 128 gives a 128 x 64 viewport, and the rows below it stay transparent.
  const RsvgRectangle viewport{0, 0, side * own->width() / longer, side * own->height() / longer};
  if (!render(handle.get(), image, 1.0, viewport)) return {};
  if (!any_opaque_pixel(image)) return {};
  return image;
}

// `path` is read only when `bytes` is null. The returned reference points at a static null image
// or into rasters_. Later insertions do not move a map entry, but end_frame() may erase it, so
// copy the image to keep it longer.
const QImage& SvgCache::raster(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                               const std::filesystem::path& path, QSize size,
                               std::optional<Hsla> tint) {
  std::shared_ptr<const std::vector<std::uint8_t>> doc = bytes;
  if (!doc && !path.empty()) {
    auto& cached = files_[path.string()];
    if (!cached) {
      auto data = std::make_shared<std::vector<std::uint8_t>>();
      std::error_code ec;
      auto n = std::filesystem::file_size(path, ec);
      if (!ec && n <= kMaxFileBytes) {
        std::ifstream in(path, std::ios::binary);
        data->resize(static_cast<std::size_t>(n));
        in.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(n));
        if (!in) data->clear();
      }
      // A file that is missing, too large or cut short is stored as an empty vector. The pointer
      // is then set, so the path is not tried again, and rasterize_svg() turns the empty document
      // into a null image.
      cached = std::move(data);
    }
    doc = cached;
  }
  static const QImage kNull;
  if (!doc) return kNull;
  // The key is built from the contents, not the pointer or path, so equal documents from different
  // sources share a raster. The whole document is hashed on every call, hits included.
  std::string_view body(reinterpret_cast<const char*>(doc->data()), doc->size());
  std::string key = std::to_string(std::hash<std::string_view>{}(body)) + ':' +
                    std::to_string(body.size()) + ':' + std::to_string(size.width()) + 'x' +
                    std::to_string(size.height());
  if (tint) {
    key += ':' + std::to_string(tint->h) + ',' + std::to_string(tint->s) + ',' +
           std::to_string(tint->l) + ',' + std::to_string(tint->a);
  }
  auto [it, inserted] = rasters_.try_emplace(key);
  // Stamped on hits as well as on insertion, or end_frame() would drop rasters still in use.
  it->second.last_used = frame_;
  if (inserted) {
    ++raster_count_;
    // A null result is kept and counted too, so a document that cannot be drawn is not parsed
    // again while its entry lasts.
    it->second.image = rasterize_svg(*doc, size, tint);
  }
  return it->second.image;
}

// Advances the clock that last_used is measured against, and sweeps on every eighth call. At frame
// 24 an entry last used at 7 is 17 frames old and goes; one last used at 8 is 16 old and stays
// until the sweep at 32.
void SvgCache::end_frame() {
  ++frame_;
  if (frame_ % 8 != 0) return;
  for (auto it = rasters_.begin(); it != rasters_.end();) {
    if (frame_ - it->second.last_used > 16)
      it = rasters_.erase(it);
    else
      ++it;
  }
}

}  // namespace korvo_ui
