// The board's canvas: the card rectangles of this frame, then from back to front the dot grid,
// the arrows, the selected card's lit arrows with their cut buttons, the arrow of a port drag,
// and the cards.
#include "korvo/gui/orchestration/board_render.h"

#include <unordered_map>
#include <unordered_set>

#include "korvo/gui/orchestration/board_graph.h"
#include "korvo/gui/orchestration/connector_colors.h"
#include "korvo/gui/style/dot_grid.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/motion.h"
#include "korvo/gui/tasks/board_layout.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::to_hsla;

constexpr float kArrowWidth = 1.5f;
// The selected card's arrows are also drawn at rest underneath, so the lit ones are a little wider
// and cover them.
constexpr float kLitArrowWidth = 2.0f;
constexpr float kGridSpacing = 24;
constexpr float kGridAlpha = 0.7f;
constexpr float kCutSize = 18;

// The geometry is copied unchanged. Resting, lit and pending arrows all pass through here and
// differ only in colour, dash and the width of their layer, so a lit arrow runs exactly over its
// resting one.
style::Connector connector_of(const ConnectorGeometry& g, korvo_ui::Hsla color, bool dashed) {
  return style::Connector{.color = color,
                          .start = QPointF(g.x1, g.y1),
                          .end = QPointF(g.x2, g.y2),
                          .leaves_right = g.leaves_right,
                          .arrives_right = g.enters_right,
                          .dashed = dashed};
}

// The arrows at rest: manual links in `branch`, dependencies in `muted`, faded, dashed once met.
std::vector<style::Connector> board_arrows(std::span<const BoardEdge> edges, const CardRects& cards,
                                           const style::Theme& theme) {
  const korvo_ui::Hsla manual = to_hsla(theme.branch);
  const korvo_ui::Hsla dependency = to_hsla(theme.muted);
  std::vector<style::Connector> out;
  out.reserve(edges.size());
  for (const BoardEdge& edge : edges) {
    const auto g = connector_geometry(cards, edge);
    // An edge without geometry is skipped, so the result can hold fewer connectors than there are
    // edges; the reserve above is just an upper bound.
    if (!g) continue;
    const korvo_ui::Hsla base = edge.manual ? manual : dependency;
    out.push_back(connector_of(
        *g, base.opacity(edge.satisfied ? kSatisfiedEdgeAlpha : kOpenEdgeAlpha), edge.satisfied));
  }
  return out;
}

// `mid` is in canvas coordinates and the button is placed by its top left corner, half its size
// back on both axes: a midpoint of (316, 94) puts the 18 px button at (307, 85). The click handler
// keeps its own copies of the listener and both ids because it runs after this frame's edges are
// gone.
Element link_cut_button(const BoardEdge& edge, BoardPoint mid, const BoardInputs& in,
                        const BoardListeners& on) {
  return div()
      .id("korvo-canvas-cut-" + edge.from + "-" + edge.to)
      .absolute()
      .left(px(mid.x - kCutSize / 2))
      .top(px(mid.y - kCutSize / 2))
      .w(px(kCutSize))
      .h(px(kCutSize))
      .rounded(px(9999))
      .bg(to_hsla(in.theme.bg))
      .border_1()
      .border_color(to_hsla(in.theme.border_strong))
      .cursor_pointer()
      .flex()
      .items_center()
      .justify_center()
      .child(style::icon("x").size(px(10.8f)).text_color(to_hsla(in.theme.muted)))
      .on_click([f = on.cut, from = edge.from, to = edge.to](const korvo_ui::ClickEvent&,
                                                             korvo_ui::EventContext& cx) {
        // Without this the click would go on to what lies behind the button and could change the
        // selection that the lit arrows depend on.
        cx.stop_propagation();
        if (f) f(from, to);
      });
}

// The selected card's arrows in `accent` with a cut button on each; none when it has none drawn.
std::optional<Element> lit_layer(std::span<const BoardEdge> edges, const CardRects& cards,
                                 const BoardInputs& in, const BoardListeners& on) {
  if (!in.selected) return std::nullopt;
  const korvo_ui::Hsla accent = to_hsla(in.theme.accent);
  std::vector<style::Connector> lit;
  std::vector<Element> cuts;
  for (const BoardEdge& edge : edges_touching(edges, *in.selected)) {
    const auto g = connector_geometry(cards, edge);
    if (!g) continue;
    lit.push_back(connector_of(*g, accent, edge.satisfied));
    cuts.push_back(link_cut_button(edge, connector_midpoint(*g), in, on));
  }
  if (lit.empty()) return std::nullopt;
  // The id names the selected card and is shared by the layer and its fade, so the lit layers of
  // two different selections are not taken for the same element.
  const std::string id = "korvo-canvas-lit-" + *in.selected;
  Element layer = div().id(id).absolute().top(px(0)).left(px(0)).size_full().child(
      style::connector_layer(std::move(lit), kLitArrowWidth));
  // Added after the connectors, the buttons lie on top of the arrows they cut.
  for (Element& cut : cuts) layer.child(std::move(cut));
  return style::animated_fade(id, std::move(layer));
}

