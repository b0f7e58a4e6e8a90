// korvo/gui/browser/browser_view.cpp — the Browser body: ask banner, tab strip, toolbar, notes
// area and page area, each read afresh from the window's tabs on every render.
#include "korvo/gui/browser/browser_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_hosting.h"
#include "korvo/gui/browser/browser_notes.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/ctl_browser.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/menus/workspace_menu.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/root/window_text_style.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui::browser {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using style::ButtonKind;
using style::sized;
using style::to_hsla;

constexpr std::string_view kNotesHint =
    "Click an element on the page. ↑ picks its container, Esc stops.";
constexpr std::string_view kBlankPage =
    "Type an address above. Dev servers on localhost open here too.";
constexpr float kNoteListMaxHeight = 180;
constexpr float kStagePadding = 4;

struct Sizes {
  float f;       // titles, the address, the note
  float button;  // text buttons
  float small;   // the ask reason, the notes count, the notes area
  float field;   // fields and icon buttons
};

Sizes sizes_of(const KorvoView& v) {
  const float u = v.settings.ui_font_size;
  return {sized(u, 0), sized(u, -1), sized(u, -2), sized(u, 11)};
}

style::Appearance appearance_of(const KorvoView& v) {
  style::Appearance a;
  a.ui_font_family = v.settings.ui_font;
  a.ui_font_size = v.settings.ui_font_size;
  return a;
}

Element one_line(std::string text, float size, style::Rgba colour) {
  return korvo_ui::text(std::move(text))
      .min_w_0()
      .overflow_hidden()
      .whitespace_nowrap()
      .text_ellipsis()
      .text_size(px(size))
      .text_color(to_hsla(colour));
}

Element text_button(const KorvoView& v, std::string id, std::string label, ButtonKind kind) {
  return style::text_button(std::move(id), std::move(label), kind, v.theme, true,
                            sizes_of(v).button, 24, 8);
}

Element section(const KorvoView& v, std::string id) {
  return div()
      .id(std::move(id))
      .flex()
      .flex_col()
      .flex_shrink_0()
      .gap(px(4))
      .px(px(8))
      .py(px(6))
      .border_b(1)
      .border_color(to_hsla(v.theme.border));
}

Element button_row() { return div().flex().flex_row().justify_end().gap(px(6)); }

std::optional<Element> ask_banner(KorvoView& v) {
  const auto& tabs = v.pages.get<browser::BrowserTabs>().tabs;
  const auto asking =
      std::ranges::find_if(tabs, [](const auto& tab) { return tab.ask.has_value(); });
  if (asking == tabs.end()) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(asking - tabs.begin());
  const Sizes s = sizes_of(v);
  Element banner = section(v, "korvo-browser-ask").bg(to_hsla(v.theme.panel));
  banner.child(
      one_line("An agent wants to use \u201c" + asking->label() + "\u201d", s.f, v.theme.fg)
          .id("korvo-browser-ask-title")
          .font_weight(700));
  if (!asking->ask->reason.empty()) {
    banner.child(
        one_line(asking->ask->reason, s.small, v.theme.muted).id("korvo-browser-ask-reason"));
  }
  auto answer = [index](bool allow) {
    return [index, allow](KorvoView& v, korvo_ui::Context& cx) {
      browser_answer_agent(v, index, allow, cx);
    };
  };
  banner.child(button_row()
                   .child(text_button(v, "korvo-browser-deny", "Deny", ButtonKind::Secondary)
                              .on_click(view_click(v.self, answer(false))))
                   .child(text_button(v, "korvo-browser-allow", "Allow", ButtonKind::Primary)
                              .on_click(view_click(v.self, answer(true)))));
  return banner;
}

Element address_field(KorvoView& v, korvo_ui::Window& window) {
  const browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  const Sizes s = sizes_of(v);
  Element child = div();
  if (tabs.editing_address) {
    child = text_input::render_text_input(v.pages.get<browser::BrowserWindow>().address, window);
  } else {
    const std::string& location = tabs.active_tab().location;
    child = one_line(location.empty() ? "Search or enter address" : location, s.f,
                     location.empty() ? v.theme.muted : v.theme.fg)
                .id("korvo-browser-address-text");
  }
  return style::search_field("korvo-browser-address", tabs.editing_address, v.theme,
                             std::move(child), s.field, s.f)
      .flex_1()
      .min_w_0()
      .on_mouse_down(korvo_ui::MouseButton::Left, view_click(v.self, &browser_focus_address));
}

