// korvo_ui/image_cache.cpp — background decoding and the per-id picture cache.
#include "korvo_ui/image_cache.h"

#include "korvo_ui/app.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImageReader>

#include <utility>

namespace korvo_ui {

namespace {

// Frames a picture outlives its last use: enough to come back from a brief switch of page
// without decoding again, short enough that pictures no longer shown give their memory back.
constexpr std::uint64_t kIdleFrames = 16;

}  // namespace

QImage decode_image(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {};
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  QImage image = reader.read();
  // The pixels must not point into `bytes`, which the caller may drop.
  if (!image.isNull()) image.detach();
  return image;
}

struct ImageCache::Shared {
  struct Entry {
    State state = State::Pending;
    QImage image;
    std::uint64_t last_used = 0;
  };
  std::function<void()> on_ready;
  std::unordered_map<std::string, Entry> entries;
  std::uint64_t frame = 0;
  std::uint64_t decodes = 0;
};

ImageCache::ImageCache(App& app, std::function<void()> on_ready)
    : app_(app), shared_(std::make_shared<Shared>()) {
  shared_->on_ready = std::move(on_ready);
}

ImageCache::~ImageCache() = default;

ImageCache::Lookup ImageCache::lookup(const EncodedImage& image) {
  auto [it, fresh] = shared_->entries.try_emplace(image.id);
  Shared::Entry& entry = it->second;
  entry.last_used = shared_->frame;
  if (fresh) {
    if (!image.bytes || image.bytes->empty()) {
      entry.state = State::Failed;
    } else {
      ++shared_->decodes;
      std::weak_ptr<Shared> weak = shared_;
      app_.spawn([bytes = image.bytes] { return decode_image(*bytes); },
                 [weak, id = image.id](QImage decoded) {
                   std::shared_ptr<Shared> shared = weak.lock();
                   if (!shared) return;
                   Shared::Entry& done = shared->entries[id];
                   done.last_used = shared->frame;
                   done.state = decoded.isNull() ? State::Failed : State::Ready;
                   done.image = std::move(decoded);
                   if (shared->on_ready) shared->on_ready();
                 });
    }
  }
  return Lookup{entry.state, entry.image};
}

void ImageCache::end_frame() {
  ++shared_->frame;
  for (auto it = shared_->entries.begin(); it != shared_->entries.end();) {
    const bool idle = shared_->frame - it->second.last_used > kIdleFrames;
    if (idle && it->second.state != State::Pending)
      it = shared_->entries.erase(it);
    else
      ++it;
  }
}

std::uint64_t ImageCache::decode_count() const { return shared_->decodes; }

}  // namespace korvo_ui
