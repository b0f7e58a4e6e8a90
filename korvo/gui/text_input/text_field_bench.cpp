// korvo/gui/text_input/text_field_bench.cpp — render plus paint of a 1 MiB multi-line field of
// 20,000 lines in an 800 × 600 scrolling window: cold (nothing shaped yet, with the bytes the
// field then holds), unchanged, one typed character in the middle of the text and one on
// screen, a page of scrolling and a paste of 100 KB. Qt's QPlainTextEdit, given the same text
// and painted into the same image, runs beside it as the yardstick. As the Files editor draws
// it (highlight spans, current-line band, gutter with line numbers and change marks against the
// loaded text): a 6,000-line Markdown file and a 1 MiB C file, unchanged and typed into.
#include "korvo/gui/text_input/field_render.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/harness.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtWidgets/QPlainTextEdit>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace korvo::gui::text_input {
namespace {

constexpr int kLines = 20000;
constexpr double kPage = 600;

std::string numbered_lines(int count, std::size_t line_bytes) {
  std::string t;
  t.reserve(static_cast<std::size_t>(count) * line_bytes);
  for (int i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i) + ": the quick brown fox jumps over the dog";
    line.resize(line_bytes - 1, '.');
    t += line;
    t += '\n';
  }
  return t;
}

// 52 bytes a line with its break: 20,000 lines make 1 MiB.
const std::string& document() {
  static const std::string text = numbered_lines(kLines, 52);
  return text;
}

// 6,000 lines of headings, lists, emphasis, links and fenced code; the last line has no break,
// so the text stays within the highlighter's line limit.
const std::string& markdown_document() {
  static const std::string text = [] {
    std::string t;
    // Seven kinds of line, then five of prose, in turn; the numbers keep the lines apart.
    const char* const kLines[] = {
        "## Section ",
        "Some *emphasis*, some **bold** and a [link](https://example.com/",
        "- a list item with `code` in it",
        "- [ ] a task",
        "```c",
        "int f(int x) { return x * 2; } // twice",
        "```",
    };
    constexpr const char* kProse = "A plain paragraph line of prose, long enough to look like one.";
    for (int i = 0; i < 6000; ++i) {
      const int kind = i % 12;
      t += kind < 7 ? kLines[kind] : kProse;
      if (kind == 0) t += std::to_string(i);
      if (kind == 1) t += std::to_string(i) + ").";
      if (i < 5999) t += '\n';
    }
    return t;
  }();
  return text;
}

// 1 MiB of C functions (past the highlighter's size limit: plain, with the gutter on).
const std::string& c_document() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; t.size() < 1024 * 1024; ++i) {
      const std::string n = std::to_string(i);
      t += "/* step " + n + " */\nstatic int step_" + n + "(int value) {\n  if (value > " + n +
           ") return value - 1;\n  return value + " + n + ";\n}\n\n";
    }
    t.resize(1024 * 1024);
    return t;
  }();
  return text;
}

// About 100 KB of 2,000 lines.
const std::string& clipboard() {
  static const std::string text = numbered_lines(2000, 50);
  return text;
}

std::size_t heap_in_use() { return mallinfo2().uordblks; }

struct Scene {
  korvo_ui::TestWindow window{QSizeF(800, kPage)};
  korvo_ui::ScrollHandle scroll;
  QImage image{800, static_cast<int>(kPage), QImage::Format_ARGB32_Premultiplied};
  Instant now = std::chrono::steady_clock::now();
  std::optional<korvo_ui::Entity<TextInput>> field_;

  // The window comes first, so that the cold case can count what the field adds to it.
  // With a path, the field is drawn as the Files editor draws it: highlighted, with the band
  // and the gutter marking changes against the text it opened with.
  explicit Scene(bool open_field = true, const std::string& text = document(),
                 std::optional<std::string> path = std::nullopt)
      : text_(text), path_(std::move(path)) {
    if (open_field) open();
  }
  void open() {
    field_.emplace(korvo_ui::Entity<TextInput>::create(window.app(), text_, std::string(),
                                                       FieldFont{"DejaVu Sans", {}, {}, 400, false},
                                                       true, korvo_ui::TextStyle{}, 13.0f));
    field()->theme = style::default_theme();
    if (path_) {
      field()->path = path_;
      field()->diff_base = text_;
      field()->diff_base_revision = 1;
      field()->show_changes = true;
      field()->show_current_line = true;
      field()->code_mode = true;
    }
    window.set_root_render([this](korvo_ui::Window& w) {
      // As in an editor: the field scrolls inside a viewport at the window's size.
      return korvo_ui::div()
          .id("editor")
          .size_full()
          .overflow_y_scroll()
          .track_scroll(scroll)
          .child(render_text_input(field(), w));
    });
  }
  korvo_ui::Entity<TextInput>& field() { return *field_; }
  const std::string& text_;
  std::optional<std::string> path_;
  void frame() {
    QPainter p(&image);
    window.window().draw(&p);
  }
  // Types "x" at `at`, or takes it away again when it is there, so the line keeps its length.
  void type_or_erase_at(std::size_t at) {
    SharedText& text = *field()->shared_text;
    if (text.text()[at] == 'x') {
      text.replace_range(at, at + 1, "", true, now);
    } else {
      text.replace_range(at, at, "x", true, now);
    }
  }
};

