// korvo/gui/history/commit_view_bench.cpp — the commit view's costs for a commit of 4,000 lines
// (four Rust files of 1,000): its rows with their syntax colouring as a newly read commit builds
// them, the rows again after a fold, and a scrolling frame of the commit view's list over them.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>

#include "korvo/gui/highlight/diff_highlight.h"
#include "korvo/gui/history/commit_rows.h"
#include "korvo/gui/history/commit_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::history {
namespace {

constexpr float kWidth = 600, kHeight = 900;

korvo_client::commit::CommitView big_commit() {
  korvo_client::commit::CommitView view;
  view.hash = "0123456789abcdef0123456789abcdef01234567";
  view.message = "Rework the reader\n\nA commit of four thousand lines.";
  for (int f = 0; f < 4; ++f) {
    auto& file = view.files.emplace_back();
    file.path = file.old_path = "src/part" + std::to_string(f) + ".rs";
    for (int h = 0; h < 10; ++h) {
      auto& hunk = file.hunks.emplace_back();
      hunk.header = "@@ -" + std::to_string(h * 100 + 1) + ",100 +1,100 @@ fn part()";
      for (std::uint32_t n = 1; n <= 100; ++n) {
        korvo_client::commit::CommitLine line;
        line.text = "\tlet value = compute(" + std::to_string(n) + ", \"text\"); // note";
        line.kind = n % 7 == 0   ? korvo_client::commit::LineKind::Removed
                    : n % 5 == 0 ? korvo_client::commit::LineKind::Added
                                 : korvo_client::commit::LineKind::Context;
        if (line.kind != korvo_client::commit::LineKind::Added) line.old_line = n;
        if (line.kind != korvo_client::commit::LineKind::Removed) line.new_line = n;
        file.additions += line.kind == korvo_client::commit::LineKind::Added;
        file.deletions += line.kind == korvo_client::commit::LineKind::Removed;
        hunk.lines.push_back(std::move(line));
      }
    }
  }
  return view;
}

// A newly read commit: each file's colours, then the rows.
void BM_CommitRowsColoured(benchmark::State& state) {
  const auto view = big_commit();
  const highlight::DiffHighlighter highlighter;
  for (auto _ : state) {
    const CommitColours colours = commit_colours(view, highlighter);
    benchmark::DoNotOptimize(commit_rows(view, {}, colours).size());
  }
}
BENCHMARK(BM_CommitRowsColoured)->Unit(benchmark::kMillisecond);

// A fold: the rows again from the stored record and colours.
void BM_CommitRowsFold(benchmark::State& state) {
  const auto view = big_commit();
  const CommitColours colours = commit_colours(view, highlight::DiffHighlighter{});
  const std::set<std::size_t> folded{1};
  for (auto _ : state) benchmark::DoNotOptimize(commit_rows(view, folded, colours).size());
}
BENCHMARK(BM_CommitRowsFold)->Unit(benchmark::kMillisecond);

// One frame of the list while it scrolls by 40 px: the rows near the viewport built, laid out
// and painted.
void BM_CommitViewScrollFrame(benchmark::State& state) {
  const style::Theme theme = style::default_theme();
  LoadedCommit loaded{big_commit(), {}, {}};
  loaded.colours = commit_colours(loaded.view, highlight::DiffHighlighter{});
  loaded.rows = commit_rows(loaded.view, {}, loaded.colours);
  const std::set<std::size_t> folded;
  const CommitViewInputs in{loaded, folded, std::nullopt, {theme, 13, "DejaVu Sans Mono"}, {}};
  korvo_ui::ListState rows(loaded.rows.size(), 600);
  korvo_ui::TestWindow t(QSizeF(kWidth, kHeight));
  t.set_root_render([&](korvo_ui::Window&) {
    return korvo_ui::div().size_full().child(
        korvo_ui::list(rows, [&](std::size_t i, korvo_ui::Window&) {
          return render_commit_row(in, i);
        }).size_full());
  });
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&image);
    t.window().draw(&p);
  }
  for (auto _ : state) {
    if (rows.scroll_top().item + 200 > loaded.rows.size()) rows.scroll_to_item(0);
    rows.scroll_by(40);
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_CommitViewScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::history