Element toolbar(KorvoView& v, korvo_ui::Window& window) {
  const browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab();
  const style::Appearance a = appearance_of(v);
  const bool page_lit = tab.view && !tab.access.held;
  const bool annotating = tab.picking || tab.picked;
  const bool more_lit = !tab.notes.empty() ||
                        tab.viewport.kind != browser::Viewport::Kind::Responsive || tab.notes_open;
  auto icon_button = [&](std::string id, std::string_view icon, std::string tooltip, bool lit) {
    return style::toolbar_icon_button(v.theme, a, std::move(id), style::icon_bytes(icon),
                                      std::move(tooltip), lit, false)
        .flex_shrink_0();
  };
  Element more = icon_button("korvo-browser-more", "ellipsis",
                             "Notes, viewport and the page's address", more_lit)
                     .on_click(view_click(v.self, &browser_open_more_menu));
  if (!tab.notes.empty()) {
    more.child(one_line(std::to_string(tab.notes.size()), sizes_of(v).small,
                        more_lit ? v.theme.panel_fg : v.theme.muted)
                   .id("korvo-browser-more-count"));
  }
  auto run = [](std::string_view script) {
    return [script](KorvoView& v, korvo_ui::Context&) { browser_run_script(v, script); };
  };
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
      .border_color(to_hsla(v.theme.border))
      .child(icon_button("korvo-browser-back", "chevron-left", "Back", page_lit)
                 .on_click(view_click(v.self, run("history.back()"))))
      .child(icon_button("korvo-browser-forward", "chevron-right", "Forward", page_lit)
                 .on_click(view_click(v.self, run("history.forward()"))))
      .child(icon_button("korvo-browser-reload", "refresh-cw", "Reload", page_lit)
                 .on_click(view_click(v.self,
                                      [](KorvoView& v, korvo_ui::Context&) { browser_reload(v); })))
      .child(address_field(v, window))
      .child(icon_button("korvo-browser-pick", "square-mouse-pointer",
                         annotating ? "Stop picking (Esc)" : "Point at an element to leave a note",
                         annotating)
                 .on_click(view_click(v.self, &browser_annotate_toggle)))
      .child(std::move(more));
}

Element render_note_row(KorvoView& v, const browser::PageNote& note) {
  const Sizes s = sizes_of(v);
  const std::uint32_t n = note.n;
  return div()
      .id("korvo-browser-note" + std::to_string(n))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(6))
      .child(one_line(std::to_string(n) + ".", s.small, v.theme.muted).flex_shrink_0())
      .child(one_line(note.element.label, s.small, v.theme.muted).flex_shrink_0().max_w(px(120)))
      .child(one_line(note.note, s.small, v.theme.fg).flex_1())
      .child(style::square_icon_button("korvo-browser-note-remove" + std::to_string(n),
                                       style::icon_bytes("x"), ButtonKind::Ghost, v.theme,
                                       s.small + 6)
                 .flex_shrink_0()
                 .on_click(view_click(v.self, [n](KorvoView& v, korvo_ui::Context& cx) {
                   browser_note_remove(v, n, cx);
                 })));
}

Element notes_area(KorvoView& v, korvo_ui::Window& window) {
  const browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab();
  const Sizes s = sizes_of(v);
  Element area = section(v, "korvo-browser-notes");
  if (tab.picking)
    area.child(
        one_line(std::string(kNotesHint), s.small, v.theme.muted).id("korvo-browser-notes-hint"));
  if (tab.picked) {
    area.child(one_line("Note on " + tab.picked->label, s.small, v.theme.muted)
                   .id("korvo-browser-note-target"));
    area.child(
        style::field_frame(browser_note_composer_open(v), v.theme, s.field)
            .id("korvo-browser-note-field")
            .items_center()
            .child(text_input::render_text_input(v.pages.get<browser::BrowserWindow>().browser_note,
                                                 window))
            .on_mouse_down(korvo_ui::MouseButton::Left, view_click(v.self, &browser_focus_note)));
    area.child(
        button_row()
            .child(text_button(v, "korvo-browser-note-cancel", "Cancel", ButtonKind::Secondary)
                       .on_click(view_click(v.self, &browser_discard_pick)))
            .child(text_button(v, "korvo-browser-note-add", "Add", ButtonKind::Primary)
                       .on_click(view_click(v.self, &browser_note_add))));
  }
  if (!tab.notes.empty()) {
    Element list = div()
                       .id("korvo-browser-note-list")
                       .flex()
                       .flex_col()
                       .gap(px(2))
                       .max_h(px(kNoteListMaxHeight))
                       .overflow_y_scroll();
    for (const browser::PageNote& note : tab.notes) list.child(render_note_row(v, note));
    area.child(std::move(list));
    area.child(
        button_row()
            .child(text_button(v, "korvo-browser-notes-clear", "Clear", ButtonKind::Secondary)
                       .on_click(view_click(v.self, &browser_clear_notes)))
            .child(text_button(v, "korvo-browser-notes-copy", "Copy notes", ButtonKind::Primary)
                       .on_click(view_click(v.self, &browser_copy_notes))));
  } else if (!tab.picking && !tab.picked) {
    area.child(one_line("No notes yet", s.small, v.theme.muted).id("korvo-browser-notes-empty"));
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
  if (viewport.kind == browser::Viewport::Kind::Responsive || area.width <= 0 || area.height <= 0) {
    return {};
  }
  const float w = viewport.preset_width(), h = viewport.preset_height();
  const float s = std::min({area.width / w, area.height / h, 1.0f});
  return {std::floor(w * s), std::floor(h * s), true};
}

}  // namespace

