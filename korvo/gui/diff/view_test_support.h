// korvo/gui/diff/view_test_support.h — a test window that draws the Changes view's rows, notes
// and send panel from a state the test owns, on an opaque black page in a theme of pure colours,
// and runs their commands as the window does for the state steps (recording every command).
#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/diff/code_style.h"
#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/diff_rows.h"
#include "korvo/gui/diff/row_clicks.h"
#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/diff/view_inputs.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::diff::testing {

inline style::Theme pure_theme() {
  style::Theme t = style::default_theme();
  t.ok = {0, 1, 0, 1};
  t.alert = {1, 0, 0, 1};
  t.panel_fg = {1, 1, 1, 1};
  t.selection_bg = {0, 0, 1, 1};
  t.panel_dim = {1, 1, 0, 1};
  t.accent = {1, 0, 1, 1};
  return t;
}

// `src` painted over an opaque `dst`, as 8-bit channels.
inline QColor over(QColor dst, style::Rgba src) {
  auto mix = [&](float s, int d) { return static_cast<int>(std::lround(s * src.a * 255 + d * (1 - src.a))); };
  return QColor(mix(src.r, dst.red()), mix(src.g, dst.green()), mix(src.b, dst.blue()));
}

inline bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
         std::abs(a.blue() - b.blue()) <= 2;
}

inline const char* command_name(const DiffCommand& c) {
  return std::visit(korvo_client::Overloaded{
                        [](const LineClicked&) { return "line"; },
                        [](const NoteStarted&) { return "note"; },
                        [](const KindChosen&) { return "kind"; },
                        [](const EditorCancelled&) { return "cancel"; },
                        [](const EditorSaved&) { return "save"; },
                        [](const EditPressed&) { return "edit"; },
                        [](const ResolvePressed&) { return "resolve"; },
                        [](const DeletePressed&) { return "delete"; },
                        [](const SendPressed&) { return "send"; },
                        [](const ScopeChosen&) { return "scope"; },
                        [](const AgentChosen&) { return "agent"; },
                        [](const FolderToggled&) { return "folder"; },
                        [](const FileOpened&) { return "open"; },
                        [](const ViewedToggled&) { return "viewed"; },
                        [](const StagePressed&) { return "stage"; },
                        [](const DiscardPressed&) { return "discard"; },
                        [](const FoldToggled&) { return "fold"; },
                        [](const CommentPressed&) { return "comment"; },
                        [](const ModeChosen&) { return "mode"; },
                    },
                    c);
}

// Every entry of the display list, in a column.
inline korvo_ui::Element all_rows(const DiffViewInputs& in) {
  korvo_ui::Element col = korvo_ui::div().flex().flex_col().w_full();
  for (std::size_t i = 0; i < in.shown->rows.size(); ++i) col.child(render_display_row(in, i));
  return col;
}

struct ViewWindow {
  explicit ViewWindow(DiffState s, QSizeF size = QSizeF(600, 600)) : t(size), state(std::move(s)) {
    t.app().set_reduced_motion(true);
    t.set_root_render([this](korvo_ui::Window&) {
      shown = shown_rows(state, split);
      const DiffViewInputs in{state,  &shown,         {theme, ui_size, font().family}, field,
                              agents, agent_order, active_workspace, sink()};
      return korvo_ui::div()
          .id("page")
          .relative()
          .flex()
          .flex_col()
          .size_full()
          .bg(style::to_hsla(style::Rgba{0, 0, 0, 1}))
          .on_mouse_down(korvo_ui::MouseButton::Left,
                         [this](const korvo_ui::MouseDownEvent&, korvo_ui::EventContext&) {
                           ++outer_presses;
                         })
          .child(body(in));
    });
  }

  CodeFont font() const { return code_font("DejaVu Sans Mono", ui_size); }

  // As the window runs them: the state steps here, the rest only recorded.
  DiffCommandSink sink() {
    return [this](DiffCommand c, korvo_ui::EventContext& cx) {
      commands.push_back(command_name(c));
      std::visit(korvo_client::Overloaded{
                     [&](const LineClicked& l) { press_line(state, l.press); },
                     [&](const NoteStarted& n) {
                       press_add_note(state, n.press);
                       begin_note(state);
                     },
                     [&](const KindChosen& k) { choose_kind(state, k.kind); },
                     [&](const EditorCancelled&) { cancel_note(state); },
                     [&](const SendPressed& s) { send_from_note(state, s.id); },
                     [&](const ScopeChosen& s) { choose_scope(state, s.scope); },
                     [&](const AgentChosen& a) { choose_agent(state, a.agent); },
                     [&](const FolderToggled& f) { toggle_folder(state, f.folder); },
                     [&](const FileOpened& f) { state.selection = f.file; },
                     [&](const ViewedToggled& v) {
                       if (!state.viewed.erase(v.fingerprint)) state.viewed.insert(v.fingerprint);
                     },
                     [&](const FoldToggled&) { toggle_fold(state); },
                     [&](const ModeChosen& m) { choose_mode(state, m.mode); },
                     [&](const auto&) {},
                 },
                 c);
      cx.window().request_frame();
    };
  }

  QColor pixel(QPointF p) { return t.render_image().pixelColor(p.toPoint()); }
  // A point near the right end of an element, where no text is.
  QPointF right_end(std::string_view id) {
    const QRectF b = *t.bounds(id);
    return {b.right() - 3, b.center().y()};
  }

  korvo_ui::TestWindow t;
  DiffState state;
  style::Theme theme = pure_theme();
  float ui_size = 13;
  bool split = false;
  style::InputView* field = nullptr;
  std::vector<korvo_client::control::AgentInfo> agents;
  std::vector<std::size_t> agent_order;
  std::optional<std::string> active_workspace;
  diff_model::DisplayList shown;
  // The page's body; the display list's rows by default.
  std::function<korvo_ui::Element(const DiffViewInputs&)> body = all_rows;
  std::vector<std::string> commands;
  int outer_presses = 0;
};

}  // namespace korvo::gui::diff::testing
