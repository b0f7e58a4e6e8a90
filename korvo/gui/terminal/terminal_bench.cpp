// korvo/gui/terminal/terminal_bench.cpp — the terminal's hot path: four panes of 240 x 70 cells
// of mixed text (coloured words, bold and italic runs, box drawing, block elements, wide
// symbols), built and painted from nothing, again with one changed row per frame as a typing
// shell gives, and with every row changed as scrolling output gives.
#include "korvo/gui/terminal/pane_surface.h"
#include "korvo/gui/terminal/row_display.h"

#include "korvo/gui/terminal/internal/frame_fixture.h"

#include <benchmark/benchmark.h>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace korvo::gui::terminal {
namespace {

constexpr std::uint16_t kCols = 240, kRows = 70;
constexpr float kCellW = 8, kCellH = 17;

void ensure_app() {
  static QGuiApplication* app = [] {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "korvo_terminal_bench";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

korvo_protocol::frame::FrameData mixed_frame(int seed) {
  std::vector<std::string> lines;
  const char* words[] = {"build", "korvo", "src/", "main.cpp", "--release", "ok", "error:", "42"};
  for (int r = 0; r < kRows; ++r) {
    std::ostringstream line;
    std::size_t cols = 0;
    if (r % 10 == 0) {
      line << "┌";
      for (int i = 0; i < 60; ++i) line << "─";
      line << "┐ ▀▄█▌ 界面 ";
      cols = 74;
    }
    for (int w = seed + r; cols < kCols; ++w) {
      const std::string_view word = words[w % 8];
      line << word << ' ';
      cols += word.size() + 1;
    }
    lines.push_back(line.str());
  }
  auto f = internal::frame_from_lines(lines, kCols);
  f.cells.resize(std::size_t{kCols} * kRows);
  for (std::size_t i = 0; i < f.cells.size(); ++i) {
    auto& c = f.cells[i];
    const std::size_t word = i / 9;
    if (word % 5 == 1) c.fg = 0x01000001 + static_cast<std::uint32_t>(word % 7);
    if (word % 11 == 3)
      c.fg = 0x02000000 | static_cast<std::uint32_t>(word * 2654435761u % 0xFFFFFF);
    if (word % 13 == 4) c.mods = 1;  // bold
    if (word % 19 == 6) c.mods = 4;  // italic
    if (word % 17 == 5) c.bg = 0x01000000 + 236;
  }
  f.cursor = korvo_protocol::frame::Cursor{10, 5};
  f.cursor_visible = true;
  return f;
}

struct Panes {
  Panes() {
    for (int i = 0; i < 4; ++i) frames.push_back(mixed_frame(i));
    for (auto& f : frames) {
      PaneScene s;
      s.frame = &f;
      s.theme = &theme;
      s.cell_width = kCellW;
      s.cell_height = kCellH;
      s.left_pad = 8;
      s.right_pad = 8;
      s.rows = kRows;
      scenes.push_back(s);
    }
  }
  ThemeTokens theme = default_theme_tokens();
  std::vector<korvo_protocol::frame::FrameData> frames;
  std::vector<PaneScene> scenes;
};

void BM_FourPanesCold(benchmark::State& state) {
  ensure_app();
  Panes panes;
  for (auto _ : state) {
    std::vector<PaneSurface> surfaces(4);
    for (int i = 0; i < 4; ++i) surfaces[i].update(panes.scenes[i], 1);
    benchmark::DoNotOptimize(surfaces[3].image().constBits());
  }
}
BENCHMARK(BM_FourPanesCold)->Unit(benchmark::kMillisecond);

// One frame: a changed cell in one row of one pane, the other rows checked against the cache.
void one_changed_row(benchmark::State& state, bool composite) {
  ensure_app();
  Panes panes;
  std::vector<PaneSurface> surfaces(4);
  for (int i = 0; i < 4; ++i) surfaces[i].update(panes.scenes[i], 1);
  const QSizeF pane = surfaces[0].size();
  QImage window(static_cast<int>(pane.width() * 2), static_cast<int>(pane.height() * 2),
                QImage::Format_ARGB32_Premultiplied);
  int tick = 0;
  for (auto _ : state) {
    auto& cell = panes.frames[tick % 4].cells[std::size_t{kCols} * (tick % kRows) + 20];
    cell.symbol = (tick & 1) ? "a" : "b";
    ++tick;
    int painted = 0;
    for (int i = 0; i < 4; ++i) painted += surfaces[i].update(panes.scenes[i], 1).rows_painted;
    if (composite) {
      QPainter p(&window);
      for (int i = 0; i < 4; ++i) {
        surfaces[i].paint(p, QPointF((i % 2) * pane.width() + 8, (i / 2) * pane.height()));
      }
    }
    benchmark::DoNotOptimize(painted);
  }
}

void BM_FourPanesOneChangedRow(benchmark::State& state) { one_changed_row(state, false); }
BENCHMARK(BM_FourPanesOneChangedRow)->Unit(benchmark::kMicrosecond);

// The same with the four pane images drawn into a window-sized image, as the window does.
void BM_FourPanesOneChangedRowWithComposite(benchmark::State& state) {
  one_changed_row(state, true);
}
BENCHMARK(BM_FourPanesOneChangedRowWithComposite)->Unit(benchmark::kMicrosecond);

// The blink: one cursor cell repainted.
void BM_FourPanesBlink(benchmark::State& state) {
  ensure_app();
  Panes panes;
  std::vector<PaneSurface> surfaces(4);
  for (int i = 0; i < 4; ++i) surfaces[i].update(panes.scenes[i], 1);
  int tick = 0;
  for (auto _ : state) {
    panes.scenes[0].cursor_phase = (++tick & 1) ? 0.5f : 1.0f;
    int cells = 0;
    for (int i = 0; i < 4; ++i) cells += surfaces[i].update(panes.scenes[i], 1).cursor_cells;
    benchmark::DoNotOptimize(cells);
  }
}
BENCHMARK(BM_FourPanesBlink)->Unit(benchmark::kMicrosecond);

// Scrolling output: every row of every pane moves up a line each frame, at the pixel ratio of
// the benchmark's argument (in tenths).
void BM_FourPanesEveryRowChanged(benchmark::State& state) {
  ensure_app();
  const double dpr = static_cast<double>(state.range(0)) / 10;
  Panes panes;
  std::vector<PaneSurface> surfaces(4);
  for (int i = 0; i < 4; ++i) surfaces[i].update(panes.scenes[i], dpr);
  for (auto _ : state) {
    int painted = 0;
    for (int i = 0; i < 4; ++i) {
      auto& cells = panes.frames[i].cells;
      std::rotate(cells.begin(), cells.begin() + kCols, cells.end());
      painted += surfaces[i].update(panes.scenes[i], dpr).rows_painted;
    }
    benchmark::DoNotOptimize(painted);
  }
}
BENCHMARK(BM_FourPanesEveryRowChanged)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// A session of mixed output at the benchmark's pixel ratio (in tenths): screens of every kind
// of line, one after another; the counters give what the glyph atlas holds against its bound.
void BM_MixedOutputSession(benchmark::State& state) {
  ensure_app();
  const double dpr = static_cast<double>(state.range(0)) / 10;
  Panes panes;
  PaneSurface surface;
  int seed = 0;
  for (auto _ : state) {
    panes.frames[0] = mixed_frame(++seed);
    benchmark::DoNotOptimize(surface.update(panes.scenes[0], dpr).rows_painted);
  }
  state.counters["atlas_bytes"] = static_cast<double>(surface.atlas()->bytes());
  state.counters["atlas_bound"] = static_cast<double>(surface.atlas()->max_bytes());
  state.counters["atlas_glyphs"] = static_cast<double>(surface.atlas()->size());
}
BENCHMARK(BM_MixedOutputSession)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// Row 1 of a 240-column pane with the corner marker: the one row per pane that is rewritten.
void BM_CornerMarkerRow1(benchmark::State& state) {
  korvo_protocol::frame::FrameData f;
  f.width = 240;
  f.height = 70;
  f.cells.resize(240 * 70, {"x", 0, 1, 0});
  f.cells[240 + 238].symbol = "\xE2\xA4\xA1";
  const auto row1 = std::span(f.cells).subspan(240, 240);
  for (auto _ : state) benchmark::DoNotOptimize(text_runs(f, 1, 0, row1));
}
BENCHMARK(BM_CornerMarkerRow1);

}  // namespace
}  // namespace korvo::gui::terminal
