// korvo_ui/svg.cpp — librsvg rasterising and the raster cache.
#include "korvo_ui/svg.h"

#include <QtGui/QPainter>

// GLib names a struct member `signals`, which Qt defines as a keyword macro.
#undef signals
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <functional>
#include <string_view>
#include <system_error>

namespace korvo_ui {

QImage rasterize_svg(std::span<const std::uint8_t> document, QSize size, std::optional<Hsla> tint) {
  if (document.empty() || size.isEmpty() || size.width() > kMaxSvgSide ||
      size.height() > kMaxSvgSide) {
    return {};
  }
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(document.data(), document.size(), &error);
  if (handle == nullptr) {
    if (error) g_error_free(error);
    return {};
  }
  // Cairo's ARGB32 is premultiplied native-endian 32-bit, the same layout as Qt's.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, size.width(),
                                          size.height(), static_cast<int>(image.bytesPerLine()));
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(size.width()),
                         static_cast<double>(size.height())};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  if (!ok) return {};
  if (tint) {
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), tint->to_qcolor());
  }
  return image;
}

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
      cached = std::move(data);
    }
    doc = cached;
  }
  static const QImage kNull;
  if (!doc) return kNull;
  std::string_view body(reinterpret_cast<const char*>(doc->data()), doc->size());
  std::string key = std::to_string(std::hash<std::string_view>{}(body)) + ':' +
                    std::to_string(body.size()) + ':' + std::to_string(size.width()) + 'x' +
                    std::to_string(size.height());
  if (tint) {
    key += ':' + std::to_string(tint->h) + ',' + std::to_string(tint->s) + ',' +
           std::to_string(tint->l) + ',' + std::to_string(tint->a);
  }
  auto [it, inserted] = rasters_.try_emplace(key);
  it->second.last_used = frame_;
  if (inserted) {
    ++raster_count_;
    it->second.image = rasterize_svg(*doc, size, tint);
  }
  return it->second.image;
}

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
