// korvo/gui/browser/browser_view.cpp — the Browser body: ask banner, tab strip, toolbar, notes
// area and page area, each read afresh from the tabs on every render.
#include "korvo/gui/browser/browser_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"
#include "korvo_ui/window.h"

namespace korvo::gui::browser {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::ButtonKind;
using style::sized;
using style::to_hsla;

// Shown only while `tab.picking`. The renders copy it into a `std::string`, because `one_line`
// takes ownership of its text.
constexpr std::string_view kNotesHint =
    "Click an element on the page. ↑ picks its container, Esc stops.";
constexpr std::string_view kBlankPage =
    "Type an address above. Dev servers on localhost open here too.";
// In pixels. A longer list scrolls inside this height, so many notes cannot push the page area out
// of the sidebar.
constexpr float kNoteListMaxHeight = 180;
// Applied on every side of the stage, so a page that fills it is 8 px narrower than the stage
// element itself.
constexpr float kStagePadding = 4;

struct Sizes {
  float f;       // titles, the address, the note
  float button;  // text buttons
  float small;   // the ask reason, the notes count, the notes area
  float field;   // fields and icon buttons
};

// Every size in the body derives from `ui_size`, so a change of the interface font size rescales
// text, buttons and fields together. The values are positional and must keep the order of the
// fields in `Sizes`.
Sizes sizes_of(const BrowserLook& look) {
  const float u = look.ui_size;
  return {sized(u, 0), sized(u, -1), sized(u, -2), sized(u, 11)};
}

// Only the font family and size come from the look; the other members of the appearance keep their
// defaults.
style::Appearance appearance_of(const BrowserLook& look) {
  style::Appearance a;
  a.ui_font_family = look.ui_family;
  a.ui_font_size = look.ui_size;
  return a;
}

// A listener that hands `command` back, for clicks and presses alike.
template <class E>
auto send(const BrowserInputs& in, BrowserCommand command) {
  // The sink and the command are captured by value, since the listener runs after the render has
  // returned and its `BrowserInputs` may be gone. The command is copied on each call, so one
  // element can fire repeatedly.
  return [on = in.on, command = std::move(command)](const E&, korvo_ui::EventContext& ecx) {
    on(command, ecx);
  };
}
auto click(const BrowserInputs& in, BrowserCommand command) {
  return send<korvo_ui::ClickEvent>(in, std::move(command));
}
auto press(const BrowserInputs& in, BrowserCommand command) {
  return send<korvo_ui::MouseDownEvent>(in, std::move(command));
}

// `min_w_0` lets the text shrink below its natural width inside a flex row. Without it a long
// title or address would widen the row instead of ending in an ellipsis.
Element one_line(std::string text, float size, style::Rgba colour) {
  return korvo_ui::text(std::move(text))
      .min_w_0()
      .overflow_hidden()
      .whitespace_nowrap()
      .text_ellipsis()
      .text_size(px(size))
      .text_color(to_hsla(colour));
}

Element text_button(const BrowserLook& look, std::string id, std::string label, ButtonKind kind) {
  return style::text_button(std::move(id), std::move(label), kind, look.theme, true,
                            sizes_of(look).button, 24, 8);
}

// Does not shrink, so when the sidebar is short the page area gives up height and the banner and
// notes keep theirs.
Element section(const BrowserLook& look, std::string id) {
  return div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .flex_shrink_0()
      .gap(px(4))
      .px(px(8))
      .py(px(6))
      .border_b(1)
      .border_color(to_hsla(look.theme.border));
}

Element button_row() { return div().flex().flex_row().justify_end().gap(px(6)); }

// Takes the first tab in strip order that has an ask, so several asks are answered one at a time:
// with asks on tabs 1 and 2, tab 1 is shown, and tab 2 follows on a render after tab 1's ask is
// cleared. Returns nullopt when no tab asks, and the caller then adds no element at all.
std::optional<Element> ask_banner(const BrowserInputs& in) {
  const BrowserLook& look = in.look;
  const style::Theme& t = look.theme;
  const auto& tabs = in.tabs.tabs;
  const auto asking =
      std::ranges::find_if(tabs, [](const auto& tab) { return tab.ask.has_value(); });
  if (asking == tabs.end()) return std::nullopt;
  // The position in the whole tab list, not among the asking tabs, because `AgentAnswered` names
  // the tab by it. The asking tab need not be the active one.
  const std::size_t index = static_cast<std::size_t>(asking - tabs.begin());
  const Sizes s = sizes_of(look);
  Element banner = section(look, "korvo-browser-ask").bg(to_hsla(t.panel));
  banner.child(one_line("An agent wants to use \u201c" + asking->label() + "\u201d", s.f, t.fg)
                   .id("korvo-browser-ask-title")
                   .font_weight(700));
  // An empty reason would otherwise leave a blank line and its gap in the banner.
  if (!asking->ask->reason.empty()) {
    banner.child(one_line(asking->ask->reason, s.small, t.muted).id("korvo-browser-ask-reason"));
  }
  banner.child(button_row()
                   .child(text_button(look, "korvo-browser-deny", "Deny", ButtonKind::Secondary)
                              .on_click(click(in, AgentAnswered{index, false})))
                   .child(text_button(look, "korvo-browser-allow", "Allow", ButtonKind::Primary)
                              .on_click(click(in, AgentAnswered{index, true}))));
  return banner;
}

// Draws the live input while the address is edited and a plain line of text otherwise.
// `in.address` is dereferenced in the first case, so a caller that sets `editing_address` must
// supply it. The command goes out on mouse down, not on a completed click.
Element address_field(const BrowserInputs& in) {
  const BrowserTabs& tabs = in.tabs;
  const style::Theme& t = in.look.theme;
  const Sizes s = sizes_of(in.look);
  Element child = div();
  if (tabs.editing_address) {
    child = in.address->element();
  } else {
    const std::string& location = tabs.active_tab().location;
    // The placeholder and a real address share one element and id; only the text and its colour
    // tell them apart.
    child = one_line(location.empty() ? "Search or enter address" : location, s.f,
                     location.empty() ? t.muted : t.fg)
                .id("korvo-browser-address-text");
  }
  return style::search_field("korvo-browser-address", tabs.editing_address, t, std::move(child),
                             s.field, s.f)
      .flex_1()
      .min_w_0()
      .on_mouse_down(korvo_ui::MouseButton::Left, press(in, AddressPressed{}));
}

Element toolbar(const BrowserInputs& in) {
  const style::Theme& t = in.look.theme;
  const BrowserTab& tab = in.tabs.active_tab();
  const style::Appearance a = appearance_of(in.look);
  // Affects only how Back, Forward and Reload look. Their listeners are attached either way, so a
  // press while an agent holds the tab still sends its command.
  const bool page_lit = tab.view && !tab.access.held;
  // True both while the person is choosing an element and while a chosen one waits for its note,
  // so the same button offers to stop in either phase.
  const bool annotating = tab.picking || tab.picked;
  // Lit when something behind the menu differs from the plain state: notes exist, a viewport
  // preset is set, or the notes area was opened. A tab with no notes but a Mobile viewport is
  // therefore lit without a count.
  const bool more_lit = !tab.notes.empty() ||
                        tab.viewport.kind != browser::Viewport::Kind::Responsive || tab.notes_open;
  auto icon_button = [&](std::string id, std::string_view icon, std::string tooltip, bool lit) {
    return style::toolbar_icon_button(t, a, std::move(id), style::icon_bytes(icon),
                                      std::move(tooltip), lit, false)
        .flex_shrink_0();
  };
  Element more = icon_button("korvo-browser-more", "ellipsis",
                             "Notes, viewport and the page's address", more_lit)
                     .on_click(click(in, MorePressed{}));
  if (!tab.notes.empty()) {
    more.child(one_line(std::to_string(tab.notes.size()), sizes_of(in.look).small,
                        more_lit ? t.panel_fg : t.muted)
                   .id("korvo-browser-more-count"));
  }
  // `ScriptRun` holds a `string_view`, and the listeners keep it after this function returns. The
  // string literals used here live as long as the program; a temporary string in their place would
  // leave the view dangling.
  return div()
      .id("korvo-browser-toolbar")
      .flex()
      .flex_row()
      .items_center()
      .flex_shrink_0()
      .gap(px(4))
      .px(px(6))
      .py(px(4))
      .border_b(1)
      .border_color(to_hsla(t.border))
      .child(icon_button("korvo-browser-back", "chevron-left", "Back", page_lit)
                 .on_click(click(in, ScriptRun{"history.back()"})))
      .child(icon_button("korvo-browser-forward", "chevron-right", "Forward", page_lit)
                 .on_click(click(in, ScriptRun{"history.forward()"})))
      .child(icon_button("korvo-browser-reload", "refresh-cw", "Reload", page_lit)
                 .on_click(click(in, ReloadPressed{})))
      .child(address_field(in))
      .child(icon_button("korvo-browser-pick", "square-mouse-pointer",
                         annotating ? "Stop picking (Esc)" : "Point at an element to leave a note",
                         annotating)
                 .on_click(click(in, PickPressed{})))
      .child(std::move(more));
}

Element render_note_row(const BrowserInputs& in, const PageNote& note) {
  const style::Theme& t = in.look.theme;
  const Sizes s = sizes_of(in.look);
  // The note's own number, not its row position, goes into the ids and the remove command. Note 3
  // gives "korvo-browser-note3" and `NoteRemoved{3}`, even if it is the first row left after
  // others were removed.
  const std::uint32_t n = note.n;
  return div()
      .id("korvo-browser-note" + std::to_string(n))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(6))
      .child(one_line(std::to_string(n) + ".", s.small, t.muted).flex_shrink_0())
      .child(one_line(note.element.label, s.small, t.muted).flex_shrink_0().max_w(px(120)))
      .child(one_line(note.note, s.small, t.fg).flex_1())
      .child(style::square_icon_button("korvo-browser-note-remove" + std::to_string(n),
                                       style::icon_bytes("x"), ButtonKind::Ghost, t, s.small + 6)
                 .flex_shrink_0()
                 .on_click(click(in, NoteRemoved{n})));
}

