// korvo/gui/markdown/mermaid_block_test.cpp — a "mermaid" block through the process-wide diagram
// cache over a stand-in renderer: the captioned source while pending or failed, then the framed
// picture at its width, or shrunk to the frame at its proportions, at two interface sizes.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/markdown/render.h"
#include "korvo/gui/mermaid/cache.h"
#include "korvo/gui/mermaid/layout.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::markdown {
namespace {

using namespace std::chrono_literals;

// "wide" and "small" draw red boxes of 2400×600 and 200×100; "hold" waits for release(); any
// other source is a renderer error.
class StandInLayout final : public mermaid::DiagramLayout {
 public:
  // The source text picks the outcome. A "hold" source blocks the calling thread until release()
  // and then ends in an error, so it never gives a picture.
  std::expected<std::string, std::string> layout(std::string_view source,
                                                 const mermaid::DiagramTheme&) override {
    if (source.find("hold") != std::string_view::npos) {
      std::unique_lock lock(mutex_);
      // The condition is tested under the lock before waiting, so a release() that came first is
      // not missed.
      cv_.wait(lock, [this] { return released_; });
      return std::unexpected(std::string("released"));
    }
    if (source.find("wide") != std::string_view::npos) return box(2400, 600);
    if (source.find("small") != std::string_view::npos) return box(200, 100);
    return std::unexpected(std::string("Parse error on line 1"));
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    // Notifies after the lock is gone, so a woken thread can take the mutex at once.
    cv_.notify_all();
  }

 private:
  // The rectangle fills the whole picture with pure red, so a single pixel tells picture from
  // frame.
  static std::string box(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\"><rect width=\"100%\" height=\"100%\" "
           "fill=\"#ff0000\"/></svg>";
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
};

StandInLayout& stand_in() {
  // Runs once per process, so all cases share one layout. The shared_ptr on the heap is never
  // deleted, which keeps the layout alive until the process ends.
  static auto* layout = [] {
    auto shared = std::make_shared<StandInLayout>();
    mermaid::set_diagram_layout(shared);
    return new std::shared_ptr<StandInLayout>(shared);
  }();
  return **layout;
}

// One parsed block in its own window. The window's callback reads `blocks` and `look` through
// `this`, so the object must stay where it was built; `window` is declared last and therefore
// destroyed before them.
struct Block {
  std::vector<MdBlock> blocks;
  MarkdownLook look;
  korvo_ui::TestWindow window{QSizeF(600, 1200)};
  Block(std::string_view text, float ui_size)
      : blocks(parse_markdown(text, false)),
        look{style::default_theme(), text_sizes(ui_size), "DejaVu Sans", "DejaVu Sans Mono", 8} {
    window.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().w_full().child(
          render_cached(blocks.at(0), look, SelectionHandle{nullptr, nullptr, 0}));
    });
  }
  // Reads back the texts that were drawn, from the debug tree the window writes as one JSON object
  // per line. The path must be set before the draw. A file that cannot be opened gives an empty
  // set, so checks for an expected text fail.
  std::set<std::string> texts() {
    QTemporaryDir dir;
    const QString path = dir.filePath("tree.jsonl");
    window.window().set_debug_tree_path(path.toStdString());
    window.draw();
    QFile f(path);
    std::set<std::string> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      for (const auto& e : QJsonDocument::fromJson(line).object()["elements"].toArray())
        if (e.toObject().contains("text")) out.insert(e.toObject()["text"].toString().toStdString());
    }
    return out;
  }
  // Draws until the diagram settled (the repaint counter moved), 10 s at most by the clock.
  void draw_until_settled() {
    // Read before the first draw: a diagram that settles during that draw would otherwise go
    // unnoticed and the loop would wait for the full time.
    const std::uint64_t before = mermaid::repaint_counter();
    window.draw();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (mermaid::repaint_counter() == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(2ms);
    }
    // The first draw may have shown only the source, so the settled state needs another. After a
    // timeout this draws all the same and leaves the failure to the caller's checks.
    window.draw();
  }
};