void BM_TextFieldCold(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(false);
    const std::size_t before = heap_in_use();
    state.ResumeTiming();
    scene->open();
    scene->frame();
    scene->frame();  // the first frame records the width; the second wraps at it
    state.PauseTiming();
    bytes = heap_in_use() - before;
    scene.reset();
    state.ResumeTiming();
  }
  // What the field and its frame hold, per byte of the text (the field's own copy of it
  // included).
  state.counters["bytes_per_text_byte"] =
      static_cast<double>(bytes) / static_cast<double>(document().size());
}
BENCHMARK(BM_TextFieldCold)->Unit(benchmark::kMillisecond);

void BM_TextFieldUnchanged(benchmark::State& state) {
  Scene scene;
  scene.frame();
  scene.frame();
  for (auto _ : state) scene.frame();
}
BENCHMARK(BM_TextFieldUnchanged)->Unit(benchmark::kMillisecond);

// Typing far from the view (line 10,000) and on it (line 10).
void BM_TextFieldTypedCharacter(benchmark::State& state) {
  Scene scene;
  scene.frame();
  scene.frame();
  const std::size_t at = state.range(0) == 0 ? document().size() / 2 : 10 * 52 + 20;
  const RowCache& cache = *scene.field()->layout->row_cache;
  const auto shaped_before = cache.shape_count();
  for (auto _ : state) {
    scene.type_or_erase_at(at);
    scene.frame();
  }
  // Rows shaped per typed character: at most the edited one, whose two texts take turns (so the
  // row cache soon holds both), and nothing else.
  state.counters["rows_shaped"] = benchmark::Counter(
      static_cast<double>(cache.shape_count() - shaped_before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextFieldTypedCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextFieldScrollPage(benchmark::State& state) {
  Scene scene;
  scene.frame();
  scene.frame();
  double y = 0;
  for (auto _ : state) {
    y += kPage;
    if (y > scene.scroll.max_offset().y()) y = 0;
    scene.scroll.set_offset(QPointF(0, y));
    scene.frame();
  }
}
BENCHMARK(BM_TextFieldScrollPage)->Unit(benchmark::kMillisecond);

void BM_TextFieldPaste(benchmark::State& state) {
  Scene scene;
  scene.frame();
  scene.frame();
  const std::size_t at = 10 * 52;
  for (auto _ : state) {
    scene.field()->shared_text->replace_range(at, at, clipboard(), true, scene.now);
    scene.frame();
    state.PauseTiming();
    scene.field()->shared_text->undo();
    scene.frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TextFieldPaste)->Unit(benchmark::kMillisecond);

// The Files editor's drawing: 0 the Markdown file, 1 the C file; unchanged, and one character
// typed (and taken away again) in the middle of the view.
std::unique_ptr<Scene> editor_scene(int which) {
  return which == 0 ? std::make_unique<Scene>(true, markdown_document(), "notes.md")
                    : std::make_unique<Scene>(true, c_document(), "main.c");
}

void BM_EditorUnchanged(benchmark::State& state) {
  auto scene = editor_scene(static_cast<int>(state.range(0)));
  scene->frame();
  scene->frame();
  for (auto _ : state) scene->frame();
}
BENCHMARK(BM_EditorUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EditorTypedCharacter(benchmark::State& state) {
  auto scene = editor_scene(static_cast<int>(state.range(0)));
  scene->frame();
  scene->frame();
  const std::size_t at = scene->text_.find('\n', 10 * 40) + 3;
  for (auto _ : state) {
    scene->type_or_erase_at(at);
    scene->frame();
  }
}
BENCHMARK(BM_EditorTypedCharacter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick: Qt's plain text editor with the same text, font and size.
struct StockEditor {
  QPlainTextEdit edit;
  QImage image{800, static_cast<int>(kPage), QImage::Format_ARGB32_Premultiplied};
  StockEditor() {
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    edit.setFont(font);
    edit.resize(800, static_cast<int>(kPage));
    edit.setPlainText(QString::fromStdString(document()));
  }
  void frame() { edit.render(&image); }
};

void BM_StockEditorCold(benchmark::State& state) {
  for (auto _ : state) {
    auto editor = std::make_unique<StockEditor>();
    editor->frame();
    state.PauseTiming();
    editor.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StockEditorCold)->Unit(benchmark::kMillisecond);

void BM_StockEditorUnchanged(benchmark::State& state) {
  StockEditor editor;
  editor.frame();
  for (auto _ : state) editor.frame();
}
BENCHMARK(BM_StockEditorUnchanged)->Unit(benchmark::kMillisecond);

void BM_StockEditorTypedCharacter(benchmark::State& state) {
  StockEditor editor;
  editor.frame();
  QTextCursor cursor(editor.edit.document());
  const int at = static_cast<int>(document().size() / 2);
  bool typed = false;
  for (auto _ : state) {
    cursor.setPosition(at);
    if (typed) {
      cursor.deleteChar();
    } else {
      cursor.insertText("x");
    }
    typed = !typed;
    editor.frame();
  }
}
BENCHMARK(BM_StockEditorTypedCharacter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::text_input