// There is an arrow only while `link_source` names a card that has a rectangle in this frame; if
// that card leaves the board during the drag, nothing is drawn. `link_pointer` has to be in canvas
// coordinates, as `link_move` reports it, because it is combined with the card's rectangle.
std::optional<Element> pending_layer(const BoardState& state, const CardRects& cards,
                                     const BoardInputs& in) {
  if (!state.link_source) return std::nullopt;
  const CardRect* source = cards.find(*state.link_source);
  if (source == nullptr) return std::nullopt;
  const ConnectorGeometry g = pending_arrow(*source, state.link_pointer, state.link_from_out);
  return style::connector_layer({connector_of(g, to_hsla(in.theme.accent), true)}, kArrowWidth)
      .id("korvo-canvas-pending");
}

}  // namespace

// The rectangles come first because the canvas size, the arrows, the ports and the card wrappers
// all read `state.rects`. Positions, the open menu and the link drag are only read here; changes
// to them are left to the listeners.
Element render_board(BoardState& state, const BoardInputs& in, const BoardListeners& on,
                     bool& animating) {
  const tasks::BoardMetrics metrics = tasks::BoardMetrics::for_font_size(in.ui_size);
  // Cleared before the loop, so the result speaks for this frame alone and a caller can stop
  // asking for frames once every card rests.
  animating = false;

  // The cards' rectangles, at their current fold heights.
  std::unordered_map<std::string_view, std::size_t> index_of;
  std::vector<float> heights(in.tasks.size(), 0);
  // Starting from an empty set drops the rectangles of cards that are no longer listed, so no
  // arrow can still attach to them.
  state.rects = CardRects{};
  for (std::size_t i = 0; i < in.tasks.size(); ++i) {
    const Task& task = in.tasks[i];
    std::optional<Instant> toggled;
    if (in.toggled_at) {
      if (auto it = in.toggled_at->find(task.id); it != in.toggled_at->end()) toggled = it->second;
    }
    const bool collapsed = in.collapsed && in.collapsed->contains(task.id);
    // At text size 13 a folded card is max(13 + 45, 8) = 58 px tall and an open one 124. While a
    // fold runs the height lies between the two, and the arrows, ports and canvas size follow it
    // because they use the same rectangle.
    const FoldHeight fold = fold_height(collapsed, toggled, in.now, in.reduced_motion,
                                        std::max(in.ui_size + 45, 8.0f), metrics.card_height);
    animating = animating || fold.animating;
    heights[i] = fold.height;
    // `emplace` leaves an existing entry alone, so a repeated id keeps the index of its first
    // task. The keys are views into the ids of `in.tasks`, which must stay unchanged during the
    // call.
    index_of.emplace(task.id, i);
    // A task without a stored position goes to (32, 32), so several such cards lie on top of one
    // another.
    BoardPoint at{32, 32};
    if (auto it = state.positions.find(task.id); it != state.positions.end()) at = it->second;
    state.rects.add(task.id, {at.x, at.y, metrics.card_width, fold.height});
  }
  // The card size passed here gives an empty board its extent: 248 + 64 by 124 + 64 at text size
  // 13. Otherwise the furthest card decides: one at (2000, 1500) makes the canvas 2280 × 1656.
  const CanvasSize size = canvas_size(state.rects, metrics.card_width, metrics.card_height);

  // The machine's whole list, for the waits-on lists.
  std::unordered_map<std::string_view, const Task*> machine;
  machine.reserve(in.machine_tasks.size());
  // Dependencies are looked up in the machine's whole list, since a task can wait on one that has
  // no card on this board.
  for (const Task& task : in.machine_tasks) machine.emplace(task.id, &task);
  const auto waits_on = [&](const Task& task) {
    std::vector<std::string> ids;
    // Merged dependencies and ids the machine does not know are left out, and the rest keep their
    // order: with B merged and C unknown, the deps A, B, C give just A.
    for (const std::string& dep : task.deps) {
      auto it = machine.find(dep);
      if (it != machine.end() && it->second->status != TaskStatus::Merged) ids.push_back(dep);
    }
    return ids;
  };

  const std::vector<BoardEdge> edges = board_edges(in.tasks, in.links);

  // The size comes from the cards, the relative minimums stretch it to the visible area, and
  // turning off shrinking keeps it from being squeezed into that area. A 312 × 188 canvas
  // therefore scrolls in a 200 × 100 window but fills one of 1200 × 800.
  Element canvas =
      div()
          .id("korvo-canvas")
          .relative()
          .w(px(size.width))
          .h(px(size.height))
          .min_w(korvo_ui::relative(1))
          .min_h(korvo_ui::relative(1))
          .flex_shrink_0()
          .child(
              style::dot_grid(to_hsla(in.theme.border.with_alpha_scaled(kGridAlpha)), kGridSpacing)
                  .absolute()
                  .top(px(0))
                  .left(px(0))
                  .size_full())
          .child(style::connector_layer(board_arrows(edges, state.rects, in.theme), kArrowWidth));
  if (auto lit = lit_layer(edges, state.rects, in, on)) canvas.child(std::move(*lit));
  if (auto pending = pending_layer(state, state.rects, in)) canvas.child(std::move(*pending));

  std::unordered_set<std::string> drawn;
  // The order puts the selected card last, so it is drawn over the cards it overlaps: A, B, C with
  // A selected become B, C, A.
  for (const std::string& id : card_order(in.tasks, in.selected)) {
    // A repeated id keeps its first task and rectangle, and is drawn once.
    if (!drawn.insert(id).second) continue;
    // This relies on `card_order` returning only ids taken from `in.tasks`: `at` throws for any
    // other id, and `rect` is used without a null check.
    const std::size_t i = index_of.at(id);
    const CardRect* rect = state.rects.find(id);
    const Task& task = in.tasks[i];
    // `shown` may be shorter than the task list; a card beyond its end gets an empty agent row and
    // no workspace row.
    const CardShown shown = i < in.shown.size() ? in.shown[i] : CardShown{};
    // The wrapper carries the canvas position, so the card, its ports and its menu are placed
    // relative to the card's own corner. The ports follow the card so that they lie over its
    // edges.
    Element wrapper = div()
                          .id("korvo-board-slot-" + id)
                          .absolute()
                          .left(px(rect->x))
                          .top(px(rect->y))
                          .w(px(rect->width))
                          .h(px(rect->height))
                          .child(render_board_card(task, waits_on(task), shown, heights[i], in, on))
                          .child(render_card_port(id, false, rect->width, rect->height, state, in))
                          .child(render_card_port(id, true, rect->width, rect->height, state, in));
    // The menu is given the height of this frame, so it stays under the card's bottom edge while
    // the card folds.
    if (state.open_menu && state.open_menu->task == id) {
      wrapper.child(render_card_menu(id, state.open_menu->kind, rect->height, in, on));
    }
    canvas.child(std::move(wrapper));
  }

  canvas
      .on_drag_move<CardDrag>(
          [f = on.card_move](const CardDrag& drag, QPointF pos, korvo_ui::EventContext& cx) {
            // The position is passed on in window coordinates, and only while the pointer is over
            // the canvas; moves outside it are dropped.
            if (f && cx.bounds().contains(pos)) {
              f(drag.task, static_cast<float>(pos.x()), static_cast<float>(pos.y()));
            }
          })
      .on_drag_move<LinkDrag>(
          [f = on.link_move](const LinkDrag& drag, QPointF pos, korvo_ui::EventContext& cx) {
            // The canvas's bounds move as it scrolls, so subtracting their corner gives canvas
            // coordinates: with the canvas at x = -1300, a pointer at 700 is at 2000. There is no
            // bounds check here, so the arrow keeps following a pointer that leaves the canvas.
            const QPointF at = pos - cx.bounds().topLeft();
            if (f) f(drag, static_cast<float>(at.x()), static_cast<float>(at.y()));
          })
      .on_window_mouse_up(
          [f = on.release](const korvo_ui::MouseUpEvent& e, korvo_ui::EventContext&) {
            // Listening on the whole window lets a drag end even when the button goes up outside
            // the canvas. Other buttons are ignored, so they cannot end a left-button drag.
            if (f && e.button == korvo_ui::MouseButton::Left) f();
          });

  // A flex item does not normally shrink below its content; the zero minimums allow it to, so a
  // large canvas scrolls inside this element instead of pushing it wider or taller than the page.
  return div()
      .id("korvo-board-scroll")
      .flex()
      .flex_1()
      .min_w_0()
      .min_h_0()
      .overflow_scroll()
      .child(std::move(canvas));
}

}  // namespace korvo::gui::orchestration
