// tools/kit_gallery/control_sections.cpp — the gallery's sections of the buttons, the status
// marks, the toasts, the skeletons, the switch and the bare text field.
#include "korvo/gui/style/badges.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/switch.h"
#include "korvo/gui/style/toast_card.h"
#include "tools/kit_gallery/sections.h"

namespace korvo::tools::kit_gallery {
namespace {

using namespace gui::style;
using korvo_ui::px;
using korvo_ui::rem;

// One row of the button table. `label` and `id` point at string literals, which live as long as
// the program, so the table can be constexpr and own nothing.
struct KindName {
  ButtonKind kind;
  const char* label;
  const char* id;
};
// The order here is the left-to-right order of both the enabled and the disabled row. A new entry
// adds a button to each of them, but not to the square buttons, which are listed by hand.
// gallery_test looks these ids up by their text, so renaming one means changing the test too.
constexpr KindName kKinds[] = {{ButtonKind::Primary, "Primary", "pg-primary"},
                               {ButtonKind::Secondary, "Secondary", "pg-secondary"},
                               {ButtonKind::Ghost, "Ghost", "pg-ghost"},
                               {ButtonKind::Danger, "Danger", "pg-danger"}};

}  // namespace

// Fills the rows as vectors first and then moves them into `demo_row`. Sizes come as plain numbers
// beside `u`, the interface font size, so a larger `--ui-size` changes the text while the 24 and
// 28 px arguments stay as they are.
korvo_ui::Element buttons_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  const float u = cx.appearance.ui_font_size;
  std::vector<korvo_ui::Element> normal, disabled, squares;
  // One pass fills both rows, so a kind's enabled and disabled buttons always stand at the same
  // position. The two calls differ in the id and in the enabled flag.
  for (const KindName& k : kKinds) {
    normal.push_back(text_button(k.id, k.label, k.kind, t, true, u, 24, 8));
    // Both rows are on the same page, so the disabled button needs an id of its own: "pg-primary"
    // becomes "pg-primary-disabled". The `std::string` is needed because `k.id` is a plain pointer
    // and cannot be joined to a literal with +.
    disabled.push_back(
        text_button(std::string(k.id) + "-disabled", k.label, k.kind, t, false, u, 24, 8));
  }
  // Written out instead of looped over `kKinds`, because each kind is shown with a different icon.
  squares.push_back(
      square_icon_button("pg-square-primary", icon_bytes("plus"), ButtonKind::Primary, t, 24));
  squares.push_back(square_icon_button("pg-square-secondary", icon_bytes("pencil"),
                                       ButtonKind::Secondary, t, 24));
  squares.push_back(
      square_icon_button("pg-square-ghost", icon_bytes("ellipsis"), ButtonKind::Ghost, t, 24));
  squares.push_back(
      square_icon_button("pg-square-danger", icon_bytes("trash-2"), ButtonKind::Danger, t, 24));
  // A label can be an element as well as a string; this one puts an icon before the word. The icon
  // is `u` pixels square, 13 px at the default size, so it grows with the text around it.
  auto with_icon = korvo_ui::div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(px(4))
                       .child(icon("upload").size(px(u)))
                       .child("Upload");
  // `normal`, `disabled`, `squares` and `with_icon` are moved from in this chain, so each can be
  // placed once; showing one of them again needs a second copy built above. The two flags that end
  // a toolbar button's arguments are active and menu, in the order of the caption.
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .child(demo(cx, "text_button · 24 px, padding 8", demo_row(std::move(normal))))
      .child(demo(cx, "disabled", demo_row(std::move(disabled))))
      .child(demo(cx, "28 px, padding 12 · element label",
                  demo_row(text_button("pg-primary-large", "Primary", ButtonKind::Primary, t, true,
                                       u, 28, 12),
                           text_button("pg-secondary-large", "Secondary", ButtonKind::Secondary, t,
                                       true, u, 28, 12),
                           text_button("pg-upload", std::move(with_icon), ButtonKind::Secondary, t,
                                       true, u, 28, 12))))
      .child(demo(cx, "toolbar_icon_button · active · menu",
                  demo_row(toolbar_icon_button(t, cx.appearance, "pg-toolbar", icon_bytes("list"),
                                               "Tasks", false, false),
                           toolbar_icon_button(t, cx.appearance, "pg-toolbar-active",
                                               icon_bytes("git-compare"), "Changes", true, false),
                           toolbar_icon_button(t, cx.appearance, "pg-toolbar-menu",
                                               icon_bytes("layers"), "Workspaces", false, true))))
      .child(demo(cx, "square_icon_button", demo_row(std::move(squares))));
}

