// korvo/gui/diff/view_test_support.cpp — the Changes view's test window and its helpers.
#include "korvo/gui/diff/view_test_support.h"

namespace korvo::gui::diff::testing {

// Gives each of these roles its own opaque, full-strength colour, so that a pixel read from the
// image tells which role painted it. The remaining fields keep the default theme's values.
style::Theme pure_theme() {
  style::Theme t = style::default_theme();
  t.ok = {0, 1, 0, 1};
  t.alert = {1, 0, 0, 1};
  t.panel_fg = {1, 1, 1, 1};
  t.selection_bg = {0, 0, 1, 1};
  t.panel_dim = {1, 1, 0, 1};
  t.accent = {1, 0, 1, 1};
  return t;
}

// Blends each channel as source times alpha plus destination times the rest. A full red source at
// alpha 0.25 over black gives 63.75, rounded to 64; a source channel of 0 over 255 gives 191.
QColor over(QColor dst, style::Rgba src) {
  auto mix = [&](float s, int d) { return static_cast<int>(std::lround(s * src.a * 255 + d * (1 - src.a))); };
  return QColor(mix(src.r, dst.red()), mix(src.g, dst.green()), mix(src.b, dst.blue()));
}

// Allows a difference of 2 per channel, which absorbs rounding between this arithmetic and the
// painted result. Alpha is not compared.
bool near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
         std::abs(a.blue() - b.blue()) <= 2;
}

// There is no catch-all here, so a new DiffCommand alternative fails to compile until it is given
// a name; sink() does have one and would accept it silently.
const char* command_name(const DiffCommand& c) {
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

// Reads `in.shown` without a check, so the inputs must carry a display list.
korvo_ui::Element all_rows(const DiffViewInputs& in) {
  korvo_ui::Element col = korvo_ui::div().flex().flex_col().w_full();
  for (std::size_t i = 0; i < in.shown->rows.size(); ++i) col.child(render_display_row(in, i));
  return col;
}

DiffState changed_lines() {
  return state_with({listed(Layer::Worktree, "a.txt")},
                    {hunk(1, 1, {" 1", " 2", " 3", "-4", "+4", " 5", " 6", " 7", " 8", " 9",
                                 " 10", " 11"})});
}

ViewWindow::ViewWindow(DiffState s, QSizeF size) : t(size), state(std::move(s)) {
  t.app().set_reduced_motion(true);
  // The callback captures `this`, so the ViewWindow must stay at the address where it was built
  // for as long as it renders.
  t.set_root_render([this](korvo_ui::Window&) {
    // Rebuilt on each render, so a command's change to `state` or a test's change to `split` shows
    // in the next frame. It is kept in a member because the inputs only point to it.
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
                         // Counts the left presses that get as far as the page, which lets a test
                         // check whether a row or button let its press through.
                         ++outer_presses;
                       })
        .child(body(in));
  });
}

ViewWindow::~ViewWindow() = default;

CodeFont ViewWindow::font() const { return code_font("DejaVu Sans Mono", ui_size); }

DiffCommandSink ViewWindow::sink() {
  return [this](DiffCommand c, korvo_ui::EventContext& cx) {
    // Recorded before the command runs, so commands that have no state step below still appear in
    // the list, in the order they were issued.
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
                     // A toggle: erase returns 0 when the fingerprint was not in the set, and only
                     // then is it inserted.
                     if (!state.viewed.erase(v.fingerprint)) state.viewed.insert(v.fingerprint);
                   },
                   [&](const FoldToggled&) { toggle_fold(state); },
                   [&](const ModeChosen& m) { choose_mode(state, m.mode); },
                   [&](const auto&) {},
               },
               c);
    // Without a new frame the tree and `shown` would still reflect the state before the command.
    cx.window().request_frame();
  };
}

QColor ViewWindow::pixel(QPointF p) { return t.render_image().pixelColor(p.toPoint()); }

QPointF ViewWindow::right_end(std::string_view id) {
  // The bounds are dereferenced unchecked, so `id` must name an element that has been laid out.
  const QRectF b = *t.bounds(id);
  return {b.right() - 3, b.center().y()};
}

}  // namespace korvo::gui::diff::testing
