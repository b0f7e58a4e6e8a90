// korvo/gui/text_input/text_field_bench.cpp — render plus paint of a 1 MiB multi-line field of
// 20,000 lines in an 800 × 600 window: cold (nothing shaped yet), unchanged (every row from the
// cache), and one typed character (one row shaped again).
#include "korvo/gui/text_input/field_render.h"
#include "korvo_ui/harness.h"

#include <benchmark/benchmark.h>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>

namespace korvo::gui::text_input {
namespace {

constexpr int kLines = 20000;

const std::string& document() {
  static const std::string text = [] {
    std::string t;
    t.reserve(1 << 20);
    for (int i = 0; i < kLines; ++i) {
      std::string line = "line " + std::to_string(i) + ": the quick brown fox jumps over the dog";
      line.resize(51, '.');  // 52 bytes with the line break: 20,000 lines make 1 MiB
      t += line;
      t += '\n';
    }
    return t;
  }();
  return text;
}

struct Scene {
  korvo_ui::TestWindow window{QSizeF(800, 600)};
  korvo_ui::Entity<TextInput> field;
  QImage image{800, 600, QImage::Format_ARGB32_Premultiplied};

  Scene()
      : field(korvo_ui::Entity<TextInput>::create(window.app(), document(), std::string(),
                                                  FieldFont{"DejaVu Sans", {}, {}, 400, false},
                                                  true, korvo_ui::TextStyle{}, 13.0f)) {
    field->theme = style::default_theme();
    window.set_root_render([this](korvo_ui::Window& w) {
      // As in an editor: the field sits in a clipping viewport at the window's size.
      return korvo_ui::div().size_full().overflow_hidden().child(render_text_input(field, w));
    });
  }
  void frame() {
    QPainter p(&image);
    window.window().draw(&p);
  }
};

void BM_TextFieldCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    scene->frame();
    scene->frame();  // the first frame records the width; the second wraps at it
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TextFieldCold)->Unit(benchmark::kMillisecond);

void BM_TextFieldUnchanged(benchmark::State& state) {
  Scene scene;
  scene.frame();
  scene.frame();
  for (auto _ : state) scene.frame();
}
BENCHMARK(BM_TextFieldUnchanged)->Unit(benchmark::kMillisecond);

void BM_TextFieldTypedCharacter(benchmark::State& state) {
  Scene scene;
  scene.frame();
  scene.frame();
  std::size_t at = document().size() / 2;
  auto now = std::chrono::steady_clock::now();
  for (auto _ : state) {
    scene.field->shared_text->replace_range(at, at, "x", true, now);
    ++at;
    scene.frame();
  }
}
BENCHMARK(BM_TextFieldTypedCharacter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::text_input

