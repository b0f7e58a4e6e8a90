// What one frame of a main window costs, from the daemon's message to the repainted damage of the
// backing image: a window of 3872 × 2380 device pixels at a device pixel ratio of 2, showing a
// tab split into four panes of 240 × 70 cells. The terminal font is small enough for the grid
// to hold all of them, so the panes cover the window's device pixels as they would on a large
// HiDPI screen. The yardstick is one plain copy of the window's backing image: the frames that
// redraw much of the window report their time in such copies, timed in the same run.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/terminal/pane_surface.h"
#include "korvo/gui/window/panes/four_panes_bench_support.h"
#include "korvo/gui/window/testing/pump_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/machines.h"
#include "korvo_client/predict.h"

namespace korvo::gui {
namespace {

namespace sm = korvo_client::server_message;
using korvo_protocol::frame::FrameData;
using korvo_protocol::frame::FrameDiff;

constexpr double kDpr = 2;
constexpr QSizeF kLogicalSize(1936, 1190);
constexpr float kFontPixels = 6;

class FourPaneWindow {
 public:
  explicit FourPaneWindow(FrameData screen) : frame_(std::move(screen)) {
    w_.window.set_device_pixel_ratio(kDpr);
    KorvoView& v = *w_.view;
    v.settings.terminal_font_size = kFontPixels;
    v.core.cell_width_cache.reset();  // measured at the default size by the first frame
    v.session_attached = true;
    arrive(sm::FrameData{frame_});
    backing_.setDevicePixelRatio(kDpr);
    w_.window.window().damage_all();
    paint();
  }

  // A message from the daemon, applied as the event pump's steps apply it.
  void arrive(korvo_client::ServerMessage m) { testing::deliver(w_.view, std::move(m)); }
  // Builds the frames that are due and repaints their damage into the backing image.
  QRegion paint() { return w_.window.repaint_damage(backing_); }

  // A diff of the cell in each of `columns` of each of `rows`, keeping the cursor where it is.
  FrameDiff cell_diff(const std::vector<std::uint16_t>& rows,
                      const std::vector<std::uint16_t>& columns, const char* symbol) const {
    FrameDiff d;
    d.width = frame_.width;
    d.height = frame_.height;
    for (std::uint16_t row : rows) {
      for (std::uint16_t column : columns) {
        korvo_protocol::frame::DiffRun run;
        run.start = std::uint32_t{row} * frame_.width + column;
        run.symbols.assign(1, symbol);
        d.runs.push_back(std::move(run));
      }
    }
    d.cursor = frame_.cursor;
    d.cursor_visible = frame_.cursor_visible;
    return d;
  }

  void advance(korvo_ui::Duration d) {
    f_.clock.advance(d);  // the start-up probes stay due: the window keeps its session
  }
  KorvoView& view() { return *w_.view; }
  korvo_ui::TestWindow& window() { return w_.window; }
  const FrameData& frame() const { return frame_; }
  QSize pane_image_size() const {
    const auto* s = w_.view->core.pane_surface.get();
    return s ? s->image().size() : QSize();
  }

 private:
  testing::ShellFixture f_;
  testing::RootWindow w_{f_, kLogicalSize};
  FrameData frame_;
  QImage backing_{(kLogicalSize * kDpr).toSize(), QImage::Format_ARGB32_Premultiplied};
};

// The rows inside the panes: not their borders, nor the status line.
std::vector<std::uint16_t> text_rows() {
  std::vector<std::uint16_t> rows;
  for (std::uint16_t r = 1; r + 1 < testing::kBenchPaneRows; ++r) {
    rows.push_back(r);
    rows.push_back(static_cast<std::uint16_t>(r + testing::kBenchPaneRows));
  }
  return rows;
}

void report(benchmark::State& state, FourPaneWindow& w, const QRegion& damage) {
  std::int64_t area = 0;
  for (const QRect& r : damage) area += std::int64_t{r.width()} * r.height();
  state.counters["damaged_px"] = static_cast<double>(area);
  state.counters["pane_image_w"] = w.pane_image_size().width();
  state.counters["pane_image_h"] = w.pane_image_size().height();
}

// A plain copy of the whole backing image, from one image to another of the window's size.
class WindowCopy {
 public:
  WindowCopy() {
    from_.fill(Qt::darkGray);
    to_.fill(Qt::black);
  }
  void run() {
    std::memcpy(to_.bits(), from_.constBits(), static_cast<std::size_t>(from_.sizeInBytes()));
    benchmark::DoNotOptimize(to_.constBits());
  }
  // The median of a few copies, in ms.
  double median_ms() {
    std::vector<double> ms;
    for (int i = 0; i < 9; ++i) {
      const auto start = std::chrono::steady_clock::now();
      run();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                       .count());
    }
    std::nth_element(ms.begin(), ms.begin() + 4, ms.end());
    return ms[4];
  }