// The parts are stacked by state: the hint while picking, the composer while an element is picked,
// then the list. Hint or composer can appear above existing notes.
Element notes_area(const BrowserInputs& in) {
  const BrowserLook& look = in.look;
  const style::Theme& t = look.theme;
  const BrowserTab& tab = in.tabs.active_tab();
  const Sizes s = sizes_of(look);
  Element area = section(look, "korvo-browser-notes");
  if (tab.picking)
    area.child(one_line(std::string(kNotesHint), s.small, t.muted).id("korvo-browser-notes-hint"));
  if (tab.picked) {
    // The composer draws `in.note`, which must be set whenever the tab has a picked element. Its
    // frame shows focus from `note_composer_open`, as a pick can exist while the keyboard is
    // elsewhere.
    area.child(
        one_line("Note on " + tab.picked->label, s.small, t.muted).id("korvo-browser-note-target"));
    area.child(style::field_frame(in.note_composer_open, t, s.field)
                   .id("korvo-browser-note-field")
                   .items_center()
                   .child(in.note->element())
                   .on_mouse_down(korvo_ui::MouseButton::Left, press(in, NoteFieldPressed{})));
    area.child(
        button_row()
            .child(text_button(look, "korvo-browser-note-cancel", "Cancel", ButtonKind::Secondary)
                       .on_click(click(in, PickDiscarded{})))
            .child(text_button(look, "korvo-browser-note-add", "Add", ButtonKind::Primary)
                       .on_click(click(in, NoteAdded{}))));
  }
  if (!tab.notes.empty()) {
    Element list = div()
                       .id("korvo-browser-note-list")
                       .flex()
                       .flex_col()
                       .gap(px(2))
                       .max_h(px(kNoteListMaxHeight))
                       .overflow_y_scroll();
    for (const PageNote& note : tab.notes) list.child(render_note_row(in, note));
    area.child(std::move(list));
    area.child(
        button_row()
            .child(text_button(look, "korvo-browser-notes-clear", "Clear", ButtonKind::Secondary)
                       .on_click(click(in, NotesCleared{})))
            .child(text_button(look, "korvo-browser-notes-copy", "Copy notes", ButtonKind::Primary)
                       .on_click(click(in, NotesCopied{}))));
  } else if (!tab.picking && !tab.picked) {
    // Reached only when the area was opened by hand with nothing in it; during a pick the hint or
    // the composer already fills it.
    area.child(one_line("No notes yet", s.small, t.muted).id("korvo-browser-notes-empty"));
  }
  return area;
}