Element render_browser_stage(KorvoView& v, bool with_page) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  const browser::BrowserTab& tab = tabs.active_tab();
  tabs.rendered_stage = *tabs.stage_size;
  const PageBox box = page_box(tab.viewport, tabs.rendered_stage);
  const float radius = style::corner_radius();

  Element page = div()
                     .id("korvo-browser-page")
                     .relative()
                     .border(1)
                     .border_color(to_hsla(v.theme.border))
                     .border_dashed(tab.access.opened_by_agent)
                     .overflow_hidden();
  if (box.preset) {
    page.w(px(*box.width)).h(px(*box.height)).flex_shrink_0().rounded(px(radius));
  } else {
    page.size_full().rounded_corners(korvo_ui::Corners{0, 0, radius, 0});
  }
  if (with_page) v.shell.ports().web_views->place_page(tab, page);

  // The canvas writes the area it was laid out at for the next frame's arithmetic.
  auto measured = tabs.stage_size;
  Element measure = korvo_ui::canvas(
                        [measured](QRectF bounds, korvo_ui::Window& window) {
                          const browser::StageSize now{static_cast<float>(bounds.width()),
                                                       static_cast<float>(bounds.height())};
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

Element render_browser(KorvoView& v, korvo_ui::Window& window) {
  apply_text_style(*v.pages.get<browser::BrowserWindow>().address, v.settings, v.theme);
  apply_text_style(*v.pages.get<browser::BrowserWindow>().browser_note, v.settings, v.theme);
  const browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab();
  Element body = div().id("korvo-browser").flex().flex_col().size_full().min_h(px(0));
  if (auto banner = ask_banner(v)) body.child(std::move(*banner));
  body.child(render_browser_strip(v));
  body.child(toolbar(v, window));
  if (tab.picking || tab.picked || tab.notes_open) body.child(notes_area(v, window));
  if (!tab.view) {
    body.child(style::centered_notice_static(kBlankPage, v.theme, appearance_of(v))
                   .id("korvo-browser-blank"));
  } else {
    body.child(render_browser_stage(v, browser_tab_visible(v, window.app().now())));
  }
  return body;
}

void browser_reload(KorvoView& v) {
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab_mut();
  if (tab.view) v.shell.ports().web_views->reload(tab);
}

void browser_open_more_menu(KorvoView& v, korvo_ui::Context& cx) {
  const browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  const browser::BrowserTab& tab = tabs.active_tab();
  const browser::StageSize area = *tabs.stage_size;
  MenuRequest request{.target = BrowserTabTarget{tab.location,
                                                 v.shell.ports().web_views->default_browser_name()}};
  request.notes_count = tab.notes.size();
  request.notes_shown = tab.notes_open;
  request.viewport = {static_cast<std::uint32_t>(std::max(area.width, 0.0f)),
                      static_cast<std::uint32_t>(std::max(area.height, 0.0f)),
                      static_cast<std::uint16_t>(tab.viewport.kind)};
  open_menu_request(v, cx, std::move(request));
}

void browser_set_viewport(KorvoView& v, korvo_ui::Context& cx, std::size_t tab,
                          const browser::Viewport& viewport) {
  v.pages.get<browser::BrowserTabs>().tabs[tab].viewport = viewport;
  cx.notify();
}

void browser_toggle_notes(KorvoView& v, korvo_ui::Context& cx) {
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().active_tab_mut();
  tab.notes_open = !tab.notes_open;
  cx.notify();
}

}  // namespace korvo::gui::browser