korvo_ui::Element marks_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  // The face is the accent at 0.18 of its alpha, so the background shows through it, and the mark
  // on top takes the accent at full strength.
  const BadgeColors session{t.accent.with_alpha_scaled(0.18f), t.accent};
  // A face with zero alpha draws nothing, which shows how the badge looks when its glyph stands
  // directly on the page.
  const BadgeColors clear{Rgba{0, 0, 0, 0}, t.ok};
  // Each mark sits in a box of its own: the marks carry fixed ids, which must not repeat among
  // siblings.
  auto boxed = [](korvo_ui::Element mark, std::string id) {
    // Only the box gets the id passed in. The mark inside keeps its fixed one, and gallery_test
    // finds the marks by those, "korvo-state-dot" and "korvo-state-badge".
    return korvo_ui::div().id(std::move(id)).child(std::move(mark));
  };
  std::vector<korvo_ui::Element> dots;
  int n = 0;
  // The braced list holds copies of the four colours and lives until the loop ends, so the
  // reference `c` stays valid in each pass.
  for (const Rgba& c : {t.ok, t.accent, t.alert, t.muted}) {
    // The post-increment numbers the boxes from 0: ok gets "pg-state-dot-0" and muted, the last,
    // "pg-state-dot-3".
    dots.push_back(boxed(state_dot(c), "pg-state-dot-" + std::to_string(n++)));
  }
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .child(demo(cx, "state_dot", demo_row(std::move(dots))))
      .child(demo(
          cx, "state_badge · count 1, 2, 3 · status · transparent face",
          demo_row(
              boxed(state_badge(session, icon_bytes("terminal"), 1, std::nullopt), "pg-badge-1"),
              boxed(state_badge(session, icon_bytes("bot"), 2, t.ok), "pg-badge-2"),
              boxed(state_badge(session, icon_bytes("bot"), 5, t.alert), "pg-badge-5"),
              boxed(state_badge(clear, icon_bytes("folder-git"), 1, t.accent), "pg-badge-clear"))));
}

korvo_ui::Element toasts_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  // The info toast passes no title, the other two pass one, so both layouts are on the page. The
  // error's body is one string, since adjacent literals are joined; the space that ends its first
  // piece keeps "have" and "locally" apart.
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.5))
      .child(toast_card("pg-toast-info", ToastLevel::Info, std::nullopt, "Copied the branch name.",
                        t, cx.sizes))
      .child(toast_card("pg-toast-success", ToastLevel::Success, std::string("Task added"),
                        "The agent in pane 3 picks it up next.", t, cx.sizes))
      .child(toast_card("pg-toast-error", ToastLevel::Error, std::string("Push failed"),
                        "git push was rejected: the remote holds work that you do not have "
                        "locally. Pull first, then push again.",
                        t, cx.sizes));
}

korvo_ui::Element skeletons_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  const float u = cx.appearance.ui_font_size;
  // The caption of the `skeleton_lines` demo below repeats these three numbers as text, so change
  // both together.
  const float widths[] = {0.7f, 0.55f, 0.8f};
  // The fixed 300 px column gives the fractional widths something to be a fraction of. The font
  // size is held at 8 or more: `--ui-size 5` gives 8 here, 13 stays 13. gallery_test expects
  // "pg-skeleton-lines-2", the third line counted from 0.
  auto lines = korvo_ui::div().flex().flex_col().w(px(300)).children(
      skeleton_lines(t, cx.appearance, "pg-skeleton-lines", std::max(u, 8.0f), widths, 0, 3, 0));
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .child(demo(cx, "skeleton · tile, title, line",
                  demo_row(skeleton("pg-skeleton-tile", t, 20, 20),
                           skeleton("playground-skeleton-title", t, 120, 10),
                           skeleton("playground-skeleton-line", t, 200, 8))))
      .child(demo(cx, "skeleton_lines 0.7 · 0.55 · 0.8", std::move(lines)));
}

korvo_ui::Element switch_section(const GalleryContext& cx) {
  const Theme& t = cx.theme;
  StandInInput input("~/work/korvo/notes.md");
  StandInInput long_input(
      "a long text that would widen its field if the cell that holds it could not shrink");
  // Focus is shown by the border colour alone: the second field gets `border_strong` where the
  // others get `border`, so nothing on the page has to hold the keyboard focus. The 300 px column
  // is what the long text has to fit into.
  return korvo_ui::div()
      .flex()
      .flex_col()
      .gap(rem(0.75))
      .child(demo(
          cx, "switch off · on",
          demo_row(switch_control("pg-switch", false, t), switch_control("pg-switch-on", true, t))))
      .child(
          demo(cx, "bare_text_field · focused border · long text",
               korvo_ui::div()
                   .flex()
                   .flex_col()
                   .gap(px(6))
                   .w(px(300))
                   .child(bare_text_field("pg-input-bare", t.border, t, 28, input))
                   .child(bare_text_field("pg-input-bare-focused", t.border_strong, t, 28, input))
                   .child(bare_text_field("pg-input-bare-long", t.border, t, 28, long_input))));
}

}  // namespace korvo::tools::kit_gallery
