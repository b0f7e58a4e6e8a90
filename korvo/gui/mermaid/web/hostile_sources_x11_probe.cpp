// korvo/gui/mermaid/web/hostile_sources_x11_probe.cpp — the real diagram page given hostile
// sources: links, node images, url() fills, HTML labels and an %%{init}%% asking for the loose
// level with a click that calls fetch. No request reaches a local HTTP server, from the page or
// from the rasteriser, and the SVG carries no handler, script or javascript: link. A page that
// does not answer fails its diagram within the wait and the next one draws. Run under xvfb-run
// with QTWEBENGINE_DISABLE_SANDBOX=1 (the CMake test does both).
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include "korvo/gui/mermaid/layout.h"
#include "korvo/gui/mermaid/palette.h"
#include "korvo/gui/mermaid/render_to_image.h"
#include "korvo/gui/mermaid/web/page_layout.h"
#include "korvo/gui/style/theme.h"
#include "testing/capture_http_server.h"

namespace korvo::gui::mermaid {
namespace {

using namespace std::chrono_literals;
using Answer = std::expected<std::string, std::string>;

DiagramLayout& page() {
  static std::shared_ptr<DiagramLayout> layout = install_page_layout();
  return *layout;
}

// Lays `source` out on a worker while this (the UI) thread runs its events, as in the program.
Answer lay_out(const std::string& source, std::chrono::seconds limit = 30s) {
  const DiagramTheme theme = diagram_theme(style::default_theme(), 14);
  auto future = std::async(std::launch::async, [&] { return page().layout(source, theme); });
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (future.wait_for(0ms) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return future.get();
}

TEST(HostileDiagramSources, NoRequestLeavesThePageAndTheSvgCarriesNoScript) {
  korvo_testing::CaptureHttpServer server;
  const auto at = [&](const char* path) { return server.url(path); };
  const std::string kSources[] = {
      "flowchart LR\n  A-->B\n  click A href \"" + at("/href") + "\" \"tip\"\n",
      "flowchart LR\n  A@{ img: \"" + at("/node-image") + "\", label: \"pic\", pos: \"t\", h: 60 }\n",
      "flowchart LR\n  A-->B\n  style A fill:url(" + at("/fill") + ")\n",
      "flowchart LR\n  A[\"<img src='" + at("/label") + "'> <b onmouseover=alert(1)>x</b>\"]-->B\n",
      "%%{init: {\"securityLevel\": \"loose\", \"htmlLabels\": true}}%%\nflowchart LR\n  A-->B\n"
      "  click A call fetch(\"" + at("/call") + "\")\n",
      "flowchart LR\n  A[\"<a href='javascript:alert(1)'>go</a>\"]-->B[\"<script>fetch('" +
          at("/script") + "')</script>\"]\n",
  };
  const std::regex handler(R"(\son[a-z]+\s*=)", std::regex::icase);
  int drawn = 0;
  for (const std::string& source : kSources) {
    SCOPED_TRACE(source);
    const Answer svg = lay_out(source);
    if (!svg) continue;  // refusing the diagram is fine too
    EXPECT_FALSE(std::regex_search(*svg, handler));
    EXPECT_EQ(svg->find("<script"), std::string::npos);
    EXPECT_EQ(svg->find("javascript:"), std::string::npos);
    if (const auto checked = checked_svg(*svg)) {
      if (rasterize_diagram(*checked)) ++drawn;
    }
  }
  EXPECT_GT(drawn, 0);
  EXPECT_FALSE(server.wait_requests(1, 1500ms));
  for (const auto& r : server.requests()) ADD_FAILURE() << "request for " << r.target;
}

TEST(HostileDiagramSources, APageThatDoesNotAnswerFailsInTheWaitAndTheNextDraws) {
  ASSERT_TRUE(lay_out("flowchart LR\n  A-->B\n").has_value());  // the page is up
  // The UI thread does not run for longer than the wait: the page's answer cannot arrive.
  const DiagramTheme theme = diagram_theme(style::default_theme(), 14);
  const auto start = std::chrono::steady_clock::now();
  auto stuck = std::async(std::launch::async, [&] { return page().layout("flowchart LR\n  C-->D\n", theme); });
  ASSERT_EQ(stuck.wait_for(kPageAnswerWait + 3s), std::future_status::ready);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(stuck.get().has_value());
  EXPECT_GE(waited, kPageAnswerWait - 100ms);
  EXPECT_LE(waited, kPageAnswerWait + 3s);
  EXPECT_TRUE(lay_out("flowchart LR\n  E-->F\n").has_value());
}

}  // namespace
}  // namespace korvo::gui::mermaid

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
