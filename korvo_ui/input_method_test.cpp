// korvo_ui/input_method_test.cpp — platform text entry: typed text that no key handler took,
// key listeners ahead of the bindings, input-method commits and compositions, and the answers to
// the input method's queries, all through a recording input handler.
#include "korvo_ui/harness.h"
#include "korvo_ui/input_handler.h"
#include "korvo_ui/window_host.h"

#include <gtest/gtest.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QInputMethodEvent>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvo_ui {
namespace {

struct Shout {
  static constexpr std::string_view kName = "test::Shout";
};

// A one-line field over a QString (UTF-16, as the platform counts), recording what it was told.
class FakeField final : public InputHandler {
 public:
  QString text;
  Utf16Range sel;
  bool reversed = false;
  std::optional<Utf16Range> marked;
  InputHints field_hints;
  std::vector<std::string> calls;

  RangeText range_text(Utf16Range r) override {
    auto n = static_cast<std::size_t>(text.size());
    Utf16Range c{std::min(r.start, n), std::min(std::max(r.start, r.end), n)};
    QString part = text.mid(static_cast<qsizetype>(c.start), static_cast<qsizetype>(c.length()));
    if (field_hints.hidden_text) part.fill('*');
    return {part.toStdString(), c};
  }
  std::size_t text_length() override { return static_cast<std::size_t>(text.size()); }
  Selection selection() override { return {sel, reversed}; }
  std::optional<Utf16Range> composition() override { return marked; }
  void commit(std::optional<Utf16Range> r, std::string_view t) override {
    calls.push_back("commit " + describe(r) + " " + std::string(t));
    Utf16Range at = replace(r, t);
    marked.reset();
    sel = {at.end, at.end};
  }
  void compose(std::optional<Utf16Range> r, std::string_view t,
               std::optional<Utf16Range> selected) override {
    calls.push_back("compose " + describe(r) + " " + std::string(t) + " " + describe(selected));
    Utf16Range at = replace(r, t);
    marked = at.length() ? std::optional(at) : std::nullopt;
    sel = selected ? Utf16Range{at.start + selected->start, at.start + selected->end}
                   : Utf16Range{at.end, at.end};
  }
  void end_composition() override { marked.reset(); }
  std::optional<QRectF> caret_rect(Utf16Range r, QRectF b) override {
    return QRectF(b.x() + 7.0 * static_cast<double>(r.start), b.y(), 1.5, 14);
  }
  std::optional<std::size_t> index_at_point(QPointF) override { return std::nullopt; }
  InputHints hints() override { return field_hints; }

 private:
  static std::string describe(std::optional<Utf16Range> r) {
    return r ? std::to_string(r->start) + ".." + std::to_string(r->end) : "-";
  }
  Utf16Range replace(std::optional<Utf16Range> r, std::string_view t) {
    Utf16Range at = r.value_or(sel);
    QString in = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    text.replace(static_cast<qsizetype>(at.start), static_cast<qsizetype>(at.length()), in);
    return {at.start, at.start + static_cast<std::size_t>(in.size())};
  }
};

// A window whose one focused element is `field`, with a key listener that takes "enter" and a
// first listener that takes "ctrl-e", and a binding of Ctrl+Shift+S that counts.
struct Fixture {
  TestWindow t{QSizeF(300, 100)};
  FocusHandle focus;
  std::shared_ptr<FakeField> field = std::make_shared<FakeField>();
  int shouts = 0;
  int firsts = 0;

  Fixture() {
    t.app().keymap().bind<Shout>("cmd-s");
    t.app().on_action<Shout>([this](const Shout&, Window&) { ++shouts; });
    t.set_root_render([this](Window&) {
      return div().size_full().child(
          div()
              .id("field")
              .w(px(200))
              .h(px(20))
              .track_focus(focus)
              .input_handler(field)
              .on_key_down_first([this](const KeyDownEvent& e, EventContext& cx) {
                ++firsts;
                if (e.keystroke.key == "e" && e.keystroke.modifiers.control) cx.stop_propagation();
              })
              .on_key_down([](const KeyDownEvent& e, EventContext& cx) {
                if (e.keystroke.key == "enter") cx.stop_propagation();
              }));
    });
    t.draw();
    focus.focus(t.window());
    t.draw();
  }

