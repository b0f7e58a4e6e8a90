// korvo/gui/session_view/session_view_bench.cpp — the session page's two costs that grow with a
// session: cutting a transcript read to the cap into rows, and a warm frame of a long
// conversation, of which only the rows near the viewport are built.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "korvo/gui/session_view/session_page.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/transcript_rows.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::session_view {
namespace {

using korvo_index::transcript::SessionTranscript;
using korvo_index::transcript::TranscriptEntry;

// Messages of paragraphs with blank lines and a fenced block, alternating with tool calls, until
// `bytes` of text.
std::vector<Item> generated(std::size_t bytes) {
  std::string paragraph(400, 'w');
  paragraph += "\n\n";
  std::string message;
  for (int i = 0; i < 30; ++i) message += paragraph;
  message += "```\ncode\n\nmore code\n```\n";
  std::vector<Item> items;
  std::size_t total = 0;
  for (std::size_t i = 0; total < bytes; ++i) {
    if (i % 3 == 2) {
      items.push_back(Item{TranscriptEntry::Tool{"Bash", "ls -la", "out\n", false, 0}});
    } else {
      items.push_back(Item{TranscriptEntry::Assistant{message, 0}});
      total += message.size();
    }
  }
  return items;
}

void BM_TranscriptRowsAtTheCap(benchmark::State& state) {
  const auto items = generated(kMaxReadBytes);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto cut = transcript_rows(items, items.size());
    rows = cut.size();
    benchmark::DoNotOptimize(cut.data());
  }
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["rows"] = static_cast<double>(rows);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kMaxReadBytes));
}
BENCHMARK(BM_TranscriptRowsAtTheCap)->Unit(benchmark::kMillisecond);

void BM_WarmFrameOfFiveThousandRows(benchmark::State& state) {
  SessionView view;
  view.session = korvo_index::IndexedSession{};
  view.session->title = "A long session";
  std::vector<Item> items;
  for (int i = 0; i < 5000; ++i) {
    items.push_back(i % 2 ? Item{TranscriptEntry::User{"question " + std::to_string(i), 0}}
                          : Item{TranscriptEntry::Tool{"Read", "file.cpp", "text", false, 0}});
  }
  view.reset_list(SessionTranscript{std::move(items), false});
  session_page::PageInputs inputs;
  inputs.theme = style::default_theme();
  korvo_ui::TestWindow window(QSizeF(1000, 800));
  window.set_root_render([&](korvo_ui::Window&) { return session_page::render(view, inputs); });
  window.draw();
  for (auto _ : state) {
    window.draw();
  }
  state.counters["built_rows"] = static_cast<double>(view.list.rendered_items().size());
}
BENCHMARK(BM_WarmFrameOfFiveThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::session_view