TEST(MermaidBlock, PendingAndFailedShowTheCaptionedSourceReadyTheFramedPicture) {
  StandInLayout& layout = stand_in();
  for (const float ui_size : {13.0f, 20.0f}) {
    SCOPED_TRACE(ui_size);
    // The frame's padding is 0.75 rem, read from a throwaway window and not derived from
    // `ui_size`; a rem of 16 would give 12.
    const float pad = 0.75f * korvo_ui::TestWindow(QSizeF(10, 10)).window().rem_size();
    {
      SCOPED_TRACE("pending");
      Block b("```mermaid\ngraph hold\n```\n", ui_size);
      const auto texts = b.texts();
      EXPECT_TRUE(texts.count("mermaid"));
      EXPECT_TRUE(texts.count("graph hold"));
      // No bounds under this name means the frame was not drawn.
      EXPECT_FALSE(b.window.bounds("korvo-md-mermaid-0"));
      layout.release();  // the worker it held serves the rest
    }
    {
      SCOPED_TRACE("failed");
      Block b("```mermaid\ngraph broken\n```\n", ui_size);
      b.draw_until_settled();
      EXPECT_TRUE(b.texts().count("mermaid"));
      EXPECT_FALSE(b.window.bounds("korvo-md-mermaid-0"));
    }
    // `pixels` is the size of the cached image, `shown_w` and `shown_h` the size on screen. With a
    // padding of 12, the wide picture shows at 576×144 in a frame 168 high; the small one fits and
    // keeps 200×100.
    const struct {
      const char* name;
      const char* text;
      QSize pixels;
      double shown_w, shown_h;
    } kReady[] = {
        // 2400×600 at 1.25; shown at the frame's inner width, a quarter as high.
        {"wide", "```mermaid\ngraph wide\n```\n", {3000, 750}, 600 - 2 * pad, (600 - 2 * pad) / 4},
        {"small", "```mermaid\ngraph small\n```\n", {400, 200}, 200, 100},
    };
    for (const auto& c : kReady) {
      SCOPED_TRACE(c.name);
      Block b(c.text, ui_size);
      b.draw_until_settled();
      const auto frame = b.window.bounds("korvo-md-mermaid-0");
      // The frame is dereferenced below, so a missing one must end the test.
      ASSERT_TRUE(frame.has_value());
      EXPECT_NEAR(frame->width(), 600, 0.5);
      EXPECT_NEAR(frame->height(), c.shown_h + 2 * pad, 0.5);
      // Asks with the block's own source, theme and body size. The state must be Ready before
      // `diagram` is read.
      const mermaid::CacheAnswer answer =
          mermaid::cached_render(b.blocks[0].node.value, b.look.theme, b.look.sizes.body);
      ASSERT_EQ(answer.state, mermaid::DiagramState::Ready);
      EXPECT_EQ(answer.diagram->image.size(), c.pixels);
      // Centred: the picture's red fills the middle of the frame; the frame's own fill is at its
      // padded edge.
      const QImage shot = b.window.render_image(1.0, Qt::black);
      // The shot is taken at scale 1, so window coordinates serve as pixel coordinates.
      const QPoint middle(static_cast<int>(frame->center().x()), static_cast<int>(frame->center().y()));
      EXPECT_EQ(shot.pixelColor(middle), QColor(255, 0, 0));
      // Half the padding in from the left lies outside the picture even when it fills the inner
      // width.
      const QColor edge = shot.pixelColor(static_cast<int>(frame->left() + pad / 2),
                                          static_cast<int>(frame->center().y()));
      const style::Rgba dim = b.look.theme.panel_dim;
      // The tolerance of 0.02 is about five steps of an 8-bit channel.
      EXPECT_NEAR(edge.redF(), dim.r, 0.02);
      EXPECT_NEAR(edge.blueF(), dim.b, 0.02);
      // Only the small picture leaves room beside it. Four pixels left of its edge the frame's
      // fill must show, which proves it was not stretched; with the centre at 300 that is pixel
      // 196.
      if (c.shown_w < 300) {
        const QColor beside = shot.pixelColor(static_cast<int>(frame->center().x() - c.shown_w / 2 - 4),
                                              static_cast<int>(frame->center().y()));
        EXPECT_NEAR(beside.redF(), dim.r, 0.02);
      }
    }
  }
}

}  // namespace
}  // namespace korvo::gui::markdown
