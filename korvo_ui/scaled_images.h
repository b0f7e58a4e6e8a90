// korvo_ui/scaled_images.h — pictures shrunk to the pixels they are drawn at, kept between
// frames: a large image (a diagram drawn at 3000 px) shown small is scaled once, not at every
// paint. Keyed by the image's cache key and the pixel size; unused copies go after 16 frames.
#pragma once

#include <QtGui/QImage>

#include <cstdint>
#include <map>
#include <tuple>

namespace korvo_ui {

class ScaledImages {
 public:
  // `image` smoothly scaled to `pixels` (the same image when the size already matches).
  const QImage& scaled(const QImage& image, QSize pixels);
  void end_frame();
  std::uint64_t scale_count() const { return scale_count_; }

 private:
  struct Entry {
    QImage image;
    std::uint64_t last_used = 0;
  };
  std::map<std::tuple<qint64, int, int>, Entry> copies_;
  std::uint64_t frame_ = 0;
  std::uint64_t scale_count_ = 0;
};

}  // namespace korvo_ui