// The web view's box inside a measured area: the preset's size scaled down to fit, or the whole
// area for Responsive and while the area is not yet measured.
struct PageBox {
  std::optional<float> width, height;  // none: fill
  bool preset = false;
};

PageBox page_box(const browser::Viewport& viewport, browser::StageSize area) {
  // An unmeasured area has zero sides, which would scale the page to nothing. Filling the area
  // until a measurement exists avoids that, and the empty result leaves `preset` false.
  if (viewport.kind == browser::Viewport::Kind::Responsive || area.width <= 0 || area.height <= 0) {
    return {};
  }
  const float w = viewport.preset_width(), h = viewport.preset_height();
  const float s = std::min({area.width / w, area.height / h, 1.0f});
  // Rounded down to whole pixels.
  return {std::floor(w * s), std::floor(h * s), true};
}

}  // namespace

Element render_browser_stage(const BrowserInputs& in) {
  const BrowserTabs& tabs = in.tabs;
  const BrowserTab& tab = tabs.active_tab();
  // Uses `rendered_stage`, not the live `stage_size`, which the canvas below may overwrite during
  // the same frame.
  const PageBox box = page_box(tab.viewport, tabs.rendered_stage);
  const float radius = style::corner_radius();

  Element page = div()
                     .id("korvo-browser-page")
                     .relative()
                     .border(1)
                     .border_color(to_hsla(in.look.theme.border))
                     .border_dashed(tab.access.opened_by_agent)
                     .overflow_hidden();
  if (box.preset) {
    // `width` and `height` are set exactly when `preset` is true, so the dereference relies on
    // this branch. The box must not shrink, or flex layout would distort the proportions just
    // computed.
    page.w(px(*box.width)).h(px(*box.height)).flex_shrink_0().rounded(px(radius));
  } else {
    // The third corner is the bottom right, the only one rounded when the page fills the area.
    page.size_full().rounded_corners(korvo_ui::Corners{0, 0, radius, 0});
  }
  // The box stays in the layout when the page may not show. `place_page` must hold a function
  // whenever `page_shown` is true, because calling an empty `std::function` throws.
  if (in.page_shown) in.place_page(tab, page);

  // The canvas writes the area it was laid out at for the next frame's arithmetic.
  auto measured = tabs.stage_size;
  // Lies over the whole inner area, not over the page box, so the measured size does not depend on
  // the preset's scaling and cannot feed back into it.
  Element measure = korvo_ui::canvas(
                        [measured](QRectF bounds, korvo_ui::Window& window) {
                          const browser::StageSize now{static_cast<float>(bounds.width()),
                                                       static_cast<float>(bounds.height())};
                          // Ends the loop of measuring and redrawing. The first frame stores the
                          // size and asks for another; that one measures the same size and stops
                          // here. Without the test every frame would request the next.
                          if (*measured == now) return;
                          *measured = now;
                          window.request_frame();
                        },
                        [](QRectF, QPainter&, korvo_ui::Window&) {})
                        .absolute()
                        .inset(px(0))
                        .paint_key(0);
  return div()
      .id("korvo-browser-stage")
      .flex_1()
      .min_h(px(0))
      .p(px(kStagePadding))
      .child(div()
                 .relative()
                 .size_full()
                 .flex()
                 .items_center()
                 .justify_center()
                 .child(std::move(measure))
                 .child(std::move(page)));
}

// Stacks the parts from top to bottom; the stage comes last and grows into the height they leave.
// The ask banner sits above the strip because it may concern a tab other than the active one.
Element render_browser(const BrowserInputs& in) {
  const BrowserTab& tab = in.tabs.active_tab();
  Element body = div().id("korvo-browser").flex().flex_col().size_full().min_h(px(0));
  if (auto banner = ask_banner(in)) body.child(std::move(*banner));
  body.child(render_browser_strip(in));
  body.child(toolbar(in));
  if (tab.picking || tab.picked || tab.notes_open) body.child(notes_area(in));
  // Decided by the web view, not by the address: a tab with an address but no view yet still shows
  // the blank notice.
  if (!tab.view) {
    body.child(style::centered_notice_static(kBlankPage, in.look.theme, appearance_of(in.look))
                   .id("korvo-browser-blank"));
  } else {
    body.child(render_browser_stage(in));
  }
  return body;
}

}  // namespace korvo::gui::browser
