// tools/kit_gallery/text_sections.cpp — the gallery's sections of the layout and text builders,
// the kit's helper operations and the cards.
#include <QtGui/QPainter>

#include <fmt/format.h>

#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/kit_ops.h"
#include "korvo/gui/style/layout_widgets.h"
#include "tools/kit_gallery/sections.h"

namespace korvo::tools::kit_gallery {
namespace {

using namespace gui::style;
using korvo_ui::px;
using korvo_ui::rem;

korvo_ui::Element table_demo(const GalleryContext& cx) {
  auto row = [&](std::string a, std::string b, std::string c) {
    return korvo_ui::div()
        .flex()
        .flex_row()
        .h(px(cx.sizes.third + 12))
        .border_b(1)
        .border_color(to_hsla(cx.theme.border))
        .child(table_cell(cx.appearance, cx.theme, true, 90, false).child(std::move(a)))
        .child(table_cell(cx.appearance, cx.theme, false, 0, false).child(std::move(b)))
        .child(table_cell(cx.appearance, cx.theme, true, 60, true).child(std::move(c)));
  };
  return korvo_ui::div()
      .flex()
      .flex_col()
      .w_full()
      .child(row("name", "path", "size"))
      .child(row("notes.md", "~/work/korvo", "2 KB"));
}

korvo_ui::Element connectors_demo(const GalleryContext& cx) {
  std::vector<Connector> lines = {
      {to_hsla(cx.theme.accent), QPointF(8, 12), QPointF(150, 60), true, false, false},
      {to_hsla(cx.theme.muted), QPointF(8, 60), QPointF(150, 14), true, false, true},
      {to_hsla(cx.theme.ok), QPointF(300, 14), QPointF(200, 60), true, true, false},
  };
  return korvo_ui::div()
      .relative()
      .w(px(320))
      .h(px(74))
      .rounded(px(corner_radius()))
      .border_1()
      .border_color(to_hsla(cx.theme.border))
      .child(connector_layer(std::move(lines), 1.5f));
}

korvo_ui::Element helpers_demo(const GalleryContext& cx) {
  PaneFrame frame;
  frame.rect = QRectF(8, 8, 90, 44);
  frame.corners = {true, false, false, true};
  PaneFrame right = frame;
  right.rect = QRectF(104, 8, 90, 44);
  right.corners = {false, true, true, false};
  const korvo_ui::Hsla chevron = to_hsla(cx.theme.fg);
  auto triangle =
      korvo_ui::canvas([](QRectF, korvo_ui::Window&) {},
                       [chevron](QRectF b, QPainter& p, korvo_ui::Window&) {
                         paint_triangle(p, to_rgba(chevron), static_cast<float>(b.x() + 6),
                                        static_cast<float>(b.center().y()));
                       })
          .absolute()
          .left(px(210))
          .top(px(8))
          .size(px(44));
  return korvo_ui::div()
      .relative()
      .w(px(260))
      .h(px(60))
      .child(pane_backdrop(frame, cx.theme.panel))
      .child(pane_backdrop(right, cx.theme.panel))
      .child(std::move(triangle));
}

}  // namespace

korvo_ui::Element layout_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  const float size = cx.sizes.third;
  std::vector<korvo_ui::Element> dots;
  for (const Rgba& c : {t.ok, t.accent, t.alert, t.muted}) dots.push_back(status_dot(c, 12));
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .child(demo(
          cx, "section_title · muted_label · key_value_row",
          demo_row(section_title(t, "Automations", size + 2),
                   muted_label(t, "RUNNING", cx.sizes.fifth), key_value_row(t, "3 tasks", size))))
      .child(demo(cx, "status_dot", demo_row(std::move(dots))))
      .child(demo(cx, "divider_line", divider_line(t).w(px(40)).h(px(cx.sizes.third)).ml(px(8))))
      .child(demo(cx, "table_cell (fixed, flexible, last)", table_demo(cx)))
      .child(demo(cx, "outline_tag · branch_label",
                  demo_row(outline_tag(std::string(":3000"), t, cx.sizes.fifth),
                           branch_label(t, "main", cx.sizes.fifth),
                           branch_label(t, "feature/a-branch-name-that-is-long", cx.sizes.fifth)
                               .max_w(px(150)))))
      .child(demo(cx, "section_card",
                  section_card(t).child(korvo_ui::text("Remote access").px(rem(0.75)))))
      .child(demo(
          cx, "bordered_box (hover)",
          bordered_box(t, t.panel).id("pg-bordered-box").px(px(10)).h(px(28)).child("Hover me")))
      .child(demo(
          cx, "empty_state_titled",
          empty_state_titled(
              t, cx.sizes, icon("server").size(px(cx.sizes.first)).text_color(to_hsla(t.muted)),
              "Dasko is not installed", "Install the daemon to run sessions on this machine.")))
      .child(demo(
          cx, "clip_reveal 0 · 0.5 · 1",
          demo_row(clip_reveal(outline_tag(std::string("zero"), t, size), 0, 60),
                   clip_reveal(korvo_ui::div().w(px(60)).h(px(14)).bg(to_hsla(t.accent)), 0.5f, 60),
                   clip_reveal(korvo_ui::div().w(px(60)).h(px(14)).bg(to_hsla(t.accent)), 1, 60))))
      .child(demo(cx, "connector_layer", connectors_demo(cx)))
      .child(demo(cx, "pane_backdrop · paint_triangle", helpers_demo(cx)));
}

korvo_ui::Element cards_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  const TextScale& s = cx.sizes;
  std::vector<korvo_ui::Element> scale;
  for (float v : {s.first, s.second, s.third, s.fourth, s.fifth}) {
    scale.push_back(korvo_ui::text(fmt::format("{:g}", v)).text_size(px(v)));
  }
  auto card = [&](std::string id, bool selected, std::string label) {
    return select_card(std::move(id), selected, t)
        .w(px(120))
        .p(rem(0.5))
        .child(korvo_ui::text(std::move(label)));
  };
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .child(demo(cx, "text_scale", demo_row(std::move(scale))))
      .child(demo(cx, "meter_track none · 0.05 · 0.4 · 1",
                  korvo_ui::div()
                      .flex()
                      .flex_col()
                      .gap(px(6))
                      .w(px(240))
                      .child(meter_track("pg-meter-none", false, t.accent, t, 0.7f, 6))
                      .child(meter_track("pg-meter-low", true, t.ok, t, 0.05f, 6))
                      .child(meter_track("pg-meter", true, t.accent, t, 0.4f, 6))
                      .child(meter_track("pg-meter-full", true, t.alert, t, 1.7f, 6))))
      .child(demo(cx, "select_card",
                  demo_row(card("pg-card", false, "Unselected"),
                           card("pg-card-selected", true, "Selected"))))
      .child(demo(cx, "floating_card",
                  floating_card(t)
                      .w(px(200))
                      .child("A note on line 12")
                      .child(korvo_ui::text("Popover content").text_color(to_hsla(t.muted)))))
      .child(demo(cx, "placeholder_line",
                  korvo_ui::div()
                      .flex()
                      .h(px(40))
                      .w(px(300))
                      .border_1()
                      .border_color(to_hsla(t.border))
                      .child(placeholder_line(t, cx.appearance, "Reading changes…"))));
}

}  // namespace korvo::tools::kit_gallery
