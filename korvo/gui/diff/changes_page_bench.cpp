// The cost of one warm frame of the Changes page (upkeep, build, layout and paint) while nothing
// changes: a tree of 500 changed files beside a split diff of 4,000 lines that shows 60 rows.
// The display list must not be built in these frames; the counter says how often it was. Arg 1
// is the same page with one file, so the difference is what the file list costs.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>

#include "korvo/gui/diff/changes_page.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

constexpr float kPageWidth = 1400;
constexpr std::size_t kVisibleRows = 60;

diff_model::DiffState review_state(int file_count) {
  using namespace diff::testing;
  std::vector<ChangedFile> files;
  for (int i = 0; i < file_count; ++i) {
    files.push_back(listed(Layer::Worktree, "src/module" + std::to_string(i % 25) + "/part" +
                                                std::to_string(i % 4) + "/file" +
                                                std::to_string(i) + ".rs"));
  }
  Hunk h;
  h.header = "@@ -1,4000 +1,4000 @@";
  for (std::uint32_t n = 1; n <= 4000; ++n) {
    DiffLine l;
    l.text = "    let value = compute(" + std::to_string(n) + ", \"text\"); // note";
    l.kind = n % 7 == 0 ? LineKind::Deletion : n % 5 == 0 ? LineKind::Addition : LineKind::Context;
    if (l.kind != LineKind::Addition) l.old_line = n;
    if (l.kind != LineKind::Deletion) l.new_line = n;
    h.lines.push_back(std::move(l));
  }
  DiffState s = state_with(std::move(files), {h});
  s.display = diff_model::FileDisplay::Tree;
  s.layout = DiffLayout::Split;
  s.cursor = 2000;
  s.scroll_to_cursor = true;
  return s;
}

void BM_WarmChangesPageFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow root(f, QSizeF(1600, 1000));
  KorvoView& v = *root.view;
  v.pages.get<diff::ChangesView>().diff = review_state(static_cast<int>(state.range(0)));
  korvo_ui::TestWindow page(f.ui(), QSizeF(kPageWidth, 1200));
  page.set_root_render([&](korvo_ui::Window& w) {
    return diff::render_diff(v, w, static_cast<float>(w.size().width()));
  });
  // A height at which the body's list shows 60 rows.
  page.draw();
  page.draw();
  const auto& rows = v.pages.get<diff::ChangesView>().rows.state();
  const float row_height = rows.last_viewport_height /
                           static_cast<float>(rows.visible.second - rows.visible.first);
  page.window().resize(
      QSizeF(kPageWidth, 1200 + (kVisibleRows * row_height - rows.last_viewport_height)));
  page.draw();
  QImage image(static_cast<int>(kPageWidth), static_cast<int>(page.window().size().height()),
               QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  korvo_ui::Window& window = page.window();
  window.draw(&painter);
  const auto builds_before = v.pages.get<diff::ChangesView>().diff.display_generation;
  for (auto _ : state) {
    window.request_frame();
    window.draw(&painter);
    benchmark::DoNotOptimize(image.constBits());
  }
  const auto [first, last] = v.pages.get<diff::ChangesView>().rows.visible_range();
  state.counters["visible_rows"] = static_cast<double>(last - first);
  state.counters["display_builds"] =
      static_cast<double>(v.pages.get<diff::ChangesView>().diff.display_generation - builds_before);
}
BENCHMARK(BM_WarmChangesPageFrame)->Arg(500)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