  bool type(std::string key, std::string text, Modifiers m = {}, bool alt_graph = false) {
    KeyDownEvent e;
    e.keystroke.key = std::move(key);
    e.keystroke.modifiers = m;
    e.text = std::move(text);
    e.alt_graph = alt_graph;
    bool taken = t.window().key_down(e);
    t.draw();
    return taken;
  }
};

TEST(TypedText, GoesToTheFocusedInputHandlerOnlyWhenNoKeyHandlerTookItAndNoChordHeldIt) {
  Fixture f;
  f.type("a", "a");
  f.type("space", " ");
  // AltGr types the layout's third level, even where it is reported as Ctrl+Alt.
  f.type("q", "@", Modifiers{true, true, false, false}, /*alt_graph=*/true);
  f.type("x", "x", Modifiers{true, false, false, false});
  f.type("x", "x", Modifiers{false, true, false, false});
  f.type("enter", "\r");  // taken by the key listener
  f.type("tab", "\t");    // a control character is no text
  EXPECT_EQ(f.field->text, "a @");
  EXPECT_EQ(f.field->calls.size(), 3u);
}

TEST(TypedText, FirstListenersRunBeforeTheBindingsAndCanTakeThePress) {
  Fixture f;
  f.type("e", "", Modifiers{true, false, false, false});
  EXPECT_EQ(f.firsts, 1);
  // Ctrl+Shift+S is the binding's chord: the first listener sees it, declines, the binding runs.
  f.type("s", "S", Modifiers{true, false, true, false});
  EXPECT_EQ(f.firsts, 2);
  EXPECT_EQ(f.shouts, 1);
  EXPECT_TRUE(f.field->calls.empty());
}

TEST(Ime, CompositionsAndCommitsGoToTheInputHandler) {
  Fixture f;
  f.field->text = "ab";
  f.field->sel = {2, 2};
  // The cursor attribute's position (a byte offset into the preedit) is the selection within it.
  f.t.ime(ImeEvent{"", "n", 1});
  f.t.ime(ImeEvent{"", "ni", 2});
  EXPECT_EQ(f.field->text, "abni");
  EXPECT_EQ(f.field->marked, (Utf16Range{2, 4}));
  // The commit takes the composition's place.
  f.t.ime(ImeEvent{"\u4f60", "", -1});
  EXPECT_EQ(f.field->text, QString::fromUtf8("ab\u4f60"));
  EXPECT_FALSE(f.field->marked);
  const std::vector<std::string> kCalls = {"compose - n 1..1", "compose 2..3 ni 2..2",
                                           "commit 2..4 \u4f60"};
  EXPECT_EQ(f.field->calls, kCalls);
}

TEST(Ime, AnEmptyEventTakesTheCompositionAwayAndAReplacementCountsFromTheCaret) {
  Fixture f;
  f.field->text = "hello";
  f.field->sel = {5, 5};
  f.t.ime(ImeEvent{"", "xy", -1});
  f.t.ime(ImeEvent{});
  EXPECT_EQ(f.field->text, "hello");
  EXPECT_FALSE(f.field->marked);
  // Two units before the caret, two long: "lo" becomes "p"; a range past the start is kept in.
  f.t.ime(ImeEvent{"p", "", -1, -2, 2});
  EXPECT_EQ(f.field->text, "help");
  f.t.ime(ImeEvent{"", "", -1, -50, 1});
  EXPECT_EQ(f.field->calls.back(), "commit 0..1 ");
}

TEST(Ime, QueriesAreAnsweredFromTheInputHandler) {
  Fixture f;
  f.field->text = QString::fromUtf8("ab\U0001F600c");
  f.field->sel = {1, 4};
  f.field->reversed = true;
  Window& w = f.t.window();
  EXPECT_TRUE(w.input_method_query(Qt::ImEnabled).toBool());
  EXPECT_EQ(w.input_method_query(Qt::ImSurroundingText).toString(), f.field->text);
  EXPECT_EQ(w.input_method_query(Qt::ImCursorPosition).toInt(), 1);
  EXPECT_EQ(w.input_method_query(Qt::ImAnchorPosition).toInt(), 4);
  EXPECT_EQ(w.input_method_query(Qt::ImCurrentSelection).toString(),
            QString::fromUtf8("b\U0001F600"));
  EXPECT_EQ(w.input_method_query(Qt::ImTextBeforeCursor).toString(), "a");
  EXPECT_EQ(w.input_method_query(Qt::ImCursorRectangle).toRectF(), QRectF(7, 0, 1.5, 14));
  EXPECT_EQ(w.input_method_query(Qt::ImHints).toInt(), static_cast<int>(Qt::ImhNone));

  f.field->field_hints = InputHints{true, true, true, false};
  const int kSecret = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
  EXPECT_EQ(w.input_method_query(Qt::ImHints).toInt(), kSecret);

  w.blur();
  EXPECT_FALSE(w.input_method_query(Qt::ImEnabled).toBool());
  EXPECT_FALSE(w.input_method_query(Qt::ImSurroundingText).isValid());
}

TEST(Ime, SurroundingTextIsBoundedAroundTheSelection) {
  Fixture f;
  f.field->text = QString(5000, 'x');
  f.field->sel = {2500, 2500};
  Window& w = f.t.window();
  EXPECT_EQ(w.input_method_query(Qt::ImSurroundingText).toString().size(),
            static_cast<qsizetype>(2 * kSurroundingTextUnits));
  EXPECT_EQ(w.input_method_query(Qt::ImCursorPosition).toInt(),
            static_cast<int>(kSurroundingTextUnits));
}

TEST(Ime, TheHostTurnsQtsEventsAndQueriesIntoTheInputHandlers) {
  App app;
  WindowHost host(app, QSize(300, 100));
  FocusHandle focus;
  auto field = std::make_shared<FakeField>();
  host.window().set_root_render([&](Window&) {
    return div().size_full().child(
        div().id("f").w(px(100)).h(px(20)).track_focus(focus).input_handler(field));
  });
  host.window().draw(nullptr);
  focus.focus(host.window());
  host.window().draw(nullptr);

  // The cursor attribute (position 1, shown) is where the selection goes in the preedit.
  QInputMethodEvent preedit("ni", {{QInputMethodEvent::Cursor, 1, 1, QVariant()}});
  QCoreApplication::sendEvent(&host, &preedit);
  EXPECT_EQ(field->calls.back(), "compose - ni 1..1");
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\u4f60"));
  QCoreApplication::sendEvent(&host, &commit);
  EXPECT_EQ(field->text, QString::fromUtf8("\u4f60"));

  field->field_hints = InputHints{true, true, true, false};
  const QWidget& widget = host;
  const int kSecret = Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
  EXPECT_EQ(widget.inputMethodQuery(Qt::ImHints).toInt(), kSecret);
  EXPECT_EQ(widget.inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
}

}  // namespace
}  // namespace korvo_ui
