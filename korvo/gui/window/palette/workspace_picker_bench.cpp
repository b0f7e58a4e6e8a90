// The cost of one warm frame of a main window (build, layout and paint) with the Open Workspace
// dialog over it, showing a folder of N sub-folders: the list builds only the rows in view, so a
// folder of 10,000 should cost about what a folder of 10 does.
#include <benchmark/benchmark.h>

#include <string>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/root/root_services.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

void BM_WorkspacePickerFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1240, 780));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_folder_picker(v, cx); });
  text_input::FolderPicker& picker = *w.view->folder_picker;
  picker.path = "/srv/big";
  picker.raw_entries.clear();
  for (int i = 0; i < state.range(0); ++i) {
    const std::string name = "folder-" + std::to_string(i);
    picker.raw_entries.push_back({name, "/srv/big/" + name});
  }
  picker.listing_pending = false;
  picker.rebuild_entries();
  picker.entry_index = 5;
  QImage image(1240, 780, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  korvo_ui::Window& window = w.window.window();
  window.draw(&painter);
  for (auto _ : state) {
    window.request_frame();
    window.draw(&painter);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_WorkspacePickerFrame)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