 private:
  QImage from_{(kLogicalSize * kDpr).toSize(), QImage::Format_ARGB32_Premultiplied};
  QImage to_{(kLogicalSize * kDpr).toSize(), QImage::Format_ARGB32_Premultiplied};
};

void BM_WindowImageCopy(benchmark::State& state) {
  WindowCopy copy;
  for (auto _ : state) copy.run();
}
BENCHMARK(BM_WindowImageCopy)->Unit(benchmark::kMillisecond);

// The loop's time per frame against copies of the window image timed right after it.
void report_copies(benchmark::State& state, std::chrono::steady_clock::time_point start) {
  const double frame_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double copy_ms = WindowCopy().median_ms();
  state.counters["copy_ms"] = copy_ms;
  state.counters["copies"] = frame_ms / copy_ms;
}

void BM_WindowOneChangedRow(benchmark::State& state) {
  FourPaneWindow w(testing::four_pane_screen());
  const std::vector<std::uint16_t> rows = text_rows();
  QRegion damage;
  int tick = 0;
  for (auto _ : state) {
    // Each visit to a row writes the other bracket there, so every diff changes its cell.
    const auto visit = static_cast<std::size_t>(tick++);
    const std::uint16_t row = rows[visit % rows.size()];
    w.arrive(sm::FrameDiff{w.cell_diff({row}, {20}, (visit / rows.size()) & 1 ? "[" : "]")});
    damage = w.paint();
  }
  report(state, w, damage);
}
BENCHMARK(BM_WindowOneChangedRow)->Unit(benchmark::kMicrosecond);

// A frame asked for while nothing changed (a timer, a hover that restyles nothing).
void BM_WindowUnchangedFrame(benchmark::State& state) {
  FourPaneWindow w(testing::four_pane_screen());
  QRegion damage;
  for (auto _ : state) {
    w.window().window().request_frame();
    damage = w.paint();
  }
  report(state, w, damage);
}
BENCHMARK(BM_WindowUnchangedFrame)->Unit(benchmark::kMicrosecond);

// A full-screen program redrawing: one cell of every text row of every pane changes.
void BM_WindowEveryRowChanged(benchmark::State& state) {
  FourPaneWindow w(testing::four_pane_screen());
  const std::vector<std::uint16_t> rows = text_rows();
  const std::vector<std::uint16_t> columns{5, testing::kBenchPaneCols + 5};
  QRegion damage;
  int tick = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.arrive(sm::FrameDiff{w.cell_diff(rows, columns, (++tick & 1) ? "[" : "]")});
    damage = w.paint();
  }
  report_copies(state, start);
  report(state, w, damage);
}
BENCHMARK(BM_WindowEveryRowChanged)->Unit(benchmark::kMillisecond);

// Output that scrolls rewrites every cell: every letter of the screen changes (to the next
// letter and back), so every row is painted whole.
void BM_WindowEveryLetterChanged(benchmark::State& state) {
  FourPaneWindow w(testing::four_pane_screen());
  std::vector<FrameData> screens(2, w.frame());
  for (std::size_t i = 0; i < screens[1].cells.size(); ++i) {
    auto& symbol = screens[1].cells[i].symbol;
    const char c = symbol.size() == 1 ? symbol.data()[0] : 0;
    if (c >= 'a' && c <= 'z') {
      symbol = std::string(1, static_cast<char>('a' + (c - 'a' + 1) % 26));
    }
  }
  QRegion damage;
  int tick = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.arrive(sm::FrameData{screens[++tick & 1]});
    damage = w.paint();
  }
  report_copies(state, start);
  report(state, w, damage);
}
BENCHMARK(BM_WindowEveryLetterChanged)->Unit(benchmark::kMillisecond);

// The first frame of the four panes: a new pane surface with nothing cached, the whole window
// painted.
void BM_WindowFirstFrameOfFourPanes(benchmark::State& state) {
  FourPaneWindow w(testing::four_pane_screen());
  QRegion damage;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    w.view().core.pane_surface = std::make_shared<terminal::PaneSurface>();
    w.window().window().damage_all();
    w.arrive(sm::FrameData{w.frame()});
    damage = w.paint();
  }
  report_copies(state, start);
  report(state, w, damage);
}
BENCHMARK(BM_WindowFirstFrameOfFourPanes)->Unit(benchmark::kMillisecond);

// A typed key on a machine's pane with local echo: from the key event to the repainted damage
// that holds the predicted glyph. The echo of an earlier key confirmed the prompt, so the
// predictor draws; each round starts from that same state.
void BM_WindowTypedKeyWithLocalEcho(benchmark::State& state) {
  FrameData screen = testing::four_pane_screen();
  const std::uint16_t prompt_row = 30;
  for (std::uint16_t c = 1; c + 1 < testing::kBenchPaneCols; ++c) {
    screen.cells[std::size_t{prompt_row} * screen.width + c].symbol = " ";
  }
  screen.cells[std::size_t{prompt_row} * screen.width + 1].symbol = "$";
  screen.cursor = korvo_protocol::frame::Cursor{3, prompt_row};
  FourPaneWindow w(std::move(screen));
  w.view().endpoint = "build-box";
  w.view().current_machine = korvo_client::machines::MachineInfo{};  // predicted: not this machine
  w.window().key("x");
  w.advance(std::chrono::milliseconds(80));  // an echo slow enough to predict over
  FrameDiff echo = w.cell_diff({prompt_row}, {3}, "x");
  echo.cursor = korvo_protocol::frame::Cursor{4, prompt_row};
  w.arrive(sm::FrameDiff{std::move(echo)});
  w.paint();
  const korvo_client::predict::Predictor confirmed = w.view().core.predictor;
  QRegion damage;
  for (auto _ : state) {
    state.PauseTiming();
    w.view().core.predictor = confirmed;
    w.window().window().request_frame();
    w.paint();
    state.ResumeTiming();
    w.window().key("s");
    damage = w.paint();
  }
  if (damage.isEmpty()) state.SkipWithError("the typed key painted nothing");
  report(state, w, damage);
}
BENCHMARK(BM_WindowTypedKeyWithLocalEcho)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
