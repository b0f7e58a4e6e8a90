// korvo-mermaid-tool — one Mermaid file drawn by the program's own renderer (the hidden web page)
// and rasteriser: writes the picture and the SVG it was drawn from, and prints the logical size,
// the scale and the pixel size. Exit 1 when the diagram does not draw (the reason on stderr).
//   QTWEBENGINE_DISABLE_SANDBOX=1 korvo-mermaid-tool flow.mmd --png flow.png --svg flow.svg
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "korvo/gui/mermaid/layout.h"
#include "korvo/gui/mermaid/palette.h"
#include "korvo/gui/mermaid/render_to_image.h"
#include "korvo/gui/mermaid/web/page_layout.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/internal/tsan_handoff.h"

namespace {

struct Args {
  std::string file, png, svg;
};

bool parse(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--png" && i + 1 < argc) args.png = argv[++i];
    else if (a == "--svg" && i + 1 < argc) args.svg = argv[++i];
    else if (args.file.empty() && !a.starts_with("--")) args.file = a;
    else return false;
  }
  return !args.file.empty();
}

// The work of the tool, on a worker as in the program; returns the exit code.
int draw(const Args& args, korvo::gui::mermaid::DiagramLayout& layout) {
  namespace mm = korvo::gui::mermaid;
  std::ifstream in(args.file, std::ios::binary);
  if (!in) {
    fmt::print(stderr, "cannot read {}\n", args.file);
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  const mm::DiagramTheme theme = mm::diagram_theme(korvo::gui::style::default_theme(), 14);
  auto svg = layout.layout(source.str(), theme);
  if (!svg) {
    fmt::print(stderr, "mermaid diagram did not draw: {}\n", svg.error());
    return 1;
  }
  std::optional<std::string> checked = mm::checked_svg(std::move(*svg));
  if (!checked) {
    fmt::print(stderr, "the SVG is refused (too large or holds a foreignObject)\n");
    return 1;
  }
  if (!args.svg.empty()) std::ofstream(args.svg, std::ios::binary) << *checked;
  std::optional<mm::RenderedDiagram> drawn = mm::rasterize_diagram(*checked);
  if (!drawn) {
    fmt::print(stderr, "the SVG does not draw\n");
    return 1;
  }
  if (!args.png.empty() && !drawn->image.save(QString::fromStdString(args.png), "PNG")) {
    fmt::print(stderr, "cannot write {}\n", args.png);
    return 1;
  }
  const double scale = std::min({2.0, 3000 / drawn->width, 3000 / drawn->height});
  fmt::print("logical {}x{} scale {} pixels {}x{}\n", drawn->width, drawn->height, scale,
             drawn->image.width(), drawn->image.height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse(argc, argv, args)) {
    fmt::print(stderr, "usage: korvo-mermaid-tool FILE [--png OUT] [--svg OUT2]\n");
    return 2;
  }
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  auto layout = korvo::gui::mermaid::install_page_layout();
  int code = 1;
  std::jthread worker([&] {
    code = draw(args, *layout);
    QMetaObject::invokeMethod(
        &app, korvo_ui::internal::HandedOffCall([] { QCoreApplication::quit(); }),
        Qt::QueuedConnection);
  });
  app.exec();
  worker.join();  // the worker's code is read once it has ended
  return code;
}
