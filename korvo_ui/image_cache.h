// korvo_ui/image_cache.h — pictures still in their file format (PNG, JPEG, WebP, ...), decoded
// once per image id on a background worker and kept between frames. A window asks for the
// picture of an img element in each frame; until its decode is done the element draws nothing,
// and a picture that cannot be decoded is reported as failed, for the element's fallback.
//   cache.lookup(image)  // Pending at first; Ready with the pixels once the worker is back
#pragma once

#include <QtGui/QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvo_ui {

class App;

// The encoded bytes of a picture and the id that names them: equal ids mean equal bytes, so the
// id alone keys the decoded pixels.
struct EncodedImage {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::string id;
};

// The full decode of `bytes` with Qt's readers, the format found from the bytes. Qt's
// allocation limit stays in force, so a small file that declares a huge picture fails instead
// of taking the memory. Null on failure. Blocks; any thread.
QImage decode_image(const std::vector<std::uint8_t>& bytes);

class ImageCache {
 public:
  enum class State : std::uint8_t { Pending, Ready, Failed };
  struct Lookup {
    State state = State::Pending;
    QImage image;  // set when Ready
  };

  // `app` runs the decodes and brings them back to the UI thread; `on_ready` is called there
  // after each one finishes, while this cache lives (the window asks for a frame).
  ImageCache(App& app, std::function<void()> on_ready);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The picture of `image`, starting its decode on first sight. UI thread.
  Lookup lookup(const EncodedImage& image);
  // Forgets pictures no frame has asked for lately (a pending decode is kept).
  void end_frame();
  // How many decodes were started, for tests of "once per id".
  std::uint64_t decode_count() const;

 private:
  struct Shared;
  App& app_;
  std::shared_ptr<Shared> shared_;  // workers' results reach it through a weak pointer
};

}  // namespace korvo_ui
