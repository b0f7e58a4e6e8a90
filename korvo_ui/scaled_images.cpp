/*
 * Serves scaled copies from a map and drops stale ones as frames are counted.
 */
#include "korvo_ui/scaled_images.h"

namespace korvo_ui {

const QImage& ScaledImages::scaled(const QImage& image, QSize pixels) {
  if (image.size() == pixels || pixels.isEmpty()) return image;
  Entry& e = copies_[{image.cacheKey(), pixels.width(), pixels.height()}];
  if (e.image.isNull()) {
    e.image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ++scale_count_;
  }
  e.last_used = frame_;
  return e.image;
}

void ScaledImages::end_frame() {
  ++frame_;
  // Sweeps run on every eighth frame, so a copy last used in frame 8 survives the sweep at 24 and
  // goes at 32.
  if (frame_ % 8 != 0) return;
  std::erase_if(copies_, [this](const auto& kv) { return frame_ - kv.second.last_used > 16; });
}

}  // namespace korvo_ui
