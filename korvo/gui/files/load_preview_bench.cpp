// korvo/gui/files/load_preview_bench.cpp — what a picture costs the files tab: loading a 2 MiB
// SVG (read and rasterised at 2048 px), the header probe of a 24 MiB PNG, and the first draw of
// a 4000 × 3000 JPEG (its decode on a worker, then the fitted paint).
#include "korvo/gui/files/image_preview.h"
#include "korvo/gui/files/load_preview.h"
#include "korvo/gui/files/test_images.h"
#include "korvo_ui/harness.h"
#include "korvo_ui/image_cache.h"
#include "testing/temp_dir.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <QtCore/QCoreApplication>

#include <string>

namespace korvo::gui::files {
namespace {

namespace fs = std::filesystem;

void make_fixtures(const fs::path& dir) {
  // Many small shapes until the source is 2 MiB: the renderer's work grows with the document.
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='600'>";
  const std::string tail = "</svg>";
  for (unsigned i = 0; svg.size() + tail.size() + 80 < kSvgByteLimit; ++i) {
    svg += fmt::format("<circle cx='{}' cy='{}' r='{}' fill='#{:06x}' fill-opacity='0.5'/>",
                       (i * 37) % 800, (i * 53) % 600, 2 + i % 9, (i * 2654435761u) & 0xffffff);
  }
  svg += std::string(kSvgByteLimit - svg.size() - tail.size(), ' ') + tail;
  korvo_testing::write_file(dir / "big.svg", svg);
  // A real PNG header, padded to the raster cap: the probe must not read the rest.
  testing::magick({"-size", "64x64", "plasma:", (dir / "big.png").string()});
  std::string png = korvo_testing::read_file(dir / "big.png");
  png.resize(kRasterByteLimit, '\0');
  korvo_testing::write_file(dir / "big.png", png);
  testing::magick(
      {"-size", "4000x3000", "plasma:", "-quality", "90", (dir / "photo.jpg").string()});
}

const korvo_testing::TempDir& fixtures() {
  static const korvo_testing::TempDir dir;
  static const bool made = (make_fixtures(dir.path()), true);
  (void)made;
  return dir;
}

void BM_LoadPreviewSvg2MiB(benchmark::State& state) {
  const std::string path = (fixtures().path() / "big.svg").string();
  for (auto _ : state) benchmark::DoNotOptimize(load_preview(nullptr, path, ImageKind::Svg));
}
BENCHMARK(BM_LoadPreviewSvg2MiB)->Unit(benchmark::kMillisecond);

void BM_LoadPreviewPng24MiBHeader(benchmark::State& state) {
  const std::string path = (fixtures().path() / "big.png").string();
  for (auto _ : state) benchmark::DoNotOptimize(load_preview(nullptr, path, ImageKind::Png));
}
BENCHMARK(BM_LoadPreviewPng24MiBHeader)->Unit(benchmark::kMillisecond);

void BM_FirstDrawOfJpeg4000x3000(benchmark::State& state) {
  const PreviewImage preview =
      load_preview(nullptr, (fixtures().path() / "photo.jpg").string(), ImageKind::Jpeg);
  const style::Theme theme = style::default_theme();
  for (auto _ : state) {
    // A new window each time: its cache has not seen the picture.
    korvo_ui::TestWindow t(QSizeF(800, 600));
    t.set_root_render([&](korvo_ui::Window&) {
      return korvo_ui::div().size_full().child(image_preview(preview, theme, 13));
    });
    t.draw();
    korvo_ui::App::wait_for_background();
    while (!t.window().frame_requested()) QCoreApplication::processEvents();
    benchmark::DoNotOptimize(t.render_image());
  }
}
BENCHMARK(BM_FirstDrawOfJpeg4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::files
